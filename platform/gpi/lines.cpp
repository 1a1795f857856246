// Lines and boxes: GpiMove, GpiLine, GpiBox. Both ends of a line and every
// corner of a box are drawn, as PM draws them.
#include <algorithm>

#include "presspace.h"

using namespace gpi;

namespace {

// Only slanted lines come here. The 0.5 moves each end from the pixel's corner to its centre, and
// the square cap carries the line half its width past both ends, so that the end pixels are
// covered too.
void StrokeLine(const PresSpace& ps, POINTL from, POINTL to) {
  cairo_t* cr = ps.cr.get();
  Cairo().set_line_width(cr, 1);
  Cairo().set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  Cairo().move_to(cr, ps.ImageX(from.x) + 0.5, ps.ImageY(from.y) + 0.5);
  Cairo().line_to(cr, ps.ImageX(to.x) + 0.5, ps.ImageY(to.y) + 0.5);
  Cairo().stroke(cr);
}

// The corners may come in either order. Adding 1 on the right and top turns the inclusive corners
// into the exclusive edges FillRect expects: (6,5) and (2,5) give left 2, bottom 5, right 7, top
// 6, a row of five pixels.
RECTL InclusiveBox(POINTL a, POINTL b) {
  return RECTL{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

// The four one-pixel strips stay inside the exclusive edges, so an outline covers no pixel that a
// fill of the same box would not.
void OutlineBox(const PresSpace& ps, const RECTL& box) {
  const LONG right = box.xRight - 1, top = box.yTop - 1;
  ps.FillRect({box.xLeft, box.yBottom, box.xRight, box.yBottom + 1});
  ps.FillRect({box.xLeft, top, box.xRight, box.yTop});
  ps.FillRect({box.xLeft, box.yBottom, box.xLeft + 1, box.yTop});
  ps.FillRect({right, box.yBottom, box.xRight, box.yTop});
}

}  // namespace

extern "C" {

BOOL APIENTRY GpiMove(HPS hps, PPOINTL pptlPoint) {
  PresSpace* ps = PresSpaceOf(hps);
  if (!ps || !pptlPoint) return FALSE;
  ps->position = *pptlPoint;
  return TRUE;
}

BOOL APIENTRY GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint) {
  PresSpace* ps = PresSpaceOf(hps);
  if (!ps || !pptlPoint) return FALSE;
  *pptlPoint = ps->position;
  return TRUE;
}

LONG APIENTRY GpiLine(HPS hps, PPOINTL pptlEndPoint) {
  PresSpace* ps = PresSpaceOf(hps);
  if (!ps || !pptlEndPoint || !ps->UseColor(ps->color)) return GPI_ERROR;
  const POINTL from = ps->position, to = *pptlEndPoint;
  if (from.x == to.x || from.y == to.y)
    ps->FillRect(InclusiveBox(from, to));  // exact pixels for the common case
  else
    StrokeLine(*ps, from, to);
  // The position moves only after drawing, so a failed call leaves it alone and successive calls
  // join end to end.
  ps->position = to;
  return GPI_OK;
}

LONG APIENTRY GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG, LONG) {
  PresSpace* ps = PresSpaceOf(hps);
  if (!ps || !pptlPoint || lControl < DRO_FILL || lControl > DRO_OUTLINEFILL || !ps->UseColor(ps->color))
    return GPI_ERROR;
  const RECTL box = InclusiveBox(ps->position, *pptlPoint);
  // The DRO_ values act as bits here: DRO_OUTLINEFILL passes both tests.
  if (lControl & DRO_FILL) ps->FillRect(box);
  if (lControl & DRO_OUTLINE) OutlineBox(*ps, box);
  ps->position = *pptlPoint;
  return GPI_OK;
}

}  // extern "C"
