/*
 * Draws edges and focus dots as one-pel filled rectangles, and measures and draws text of several
 * lines. Both text functions let WinDrawText take one line at a time and drop the characters it
 * reports as used from the front of the text. They share one line height and must break lines
 * alike, or a measured height would not fit what is drawn.
 */
#include "painting.h"

#include <string>

namespace pm {

// xRight and yTop lie just outside the rectangle, hence the - 1. Bottom and right are filled last
// and so own the corners they share with the light sides.
void DrawEdge(HPS hps, const RECTL& r, bool raised) {
  const LONG topLeft = raised ? SYSCLR_BUTTONLIGHT : SYSCLR_BUTTONDARK;
  const LONG bottomRight = raised ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT;
  RECTL top{r.xLeft, r.yTop - 1, r.xRight, r.yTop}, left{r.xLeft, r.yBottom, r.xLeft + 1, r.yTop};
  RECTL bottom{r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, right{r.xRight - 1, r.yBottom, r.xRight, r.yTop};
  WinFillRect(hps, &top, topLeft);
  WinFillRect(hps, &left, topLeft);
  WinFillRect(hps, &bottom, bottomRight);
  WinFillRect(hps, &right, bottomRight);
}

void DrawFocusDots(HPS hps, const RECTL& r) {
  auto dot = [hps](LONG x, LONG y) {
    RECTL d{x, y, x + 1, y + 1};
    WinFillRect(hps, &d, SYSCLR_WINDOWTEXT);
  };
  for (LONG x = r.xLeft; x < r.xRight; x += 2) {
    dot(x, r.yBottom);
    dot(x, r.yTop - 1);
  }
  for (LONG y = r.yBottom; y < r.yTop; y += 2) {
    dot(r.xLeft, y);
    dot(r.xRight - 1, y);
  }
}

std::string TextOf(HWND hwnd) {
  // One character more than the text, for the terminating null; the resize then cuts to the length
  // actually copied.
  std::string text(WinQueryWindowTextLength(hwnd) + 1, '\0');
  text.resize(WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data()));
  return text;
}

namespace {

LONG LineHeight(HPS hps) {
  POINTL box[TXTBOX_COUNT];
  GpiQueryTextBox(hps, 1, const_cast<PCH>("M"), TXTBOX_COUNT, box);
  return box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y;
}

}  // namespace

LONG TextLinesHeight(HPS hps, std::string_view text, LONG width, ULONG flags) {
  const LONG lineHeight = LineHeight(hps);
  flags = (flags & ~(DT_VCENTER | DT_BOTTOM)) | DT_QUERYEXTENT;
  LONG lines = 0;
  while (!text.empty()) {
    // Set afresh for each line, since DT_QUERYEXTENT overwrites it.
    RECTL rect{0, 0, width, lineHeight};
    const LONG used = WinDrawText(hps, static_cast<LONG>(text.size()), const_cast<PCH>(text.data()), &rect, 0, 0, flags);
    // Without this, a call that uses no characters would loop for ever.
    if (used <= 0) break;
    text.remove_prefix(std::min<size_t>(used, text.size()));
    ++lines;
  }
  return std::max<LONG>(lines, 1) * lineHeight;
}

void DrawTextLines(HPS hps, std::string_view text, RECTL rect, LONG color, ULONG flags) {
  if (!(flags & DT_WORDBREAK) && text.find_first_of("\r\n") == std::string_view::npos) {
    WinDrawText(hps, static_cast<LONG>(text.size()), const_cast<PCH>(text.data()), &rect, color, 0, flags);
    return;
  }
  const LONG lineHeight = LineHeight(hps);
  // Otherwise each line would be aligned within all the height still left. A line starts while any
  // height remains: 40 pels at 16 a line give three, the last with 8.
  flags &= ~(DT_VCENTER | DT_BOTTOM);  // lines run from the top
  while (!text.empty() && rect.yTop > rect.yBottom) {
    const LONG used =
        WinDrawText(hps, static_cast<LONG>(text.size()), const_cast<PCH>(text.data()), &rect, color, 0, flags);
    if (used <= 0) break;
    text.remove_prefix(std::min<size_t>(used, text.size()));
    rect.yTop -= lineHeight;
  }
}

}  // namespace pm
