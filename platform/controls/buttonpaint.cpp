// The look of a button: a push button raised (sunken while pressed), with
// a dark outline when it is the default one; a check box or radio button as
// its box and its text. The focus is dotted round the text; a disabled
// button's text is grey.
#include "painting.h"

namespace pm {
namespace {

constexpr LONG kBoxSize = 13;

LONG TextColor(HWND hwnd) { return WinIsWindowEnabled(hwnd) ? SYSCLR_MENUTEXT : SYSCLR_MENUDISABLEDTEXT; }

// Draws the text; returns its extent for the focus dots.
RECTL DrawLabel(HWND hwnd, HPS hps, RECTL area, ULONG align) {
  const std::string text = TextOf(hwnd);
  RECTL extent = area;
  WinDrawText(hps, -1, const_cast<PCH>(text.c_str()), &extent, 0, 0, align | DT_VCENTER | DT_MNEMONIC | DT_QUERYEXTENT);
  WinDrawText(hps, -1, const_cast<PCH>(text.c_str()), &area, TextColor(hwnd), 0, align | DT_VCENTER | DT_MNEMONIC);
  return RECTL{extent.xLeft - 2, extent.yBottom - 1, extent.xRight + 2, extent.yTop + 1};
}

void PaintPushButton(HWND hwnd, HPS hps, RECTL r, bool pressed, bool focused) {
  WinFillRect(hps, &r, SYSCLR_BUTTONMIDDLE);
  if (WinQueryWindowULong(hwnd, QWL_STYLE) & BS_DEFAULT) {
    WinDrawBorder(hps, &r, 1, 1, SYSCLR_BUTTONDEFAULT, 0, DB_STANDARD);
    r = RECTL{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
  }
  DrawEdge(hps, r, !pressed);
  DrawEdge(hps, RECTL{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1}, !pressed);
  RECTL inner{r.xLeft + 2, r.yBottom + 2, r.xRight - 2, r.yTop - 2};
  if (pressed) inner = RECTL{inner.xLeft + 1, inner.yBottom - 1, inner.xRight + 1, inner.yTop - 1};
  const RECTL text = DrawLabel(hwnd, hps, inner, DT_CENTER);
  if (focused) DrawFocusDots(hps, text);
}

void DrawCheckMark(HPS hps, const RECTL& box) {
  GpiSetColor(hps, SYSCLR_WINDOWTEXT);
  for (LONG dy = 0; dy < 2; ++dy) {  // two pixels thick
    POINTL a{box.xLeft + 3, box.yBottom + 6 + dy}, b{box.xLeft + 5, box.yBottom + 3 + dy},
        c{box.xLeft + 10, box.yBottom + 9 + dy};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
    GpiLine(hps, &c);
  }
}

void PaintCheckBox(HWND hwnd, HPS hps, const RECTL& r, USHORT check, bool hilite, bool focused) {
  WinFillRect(hps, const_cast<RECTL*>(&r), SYSCLR_DIALOGBACKGROUND);
  const LONG y = (r.yTop - r.yBottom - kBoxSize) / 2;
  RECTL box{r.xLeft + 1, y, r.xLeft + 1 + kBoxSize, y + kBoxSize};
  WinFillRect(hps, &box, hilite ? SYSCLR_BUTTONMIDDLE : SYSCLR_ENTRYFIELD);
  DrawEdge(hps, box, false);
  const ULONG kind = WinQueryWindowULong(hwnd, QWL_STYLE) & BS_PRIMARYSTYLES;
  const bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
  if (check && radio) {
    RECTL dot{box.xLeft + 4, box.yBottom + 4, box.xRight - 4, box.yTop - 4};
    WinFillRect(hps, &dot, SYSCLR_WINDOWTEXT);
  } else if (check) {
    DrawCheckMark(hps, box);
  }
  const RECTL text = DrawLabel(hwnd, hps, RECTL{box.xRight + 6, r.yBottom, r.xRight - 2, r.yTop}, DT_LEFT);
  if (focused) DrawFocusDots(hps, text);
}

}  // namespace

void PaintButton(HWND hwnd, USHORT check, bool hilite) {
  Paint paint(hwnd);
  const bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
  if ((WinQueryWindowULong(hwnd, QWL_STYLE) & BS_PRIMARYSTYLES) == BS_PUSHBUTTON)
    PaintPushButton(hwnd, paint.hps(), paint.rect(), hilite, focused);
  else
    PaintCheckBox(hwnd, paint.hps(), paint.rect(), check, hilite, focused);
}

}  // namespace pm
