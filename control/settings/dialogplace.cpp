/*
 * Centres a dialog on its owner and keeps it on the screen.
 */
#include "dialogplace.h"

#include <algorithm>

void CentreOnOwner(HWND hwnd) {
  const HWND hwndOwner = WinQueryWindow(hwnd, QW_OWNER);
  SWP swpOwner, swp;
  if (!hwndOwner || !WinQueryWindowPos(hwndOwner, &swpOwner) || !WinQueryWindowPos(hwnd, &swp)) return;
  POINTL ptl{swpOwner.x + (swpOwner.cx - swp.cx) / 2, swpOwner.y + (swpOwner.cy - swp.cy) / 2};
  // The owner's position is relative to its parent; SWP_MOVE below needs desktop coordinates.
  WinMapWindowPoints(WinQueryWindow(hwndOwner, QW_PARENT), HWND_DESKTOP, &ptl, 1);
  // The outer max wins: a dialog wider than the screen starts at 0.
  ptl.x = std::max<LONG>(0, std::min(ptl.x, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx));
  ptl.y = std::max<LONG>(0, std::min(ptl.y, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy));
  WinSetWindowPos(hwnd, NULLHANDLE, ptl.x, ptl.y, 0, 0, SWP_MOVE);
}
