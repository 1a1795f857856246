// The look of a scroll bar: its trough, two raised arrow buttons (sunken
// while held) with their arrowheads, and a raised thumb when the range is
// not empty.
#include <algorithm>

#include "painting.h"
#include "scrollbar.h"

namespace pm {
namespace {

// A rectangle given along and across the bar, in window coordinates.
RECTL Span(const ScrollBarLayout& l, LONG from, LONG to) {
  if (l.vertical) return RECTL{0, l.length - to, l.breadth, l.length - from};
  return RECTL{from, 0, to, l.breadth};
}

// A filled arrowhead in the middle of the button, pointing to the start of
// the bar (up or left) or to its end.
void DrawArrowHead(HPS hps, const ScrollBarLayout& l, const RECTL& button, bool toStart, LONG color) {
  const LONG size = std::max<LONG>(2, std::min(button.xRight - button.xLeft, button.yTop - button.yBottom) / 4);
  const LONG cx = (button.xLeft + button.xRight) / 2, cy = (button.yBottom + button.yTop) / 2;
  for (LONG row = 0; row < size; ++row) {  // row 0 is the tip; each row further back is two pels wider
    if (l.vertical) {
      const LONG y = toStart ? cy + size / 2 - row : cy - size / 2 + row;
      RECTL line{cx - row, y, cx + row + 1, y + 1};
      WinFillRect(hps, &line, color);
    } else {
      const LONG x = toStart ? cx - size / 2 + row : cx + size / 2 - row;
      RECTL line{x, cy - row, x + 1, cy + row + 1};
      WinFillRect(hps, &line, color);
    }
  }
}

void DrawButton(HPS hps, RECTL r, bool pressed) {
  WinFillRect(hps, &r, SYSCLR_BUTTONMIDDLE);
  DrawEdge(hps, r, !pressed);
}

}  // namespace

void PaintScrollBar(HWND hwnd, const ScrollBarData& data) {
  Paint paint(hwnd);
  const HPS hps = paint.hps();
  const ScrollBarLayout l = LayOutScrollBar(hwnd, data);
  RECTL all = paint.rect();
  WinFillRect(hps, &all, SYSCLR_SCROLLBAR);
  const LONG arrowColor = WinIsWindowEnabled(hwnd) && data.last > data.first ? SYSCLR_WINDOWTEXT
                                                                              : SYSCLR_MENUDISABLEDTEXT;
  const RECTL start = Span(l, 0, l.arrow), end = Span(l, l.length - l.arrow, l.length);
  DrawButton(hps, start, data.pressed == kArrowStart);
  DrawButton(hps, end, data.pressed == kArrowEnd);
  DrawArrowHead(hps, l, start, true, arrowColor);
  DrawArrowHead(hps, l, end, false, arrowColor);
  if (l.thumb) DrawButton(hps, Span(l, l.thumbAt, l.thumbAt + l.thumb), false);
}

}  // namespace pm
