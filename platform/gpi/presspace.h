// Presentation spaces: a cairo context on the backing image of a top-level
// window, placed at one window of it and clipped to what of that window may
// be drawn, with the drawing state of the GPI (current position, colours,
// the logical colour table, the font).
#pragma once

#include <memory>

#include "cairoguards.h"
#include "colortable.h"
#include "fonts.h"
#include "os2.h"

namespace gpi {

struct PresSpace {
  HWND hwnd = NULLHANDLE;
  Context cr;
  LONG originX = 0;        // the window's left edge in image pixels
  LONG originY = 0;        // the window's bottom edge, in pixels up from the image's bottom
  LONG imageHeight = 0;
  POINTL position{0, 0};
  LONG color = CLR_DEFAULT;
  LONG backColor = CLR_BACKGROUND;
  ColorTable colors;
  Font font{};
  bool fromBeginPaint = false;

  // Image coordinates (y down) of the left and top edges of a PM pixel.
  double ImageX(LONG x) const { return originX + x; }
  double ImageY(LONG y) const { return imageHeight - (originY + y) - 1; }
  // Sets the cairo source to a colour of the table; false when it has none.
  bool UseColor(LONG color) const;
  // Fills the PM rectangle, exclusive of its right and top edges.
  void FillRect(const RECTL& rect) const;
};

// A presentation space of the image, clipped to the region (image pixels).
HPS OpenPresSpace(HWND hwnd, cairo_surface_t* image, LONG originX, LONG originY, const cairo_region_t* clip,
                  const Font& font, bool fromBeginPaint);
// The presentation space of a handle; null when there is none.
PresSpace* PresSpaceOf(HPS hps);
// Ends a presentation space; false when the handle is not one.
bool ClosePresSpace(HPS hps);

}  // namespace gpi
