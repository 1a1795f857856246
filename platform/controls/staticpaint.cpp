// The look of a static control: its text, its icon, its group box or its
// rectangle, on the dialog background.
#include "painting.h"

namespace pm {
namespace {

constexpr ULONG kKindMask = 0x003F;
// The style word holds the SS_* kind and the window styles beside these DT_* bits, so it is masked
// before it reaches the text drawing.
constexpr ULONG kTextFlags = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_MNEMONIC | DT_HALFTONE;

void PaintGroupBox(HWND hwnd, HPS hps, const RECTL& r) {
  POINTL box[TXTBOX_COUNT];
  GpiQueryTextBox(hps, 1, const_cast<PCH>("M"), TXTBOX_COUNT, box);
  // The frame's top is lowered by half a text box's height so that its line meets the middle of
  // the label: with a box 14 high and yTop 100, it lies at 93.
  const LONG textHalf = (box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y) / 2;
  const RECTL frame{r.xLeft, r.yBottom, r.xRight, r.yTop - textHalf};
  DrawEdge(hps, frame, false);
  DrawEdge(hps, RECTL{frame.xLeft + 1, frame.yBottom + 1, frame.xRight - 1, frame.yTop - 1}, true);
  const std::string text = TextOf(hwnd);
  RECTL label{r.xLeft + 6, r.yBottom, r.xRight - 6, r.yTop};
  // DT_QUERYEXTENT draws nothing but sets label to the text's bounds. Widened by 2 on each side,
  // these are erased as the text is drawn, which opens a gap in the frame, so the frame must be
  // drawn first.
  WinDrawText(hps, -1, const_cast<PCH>(text.c_str()), &label, 0, 0, DT_QUERYEXTENT | DT_MNEMONIC);
  label.xLeft -= 2;
  label.xRight += 2;
  WinDrawText(hps, -1, const_cast<PCH>(text.c_str()), &label, SYSCLR_WINDOWSTATICTEXT, SYSCLR_DIALOGBACKGROUND,
              DT_CENTER | DT_ERASERECT | DT_MNEMONIC);
}

}  // namespace

void PaintStatic(HWND hwnd) {
  if (PaintFrameControl(hwnd)) return;
  Paint paint(hwnd);
  RECTL r = paint.rect();
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  // The two rectangle kinds fill the whole area themselves and so return before the dialog
  // background is laid.
  switch (style & kKindMask) {
    case SS_FGNDRECT:
      WinFillRect(paint.hps(), &r, SYSCLR_WINDOWFRAME);
      return;
    case SS_BKGNDRECT:
      WinFillRect(paint.hps(), &r, SYSCLR_WINDOW);
      return;
    default:
      break;
  }
  WinFillRect(paint.hps(), &r, SYSCLR_DIALOGBACKGROUND);
  switch (style & kKindMask) {
    case SS_TEXT:
      DrawTextLines(paint.hps(), TextOf(hwnd), r,
                    style & WS_DISABLED ? SYSCLR_MENUDISABLEDTEXT : SYSCLR_WINDOWSTATICTEXT, style & kTextFlags);
      return;
    case SS_GROUPBOX:
      PaintGroupBox(hwnd, paint.hps(), r);
      return;
    case SS_ICON:
    case SS_SYSICON:
      // A handle of 0 leaves just the background. With xRight 40 and an icon size of 32, the icon
      // starts at (40 - 32) / 2 = 4.
      if (HPOINTER icon = LONGFROMMR(Send(hwnd, SM_QUERYHANDLE))) {
        const LONG size = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
        WinDrawPointer(paint.hps(), (r.xRight - size) / 2, (r.yTop - size) / 2, icon, DP_NORMAL);
      }
      return;
    default:
      return;
  }
}

}  // namespace pm
