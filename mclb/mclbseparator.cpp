// The separators (MCLBSep) between columns, and the user's moving of them:
// dragged with mouse button 1 (Escape cancels) or stepped by Ctrl+Left and
// Ctrl+Right in the column to their left, two pels at a time. A move
// changes the widths of the two columns beside it, lays the control out
// again and tells the owner MCLN_COLUMNSIZED.
#include <algorithm>

#include "mclbdata.h"

namespace {

constexpr LONG kGrid = 2;

struct Drag {
  HWND hwnd = NULLHANDLE;
  LONG grab = 0;  // where in the separator button 1 went down
};

Drag& CurrentDrag() {
  static Drag drag;
  return drag;
}

MclbColumn* ColumnOf(HWND hwnd) { return static_cast<MclbColumn*>(WinQueryWindowPtr(hwnd, kMclbPartWord)); }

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

LONG Snapped(LONG d) { return d / kGrid * kGrid; }

void EndDrag(HWND hwnd, MPARAM mp1, bool apply) {
  Drag& drag = CurrentDrag();
  if (drag.hwnd != hwnd) return;
  drag.hwnd = NULLHANDLE;
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  if (!apply) return;
  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  const LONG d = Snapped(static_cast<SHORT>(SHORT1FROMMP(mp1)) - drag.grab);
  if (MclbColumn* pColumn = ColumnOf(hwnd); d && pColumn) MclbMoveSeparator(pColumn, swp.x + d);
}

}  // namespace

void MclbMoveSeparator(MclbColumn* pColumn, LONG xNew) {
  MclbColumn* pRight = pColumn->pNextColumn;
  if (!pRight || !pColumn->hwndSeparator) return;
  SWP left, right, sep;
  WinQueryWindowPos(pColumn->hwndList, &left);
  WinQueryWindowPos(pRight->hwndList, &right);
  WinQueryWindowPos(pColumn->hwndSeparator, &sep);
  const LONG vs = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  xNew = std::clamp(xNew, left.x, std::max(left.x, right.x + right.cx - sep.cx));
  const LONG d = xNew - sep.x;
  if (!d) return;
  pColumn->cx = left.cx - vs + d;
  pRight->cx = right.cx - vs - d;
  MclbLayoutNow(pColumn->pInstance);
  MclbNotifyOwner(pColumn->pInstance, MCLN_COLUMNSIZED, MPFROMSHORT(pColumn->usColumn));
}

void MclbStepSeparator(MclbColumn* pColumn, int direction) {
  SWP sep;
  WinQueryWindowPos(pColumn->hwndSeparator, &sep);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_SIZEWE, FALSE));
  MclbMoveSeparator(pColumn, sep.x + direction * kGrid);
}

MRESULT EXPENTRY MclbSeparatorWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      WinSetWindowPtr(hwnd, kMclbPartWord, mp1);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_DESTROY:
      if (CurrentDrag().hwnd == hwnd) CurrentDrag().hwnd = NULLHANDLE;
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_PAINT:
      Paint(hwnd);
      return nullptr;
    case WM_MOUSEMOVE:
      WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_SIZEWE, FALSE));
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DOWN:
      CurrentDrag() = Drag{hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1))};
      WinSetCapture(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
      EndDrag(hwnd, mp1, true);
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      if ((SHORT1FROMMP(mp1) & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_ESC && CurrentDrag().hwnd == hwnd) {
        EndDrag(hwnd, mp1, false);
        return MRFROMLONG(TRUE);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
