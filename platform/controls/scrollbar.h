// The scroll bar's state and geometry, shared by its window procedure and
// its painting. Lengths run along the bar from its start: the top of a
// vertical bar, the left of a horizontal one.
#pragma once

#include "controls.h"

namespace pm {

struct ScrollBarData {
  SHORT pos = 0;
  SHORT first = 0;
  SHORT last = 0;
  USHORT visible = 0;  // SBM_SETTHUMBSIZE: what the owner shows of its total
  USHORT total = 0;
  int pressed = 0;  // the part mouse button 1 holds down (ScrollBarPart), 0 for none
  LONG grab = 0;    // where in the thumb it was taken
};

enum ScrollBarPart { kNoPart = 0, kArrowStart, kPageStart, kThumb, kPageEnd, kArrowEnd };

struct ScrollBarLayout {
  bool vertical;
  LONG length;   // of the whole bar
  LONG breadth;  // across it
  LONG arrow;    // length of each arrow button
  LONG thumbAt;  // start of the thumb
  LONG thumb;    // its length; 0 when the range is empty
};

ScrollBarData* ScrollBarDataOf(HWND hwnd);
ScrollBarLayout LayOutScrollBar(HWND hwnd, const ScrollBarData& data);
void PaintScrollBar(HWND hwnd, const ScrollBarData& data);

}  // namespace pm
