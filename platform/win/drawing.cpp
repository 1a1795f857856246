// The window manager's drawing helpers: WinFillRect, WinDrawBorder and
// WinDrawPointer.
#include <vector>

#include "../gpi/presspace.h"
#include "os2/gpi.h"
#include "pointers.h"

using namespace gpi;

namespace {

void Frame(const PresSpace& ps, const RECTL& r, LONG cx, LONG cy) {
  ps.FillRect(RECTL{r.xLeft, r.yBottom, r.xRight, r.yBottom + cy});
  ps.FillRect(RECTL{r.xLeft, r.yTop - cy, r.xRight, r.yTop});
  ps.FillRect(RECTL{r.xLeft, r.yBottom, r.xLeft + cx, r.yTop});
  ps.FillRect(RECTL{r.xRight - cx, r.yBottom, r.xRight, r.yTop});
}

// A dialog border is raised: light along its top and left inner edge, dark
// along its bottom and right.
void Raise(const PresSpace& ps, const RECTL& r, LONG cx, LONG cy) {
  const RECTL in{r.xLeft + cx, r.yBottom + cy, r.xRight - cx, r.yTop - cy};
  if (ps.UseColor(SYSCLR_BUTTONLIGHT)) {
    ps.FillRect(RECTL{in.xLeft - 1, in.yTop, in.xRight + 1, in.yTop + 1});
    ps.FillRect(RECTL{in.xLeft - 1, in.yBottom - 1, in.xLeft, in.yTop + 1});
  }
  if (ps.UseColor(SYSCLR_BUTTONDARK)) {
    ps.FillRect(RECTL{in.xLeft - 1, in.yBottom - 1, in.xRight + 1, in.yBottom});
    ps.FillRect(RECTL{in.xRight, in.yBottom - 1, in.xRight + 1, in.yTop + 1});
  }
}

}  // namespace

extern "C" {

BOOL APIENTRY WinFillRect(HPS hps, PRECTL prcl, LONG lColor) {
  PresSpace* ps = PresSpaceOf(hps);
  if (!ps || !prcl || !ps->UseColor(lColor)) return FALSE;
  ps->FillRect(*prcl);
  return TRUE;
}

BOOL APIENTRY WinDrawBorder(HPS hps, PRECTL prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack, ULONG flCmd) {
  PresSpace* ps = PresSpaceOf(hps);
  if (!ps || !prcl || cx < 0 || cy < 0) return FALSE;
  if (flCmd & DB_AREAATTRS) {
    clrFore = ps->color;
    clrBack = ps->backColor;
  }
  const RECTL& r = *prcl;
  if ((flCmd & DB_INTERIOR) && ps->UseColor(clrBack))
    ps->FillRect(RECTL{r.xLeft + cx, r.yBottom + cy, r.xRight - cx, r.yTop - cy});
  if (!ps->UseColor(clrFore)) return FALSE;
  Frame(*ps, r, cx, cy);
  if ((flCmd & DB_DLGBORDER) && cx > 1 && cy > 1) Raise(*ps, r, cx, cy);
  return TRUE;
}

BOOL APIENTRY WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG) {
  PresSpace* ps = PresSpaceOf(hps);
  const auto image = pm::PointerImageOf(hptr);
  if (!ps || !image) return FALSE;
  // Pixels that invert what is below have no colour of their own: they are
  // left out, as on a plain background they would barely show.
  std::vector<uint32_t> pixels(image->pixels.begin(), image->pixels.end());
  for (uint32_t& p : pixels)
    if (p == pm::kInvertPixel) p = pm::kTransparentPixel;
  Surface picture(gpi::Cairo().image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                             CAIRO_FORMAT_ARGB32, image->cx, image->cy, image->cx * 4));
  cairo_t* cr = ps->cr.get();
  gpi::Cairo().set_source_surface(cr, picture.get(), ps->ImageX(x), ps->ImageY(y + image->cy - 1));
  gpi::Cairo().paint(cr);
  gpi::Cairo().set_source_rgb(cr, 0, 0, 0);  // the picture's pixels go before the source lets go of them
  return TRUE;
}

}  // extern "C"
