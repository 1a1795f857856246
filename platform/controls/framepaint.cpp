// The look of a frame: its border, its title bar (dark blue when the frame is
// active, grey when not), the system menu and the minimise and maximise buttons.
#include "painting.h"

namespace pm {
namespace {

bool IsFrame(HWND hwnd) { return FrameDataOf(hwnd) != nullptr; }

void PaintSysMenu(HWND hwnd, HPS hps, RECTL r) {
  WinFillRect(hps, &r, SYSCLR_BUTTONMIDDLE);
  DrawEdge(hps, r, true);
  const FrameData* data = FrameDataOf(WinQueryWindow(hwnd, QW_PARENT));
  if (data && data->icon) {
    WinDrawPointer(hps, (r.xRight - 16) / 2, (r.yTop - 16) / 2, data->icon, DP_NORMAL);
    return;
  }
  // The system menu's bar: a short thick line across the middle.
  const LONG cy = r.yTop - r.yBottom, cx = r.xRight - r.xLeft;
  RECTL bar{cx / 4, cy / 2 - 1, cx - cx / 4, cy / 2 + 2};
  WinFillRect(hps, &bar, SYSCLR_WINDOWTEXT);
}

void Outline(HPS hps, RECTL r) { WinDrawBorder(hps, &r, 1, 2, SYSCLR_WINDOWTEXT, SYSCLR_BUTTONMIDDLE, DB_STANDARD); }

// The minimise button (left) and the maximise button (right), which shows
// the restore symbol while the frame is maximised.
void PaintMinMax(HPS hps, const RECTL& r, bool maximized) {
  const LONG half = (r.xRight - r.xLeft) / 2, cy = r.yTop - r.yBottom;
  for (int i = 0; i < 2; ++i) {
    const RECTL button{r.xLeft + i * half, r.yBottom, r.xLeft + (i + 1) * half, r.yTop};
    WinFillRect(hps, const_cast<RECTL*>(&button), SYSCLR_BUTTONMIDDLE);
    DrawEdge(hps, button, true);
    const LONG cx = button.xRight - button.xLeft;
    if (i == 0) {  // minimise: a small square low down
      RECTL mark{button.xLeft + cx / 2 - 2, cy / 3, button.xLeft + cx / 2 + 2, cy / 3 + 4};
      WinFillRect(hps, &mark, SYSCLR_WINDOWTEXT);
    } else if (!maximized) {  // maximise: a large outline
      Outline(hps, RECTL{button.xLeft + 5, 5, button.xRight - 5, cy - 5});
    } else {  // restore: two smaller outlines, the front one low and left
      Outline(hps, RECTL{button.xLeft + 8, 8, button.xRight - 4, cy - 4});
      RECTL front{button.xLeft + 4, 4, button.xRight - 8, cy - 8};
      WinFillRect(hps, &front, SYSCLR_BUTTONMIDDLE);
      Outline(hps, front);
    }
  }
}

}  // namespace

bool PaintFrameControl(HWND hwnd) {
  const USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  if ((id != FID_SYSMENU && id != FID_MINMAX) || !IsFrame(WinQueryWindow(hwnd, QW_PARENT))) return false;
  Paint paint(hwnd);
  RECTL r = paint.rect();
  if (id == FID_SYSMENU)
    PaintSysMenu(hwnd, paint.hps(), r);
  else
    PaintMinMax(paint.hps(), r, WinQueryWindowULong(WinQueryWindow(hwnd, QW_PARENT), QWL_STYLE) & WS_MAXIMIZED);
  return true;
}

void PaintFrame(HWND hwnd) {
  Paint paint(hwnd);
  RECTL r = paint.rect();
  WinFillRect(paint.hps(), &r, SYSCLR_DIALOGBACKGROUND);
  const LONG border = FrameBorder(WinQueryWindowULong(hwnd, QWL_STYLE));
  if (border <= 0) return;
  const bool active = WinQueryActiveWindow(HWND_DESKTOP) == hwnd;
  WinDrawBorder(paint.hps(), &r, border, border, active ? SYSCLR_ACTIVEBORDER : SYSCLR_INACTIVEBORDER, 0,
                border > 1 ? DB_DLGBORDER : DB_STANDARD);
  WinDrawBorder(paint.hps(), &r, 1, 1, SYSCLR_WINDOWFRAME, 0, DB_STANDARD);
}

void PaintTitleBar(HWND hwnd, bool active) {
  Paint paint(hwnd);
  RECTL r = paint.rect();
  WinFillRect(paint.hps(), &r, active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE);
  const std::string title = TextOf(hwnd);
  RECTL text{r.xLeft + 4, r.yBottom, r.xRight - 4, r.yTop};
  WinDrawText(paint.hps(), static_cast<LONG>(title.size()), const_cast<PCH>(title.c_str()), &text,
              active ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT, 0, DT_CENTER | DT_VCENTER);
}

}  // namespace pm
