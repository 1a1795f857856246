// PM face names to fontconfig families. PM's own faces have no files here:
// their nearest relatives with the same metrics stand in (Helv and the system
// faces to a Helvetica-metric sans, Tms Rmn and Times New Roman to Liberation
// Serif, Courier to Liberation Mono). Other names go to fontconfig as they are.
#include "fonts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "drawinglibs.h"

namespace gpi {
namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;

struct FaceAlias {
  std::string_view pm;
  const char* family;
};
constexpr FaceAlias kAliases[] = {
    {"helv", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"warpsans", "Liberation Sans"},
    {"system proportional", "Liberation Sans"},
    {"tms rmn", "Liberation Serif"},
    {"times new roman", "Liberation Serif"},
    {"courier", "Liberation Mono"},
    {"system monospaced", "Liberation Mono"},
    {"system vio", "Liberation Mono"},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Strips a trailing style word (" Bold", " Italic") off the face name.
bool StripSuffix(std::string& name, std::string_view word) {
  const std::string lower = Lower(name);
  if (lower.size() <= word.size() || lower.compare(lower.size() - word.size(), word.size(), word) != 0 ||
      lower[lower.size() - word.size() - 1] != ' ')
    return false;
  name.resize(name.size() - word.size() - 1);
  return true;
}

struct FaceKey {
  std::string family;
  bool bold;
  bool italic;
  auto operator<=>(const FaceKey&) const = default;
};

cairo_font_face_t* MatchFace(const FaceKey& key) {
  FcPattern* pattern = Fontconfig().PatternCreate();
  Fontconfig().PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(key.family.c_str()));
  Fontconfig().PatternAddInteger(pattern, FC_WEIGHT, key.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  Fontconfig().PatternAddInteger(pattern, FC_SLANT, key.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  Fontconfig().ConfigSubstitute(nullptr, pattern, FcMatchPattern);
  Fontconfig().DefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = Fontconfig().FontMatch(nullptr, pattern, &result);
  Fontconfig().PatternDestroy(pattern);
  if (!match) return Cairo().toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_font_face_t* face = Cairo().ft_font_face_create_for_pattern(match);
  Fontconfig().PatternDestroy(match);  // the face holds its own reference
  return face;
}

cairo_font_face_t* CachedFace(const FaceKey& key) {
  static std::mutex lock;
  static auto* faces = new std::map<FaceKey, cairo_font_face_t*>;  // shared by all threads until exit
  std::lock_guard guard(lock);
  auto [it, added] = faces->try_emplace(key, nullptr);
  if (added) it->second = MatchFace(key);
  return it->second;
}

}  // namespace

Font FontOf(std::string_view nameSize) {
  const size_t dot = nameSize.find('.');
  int points = 0;
  const bool sized = dot != std::string_view::npos &&
                     std::from_chars(nameSize.data(), nameSize.data() + dot, points).ptr == nameSize.data() + dot &&
                     points > 0 && dot + 1 < nameSize.size();
  if (!sized) return FontOf(kSystemFont);
  std::string name(nameSize.substr(dot + 1));
  FaceKey key{"", false, false};
  for (bool more = true; more;) {
    more = false;
    if (StripSuffix(name, "bold")) key.bold = more = true;
    if (StripSuffix(name, "italic")) key.italic = more = true;
  }
  const std::string lower = Lower(name);
  key.family = name;
  for (const FaceAlias& alias : kAliases)
    if (lower == alias.pm) key.family = alias.family;
  return Font{CachedFace(key), points * kPixelsPerPoint};
}

void UseFont(cairo_t* cr, const Font& font) {
  Cairo().set_font_face(cr, font.face);
  Cairo().set_font_size(cr, font.pixelSize);
}

FontMetrics MetricsOf(cairo_t* cr, const Font& font) {
  UseFont(cr, font);
  cairo_font_extents_t extents;
  Cairo().font_extents(cr, &extents);
  return FontMetrics{static_cast<LONG>(extents.ascent + 0.5), static_cast<LONG>(extents.descent + 0.5)};
}

}  // namespace gpi
