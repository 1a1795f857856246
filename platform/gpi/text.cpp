// GpiCharStringAt and GpiQueryTextBox, and the text measuring they share
// with WinDrawText.
#include "text.h"

#include <cmath>
#include <string>

#include "cp437.h"

namespace gpi {

// Measures with the font already selected on the context. The advance, unlike the inked width,
// counts leading and trailing spaces; 41.5 rounds to 42.
LONG TextWidth(const PresSpace& ps, std::string_view text) {
  const std::string utf8 = Cp437ToUtf8(text);
  cairo_text_extents_t extents;
  Cairo().text_extents(ps.cr.get(), utf8.c_str(), &extents);
  return static_cast<LONG>(std::lround(extents.x_advance));
}

FontMetrics Metrics(const PresSpace& ps) { return MetricsOf(ps.cr.get(), ps.font); }

void ShowText(const PresSpace& ps, POINTL start, std::string_view text) {
  const std::string utf8 = Cp437ToUtf8(text);
  cairo_t* cr = ps.cr.get();
  // The baseline runs along the bottom edge of the pixel row above it.
  Cairo().move_to(cr, ps.ImageX(start.x), ps.ImageY(start.y) + 1);
  Cairo().show_text(cr, utf8.c_str());
  // show_text leaves a current point at the end of the text; dropping it keeps it out of the next
  // path.
  Cairo().new_path(cr);
}

}  // namespace gpi

using namespace gpi;

extern "C" {

LONG APIENTRY GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCH pchString) {
  PresSpace* ps = PresSpaceOf(hps);
  // A null string is accepted only with a count of zero, which draws nothing and still moves the
  // position to the given point.
  if (!ps || !pptlPoint || lCount < 0 || (lCount && !pchString) || !ps->UseColor(ps->color)) return GPI_ERROR;
  const std::string_view text(pchString ? pchString : "", lCount);
  ShowText(*ps, *pptlPoint, text);
  // Text starting at x 10 with an advance of 42 leaves the position at x 52 on the same baseline,
  // where a following GpiLine starts.
  ps->position = POINTL{pptlPoint->x + TextWidth(*ps, text), pptlPoint->y};
  return GPI_OK;
}

BOOL APIENTRY GpiQueryTextBox(HPS hps, LONG lCount1, PCH pchString, LONG lCount2, PPOINTL aptlPoints) {
  PresSpace* ps = PresSpaceOf(hps);
  if (!ps || lCount1 < 0 || (lCount1 && !pchString) || lCount2 < 0 || (lCount2 && !aptlPoints)) return FALSE;
  const LONG width = TextWidth(*ps, std::string_view(pchString ? pchString : "", lCount1));
  const FontMetrics m = Metrics(*ps);
  // Relative to the start of the baseline: top left, bottom left, top right, bottom right, then
  // where further text would go on. Ascent 10, descent 3 and width 42 give (0,10), (0,-3),
  // (42,10), (42,-3), (42,0).
  const POINTL box[TXTBOX_COUNT] = {{0, m.ascent}, {0, -m.descent}, {width, m.ascent}, {width, -m.descent}, {width, 0}};
  // A smaller count gets just the first points; array elements past TXTBOX_COUNT are left
  // untouched.
  for (LONG i = 0; i < lCount2 && i < TXTBOX_COUNT; ++i) aptlPoints[i] = box[i];
  return TRUE;
}

}  // extern "C"
