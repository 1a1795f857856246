/*
 * Keeps the open presentation spaces in one locked table and does the basic drawing on them.
 * OpenPresSpace prepares a cairo context fully, with antialiasing, clip and font, before its
 * handle is entered in the table, so other threads can't find a half-built one. Callers turn the
 * handle into a pointer with PresSpaceOf, pick a source with UseColor and then draw, until
 * ClosePresSpace removes the entry.
 */
#include "presspace.h"

#include <map>
#include <mutex>

namespace gpi {
namespace {

// Presentation spaces are few and short-lived (a paint, a query); handles
// are not reused while the process lives.
struct Table {
  std::mutex lock;
  std::map<HPS, std::unique_ptr<PresSpace>> spaces;
  HPS next = 0x10000001;
};

Table& Spaces() {
  static auto* table = new Table;  // lives until exit: presentation spaces can be used from any thread
  return *table;
}

// All rectangles go into one path before the single clip call, because successive cairo clips
// intersect and would leave only the common part. An empty region gives an empty path, which clips
// everything away.
void Clip(cairo_t* cr, const cairo_region_t* clip) {
  const int n = Cairo().region_num_rectangles(clip);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    Cairo().region_get_rectangle(clip, i, &r);
    Cairo().rectangle(cr, r.x, r.y, r.width, r.height);
  }
  Cairo().clip(cr);
}

}  // namespace

// On failure the previous cairo source stays set, so callers must not draw after false. A value of
// 0xFF8000 gives red 1.0, green 128/255 and blue 0.
bool PresSpace::UseColor(LONG index) const {
  const LONG rgb = colors.RgbOf(index);
  if (rgb == CLR_ERROR) return false;
  Cairo().set_source_rgb(cr.get(), ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  return true;
}

void PresSpace::FillRect(const RECTL& rect) const {
  if (rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom) return;
  // Cairo wants the upper edge, which is that of the topmost row included, yTop - 1. With
  // imageHeight 100, originY 10 and rows 0 to 5, it is 85 and the fill covers image rows 85 to 89.
  Cairo().rectangle(cr.get(), ImageX(rect.xLeft), ImageY(rect.yTop - 1), rect.xRight - rect.xLeft,
                    rect.yTop - rect.yBottom);
  Cairo().fill(cr.get());
}

HPS OpenPresSpace(HWND hwnd, cairo_surface_t* image, LONG originX, LONG originY, const cairo_region_t* clip,
                  const Font& font, bool fromBeginPaint) {
  auto ps = std::make_unique<PresSpace>();
  ps->hwnd = hwnd;
  ps->cr.reset(Cairo().create(image));
  if (Cairo().status(ps->cr.get()) != CAIRO_STATUS_SUCCESS) return NULLHANDLE;
  ps->originX = originX;
  ps->originY = originY;
  ps->imageHeight = Cairo().image_surface_get_height(image);
  ps->font = font;
  ps->fromBeginPaint = fromBeginPaint;
  Cairo().set_antialias(ps->cr.get(), CAIRO_ANTIALIAS_NONE);  // lines and areas on whole pixels, as PM draws them
  Clip(ps->cr.get(), clip);
  UseFont(ps->cr.get(), font);
  Table& table = Spaces();
  std::lock_guard guard(table.lock);
  const HPS hps = table.next++;
  table.spaces[hps] = std::move(ps);
  return hps;
}

// The lock covers only the look-up. The pointer stays good while other handles come and go, but
// not past ClosePresSpace for this one.
PresSpace* PresSpaceOf(HPS hps) {
  Table& table = Spaces();
  std::lock_guard guard(table.lock);
  auto it = table.spaces.find(hps);
  return it == table.spaces.end() ? nullptr : it->second.get();
}

bool ClosePresSpace(HPS hps) {
  // Declared before the guard so that it is destroyed after it: the cairo context is released with
  // the table already unlocked.
  std::unique_ptr<PresSpace> closing;
  Table& table = Spaces();
  std::lock_guard guard(table.lock);
  auto it = table.spaces.find(hps);
  if (it == table.spaces.end()) return false;
  closing = std::move(it->second);
  table.spaces.erase(it);
  return true;
}

}  // namespace gpi
