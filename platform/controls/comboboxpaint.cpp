// The look of a drop-down list: a sunken field showing the selected row's
// text (in the highlight colours while the combo box has the focus) and a
// raised button with a downward arrow at its right. The window is the
// field; the list drops down below it as a popup of its own.
#include <algorithm>
#include <string>

#include "combobox.h"
#include "os2/listbox.h"
#include "painting.h"

namespace pm {
namespace {

std::string SelectedText(HWND list) {
  const SHORT row = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
  if (row < 0) return {};
  std::string text(static_cast<size_t>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(row), nullptr))) + 1,
                   '\0');
  const SHORT n = static_cast<SHORT>(SHORT1FROMMR(
      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(row, static_cast<SHORT>(text.size())), text.data())));
  text.resize(std::max<SHORT>(0, n));
  return text;
}

void DrawArrow(HPS hps, const RECTL& button, LONG color) {
  const LONG cx = (button.xLeft + button.xRight) / 2, cy = (button.yBottom + button.yTop) / 2;
  const LONG half = std::max<LONG>(2, (button.xRight - button.xLeft) / 4);
  GpiSetColor(hps, color);
  for (LONG i = 0; i <= half; ++i) {  // rows of the triangle, widest at the top
    POINTL from{cx - (half - i), cy + half / 2 - i}, to{cx + (half - i), cy + half / 2 - i};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  }
}

}  // namespace

void PaintComboBox(HWND hwnd, const ComboBoxData& data) {
  Paint paint(hwnd);
  const HPS hps = paint.hps();
  const RECTL field = ComboFieldRect(hwnd);
  const RECTL button = ComboButtonRect(hwnd);
  RECTL inner{field.xLeft, field.yBottom, button.xLeft, field.yTop};
  WinFillRect(hps, &inner, SYSCLR_ENTRYFIELD);
  DrawEdge(hps, inner, false);
  DrawEdge(hps, RECTL{inner.xLeft + 1, inner.yBottom + 1, inner.xRight - 1, inner.yTop - 1}, false);

  const bool enabled = WinIsWindowEnabled(hwnd);
  const bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
  const std::string text = SelectedText(data.list);
  RECTL textRect{inner.xLeft + 3, inner.yBottom + 2, inner.xRight - 3, inner.yTop - 2};
  if (focused && !text.empty()) WinFillRect(hps, &textRect, SYSCLR_HILITEBACKGROUND);
  const LONG color = !enabled ? SYSCLR_MENUDISABLEDTEXT : focused ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT;
  WinDrawText(hps, static_cast<LONG>(text.size()), const_cast<PCH>(text.data()), &textRect, color, 0,
              DT_LEFT | DT_VCENTER);

  WinFillRect(hps, const_cast<RECTL*>(&button), SYSCLR_BUTTONMIDDLE);
  DrawEdge(hps, button, !data.showing);
  DrawArrow(hps, button, enabled ? SYSCLR_WINDOWTEXT : SYSCLR_MENUDISABLEDTEXT);
}

}  // namespace pm
