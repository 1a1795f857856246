// The look of an entry field: its text on the field colour from the first
// character in view, the selection in the highlight colours, the cursor a
// bar (wide in overwrite mode) while it has the focus; with ES_MARGIN a
// sunken border round it. Every byte shows as its code page 437 glyph.
#include "entryfield.h"
#include "painting.h"

namespace pm {
namespace {

constexpr LONG kMargin = 3;  // left and right of the text, with ES_MARGIN
constexpr LONG kPad = 1;     // without it

bool HasMargin(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE) & ES_MARGIN; }

// Draws a piece of the text at x on the baseline; the x after it.
LONG DrawPiece(HPS hps, LONG x, LONG baseline, std::string_view piece, LONG color, LONG back, LONG top, LONG bottom) {
  POINTL box[TXTBOX_COUNT];
  GpiQueryTextBox(hps, static_cast<LONG>(piece.size()), const_cast<PCH>(piece.data()), TXTBOX_COUNT, box);
  const LONG width = box[TXTBOX_CONCAT].x;
  if (back != CLR_ERROR) {
    RECTL r{x, bottom, x + width, top};
    WinFillRect(hps, &r, back);
  }
  GpiSetColor(hps, color);
  POINTL at{x, baseline};
  if (!piece.empty()) GpiCharStringAt(hps, &at, static_cast<LONG>(piece.size()), const_cast<PCH>(piece.data()));
  return x + width;
}

}  // namespace

RECTL EntryTextArea(HWND hwnd) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  // Only the sides: a field is often just one line of text high, and its
  // line's leading leaves the border room at the top and bottom.
  const LONG inset = HasMargin(hwnd) ? kMargin : kPad;
  return RECTL{r.xLeft + inset, r.yBottom, std::max(r.xLeft + inset, r.xRight - inset), r.yTop};
}

TextMeasure::TextMeasure(HWND hwnd) : hps_(WinGetPS(hwnd)) {}

TextMeasure::~TextMeasure() { WinReleasePS(hps_); }

LONG TextMeasure::Width(std::string_view text) const {
  if (text.empty()) return 0;
  POINTL box[TXTBOX_COUNT];
  GpiQueryTextBox(hps_, static_cast<LONG>(text.size()), const_cast<PCH>(text.data()), TXTBOX_COUNT, box);
  return box[TXTBOX_CONCAT].x;
}

void PaintEntryField(HWND hwnd, const EntryFieldData& data) {
  Paint paint(hwnd);
  HPS hps = paint.hps();
  RECTL all = paint.rect();
  WinFillRect(hps, &all, SYSCLR_ENTRYFIELD);
  const RECTL area = EntryTextArea(hwnd);
  POINTL box[TXTBOX_COUNT];
  GpiQueryTextBox(hps, 1, const_cast<PCH>("M"), TXTBOX_COUNT, box);
  const LONG ascent = box[TXTBOX_TOPLEFT].y, descent = -box[TXTBOX_BOTTOMLEFT].y;
  const LONG baseline = area.yBottom + (area.yTop - area.yBottom - ascent - descent) / 2 + descent;
  const LONG top = baseline + ascent, bottom = baseline - descent;

  const bool enabled = WinIsWindowEnabled(hwnd);
  const LONG color = enabled ? SYSCLR_WINDOWTEXT : SYSCLR_MENUDISABLEDTEXT;
  const LONG first = std::min<LONG>(data.firstChar, data.text.size());
  const LONG selFirst = std::max(first, std::min(data.anchor, data.cursor));
  const LONG selEnd = std::max(first, std::max(data.anchor, data.cursor));
  const std::string_view text(data.text);
  LONG x = area.xLeft;
  x = DrawPiece(hps, x, baseline, text.substr(first, selFirst - first), color, CLR_ERROR, top, bottom);
  x = DrawPiece(hps, x, baseline, text.substr(selFirst, selEnd - selFirst), SYSCLR_HILITEFOREGROUND,
                SYSCLR_HILITEBACKGROUND, top, bottom);
  DrawPiece(hps, x, baseline, text.substr(selEnd), color, CLR_ERROR, top, bottom);

  if (WinQueryFocus(HWND_DESKTOP) == hwnd && data.cursor >= first) {
    const LONG cx = area.xLeft + TextMeasure(hwnd).Width(text.substr(first, data.cursor - first));
    RECTL bar{cx, bottom, cx + (data.insert ? 1 : 3), top};
    WinFillRect(hps, &bar, SYSCLR_WINDOWTEXT);
  }
  if (HasMargin(hwnd)) {  // last: over the end of a text longer than the field
    RECTL right{area.xRight, all.yBottom, all.xRight, all.yTop};
    WinFillRect(hps, &right, SYSCLR_ENTRYFIELD);
    DrawEdge(hps, all, false);
    DrawEdge(hps, RECTL{all.xLeft + 1, all.yBottom + 1, all.xRight - 1, all.yTop - 1}, false);
  }
}

}  // namespace pm
