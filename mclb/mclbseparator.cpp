// The separators (MCLBSep) between columns, and the user's moving of them
// with WinTrackRect: dragged with mouse button 1, or moved by the arrows
// after Ctrl+Left or Ctrl+Right in the column to their left, two pels a
// step (Enter ends, Escape cancels). A move changes the widths of the two
// columns beside it, lays the control out again and tells the owner
// MCLN_COLUMNSIZED.
#include "mclbdata.h"

namespace {

constexpr LONG kStep = 2;

void SetSizePointer() { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_SIZEWE, FALSE)); }

void Paint(HWND hwnd) {
  RECTL rcl;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  WinQueryWindowRect(hwnd, &rcl);
  GpiSetColor(hps, CLR_WHITE);
  POINTL ptl{0, 0};
  GpiMove(hps, &ptl);
  ptl.x = rcl.xRight - 1;
  GpiLine(hps, &ptl);
  RECTL border{0, 1, rcl.xRight, rcl.yTop};
  WinDrawBorder(hps, &border, 1, 1, SYSCLR_WINDOWFRAME, SYSCLR_WINDOW, DB_INTERIOR);
  WinEndPaint(hps);
}

}  // namespace

void MclbTrackSeparator(MclbColumn* pColumn, ULONG flTrack) {
  MclbColumn* pRight = pColumn->pNextColumn;
  if (!pRight || !pColumn->hwndSeparator) return;
  MclbInstance* pInst = pColumn->pInstance;
  // The two columns' widths are their list boxes' less the scroll bar.
  SWP left, right, sep;
  WinQueryWindowPos(pColumn->hwndList, &left);
  WinQueryWindowPos(pRight->hwndList, &right);
  WinQueryWindowPos(pColumn->hwndSeparator, &sep);
  const LONG vs = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  left.cx -= vs;
  right.cx -= vs;
  // The separator's own rectangle moves across, from the left column's left
  // edge to the right column's right edge; the boundary is exactly as tall,
  // so it cannot move up or down.
  TRACKINFO ti{};
  ti.cxBorder = ti.cyBorder = sep.cx / 2;
  ti.cxGrid = ti.cxKeyboard = kStep;
  ti.cyGrid = ti.cyKeyboard = kStep;
  ti.rclTrack = RECTL{sep.x, sep.y, sep.x + sep.cx, sep.y + sep.cy};
  ti.rclBoundary = RECTL{left.x, sep.y, right.x + right.cx, sep.y + sep.cy};
  ti.ptlMinTrackSize = ti.ptlMaxTrackSize = POINTL{sep.cx, sep.cy};
  ti.fs = flTrack | TF_MOVE | TF_ALLINBOUNDARY;
  if (flTrack & TF_SETPOINTERPOS) SetSizePointer();
  // Messages dispatched while the user moves it may destroy the control.
  const HWND hwndControl = pInst->hwndControl;
  if (!WinTrackRect(hwndControl, NULLHANDLE, &ti) || !WinIsWindow(NULLHANDLE, hwndControl)) return;
  const LONG d = ti.rclTrack.xLeft - sep.x;
  pColumn->cx = left.cx + d;
  pRight->cx = right.cx - d;
  MclbLayoutNow(pInst);
  MclbNotifyOwner(pInst, MCLN_COLUMNSIZED, MPFROMSHORT(pColumn->usColumn));
}

MRESULT EXPENTRY MclbSeparatorWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      WinSetWindowPtr(hwnd, kMclbPartWord, mp1);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_PAINT:
      Paint(hwnd);
      return nullptr;
    case WM_MOUSEMOVE:
      SetSizePointer();
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DOWN:
      if (MclbColumn* pColumn = MclbPartRecord<MclbColumn>(hwnd)) MclbTrackSeparator(pColumn, 0);
      return MRFROMLONG(TRUE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
