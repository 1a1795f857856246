/*
 * Resolves colours to RGB values and back through a sparse map of loaded entries laid over the
 * built-in colours. Load sets the format and the map; the lookups test the format first, since in
 * RGB mode the map plays no part. Negative colours bypass both.
 */
#include "colortable.h"

#include <algorithm>
#include <cstdlib>

#include "colors.h"

namespace gpi {
namespace {

constexpr LONG kDefaultLo = CLR_BACKGROUND, kDefaultHi = CLR_PALEGRAY;
constexpr LONG kRgbMask = 0x00FFFFFF;

LONG Distance(LONG a, LONG b) {
  auto channel = [](LONG v, int shift) { return (v >> shift) & 0xFF; };
  LONG d = 0;
  for (int shift : {0, 8, 16}) d += std::abs(channel(a, shift) - channel(b, shift));
  return d;
}

}  // namespace

LONG ColorTable::RgbOf(LONG color) const {
  if (color < 0) return pm::RgbOfColorIndex(color);  // CLR_WHITE and friends, system colours
  if (format_ == LCOLF_RGB) return color <= kRgbMask ? color : CLR_ERROR;
  // Loaded entries hide the built-in ones. With only index 20 loaded, 20 gives its entry, 3 the
  // built-in colour and 17 CLR_ERROR.
  if (auto it = added_.find(color); it != added_.end()) return it->second;
  return color <= kDefaultHi ? pm::RgbOfColorIndex(color) : CLR_ERROR;
}

LONG ColorTable::IndexOf(LONG rgb) const {
  rgb &= kRgbMask;
  if (format_ == LCOLF_RGB) return rgb;
  LONG best = CLR_ERROR, bestDistance = 0;
  auto consider = [&](LONG index, LONG value) {
    const LONG d = Distance(value, rgb);
    // The strict comparison keeps the first of equally near colours, so a loaded entry wins over a
    // built-in one.
    if (best == CLR_ERROR || d < bestDistance) {
      best = index;
      bestDistance = d;
    }
  };
  for (const auto& [index, value] : added_) consider(index, value);  // the application's own come first
  for (LONG index = kDefaultLo; index <= kDefaultHi; ++index)
    if (!added_.count(index)) consider(index, pm::RgbOfColorIndex(index));
  return best;
}

bool ColorTable::Load(ULONG options, LONG format, LONG start, LONG count, const LONG* table) {
  // All checks come before the first change, so a refused call leaves the table as it was.
  if (count < 0 || (count > 0 && !table) || start < 0) return false;
  if (format != LCOLF_DEFAULT && format != LCOLF_INDRGB && format != LCOLF_CONSECRGB && format != LCOLF_RGB)
    return false;
  if (format == LCOLF_INDRGB && count % 2) return false;
  // Otherwise entries from earlier loads stay, and new ones replace those with the same index.
  if ((options & LCOL_RESET) || format == LCOLF_DEFAULT || format == LCOLF_RGB) added_.clear();
  options_ = options;
  format_ = format;
  if (format == LCOLF_CONSECRGB)
    for (LONG i = 0; i < count; ++i) added_[start + i] = table[i] & kRgbMask;
  // Here count is in LONGs, not pairs: a count of 4 loads two entries.
  if (format == LCOLF_INDRGB)
    for (LONG i = 0; i < count; i += 2) added_[table[i]] = table[i + 1] & kRgbMask;
  return true;
}

LONG ColorTable::Data(LONG item) const {
  switch (item) {
    case QCD_LCT_FORMAT:
      return format_;
    case QCD_LCT_LOINDEX:
      if (format_ == LCOLF_RGB) return 0;
      // The map is ordered by index, so its ends are the lowest and highest loaded.
      return added_.empty() ? kDefaultLo : std::min(kDefaultLo, added_.begin()->first);
    case QCD_LCT_HIINDEX:
      if (format_ == LCOLF_RGB) return kRgbMask;
      return added_.empty() ? kDefaultHi : std::max(kDefaultHi, added_.rbegin()->first);
    case QCD_LCT_OPTIONS:
      return static_cast<LONG>(options_);
    default:
      return 0;
  }
}

}  // namespace gpi
