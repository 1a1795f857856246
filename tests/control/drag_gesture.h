// Dragging with mouse button 2 through the platform's input path, as a user
// does, and which of the program's pointers (module 0) the desktop shows on
// the way.
#pragma once

#include <vector>

#include "os2.h"
#include "os2/pminput.h"
#include "os2/pmpointerorigin.h"

// The system's arrow: no resource of the program.
inline constexpr ULONG kArrowPointer = 0;

inline void DrainMessages(HAB hab) {
  QMSG qmsg;
  while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
}

// The resource id of the pointer the desktop shows: kArrowPointer for the
// arrow, 1 for any other pointer that is no resource of the program.
inline ULONG ShownPointer() {
  const HPOINTER hptr = WinQueryPointer(HWND_DESKTOP);
  if (hptr == WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE)) return kArrowPointer;
  HMODULE hmod = 0;
  ULONG id = 0;
  return PmQueryPointerOrigin(hptr, &hmod, &id) && hmod == NULLHANDLE ? id : 1;
}

// The desktop point half a line down line i (counted from the line at the
// top) of a multi-column list's first column.
inline POINTL MclbLinePoint(HWND hwndMclb, LONG i) {
  const HWND column = WinWindowFromID(hwndMclb, 1);
  HPS hps = WinGetPS(column);
  POINTL box[TXTBOX_COUNT];
  GpiQueryTextBox(hps, 1, const_cast<PCH>(" "), TXTBOX_COUNT, box);
  WinReleasePS(hps);
  const LONG h = box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y;
  RECTL rcl;
  WinQueryWindowRect(column, &rcl);
  POINTL at{10, rcl.yTop - 2 - i * h - h / 2};
  WinMapWindowPoints(column, HWND_DESKTOP, &at, 1);
  return at;
}

// Button 2 pressed at from (desktop) and moved along the way, the pointer
// shown at each point recorded; released at the last point unless told
// otherwise. The messages are handled after each step, as they would be
// while a user moves on.
inline std::vector<ULONG> DragWithButton2(HAB hab, POINTL from, const std::vector<POINTL>& way, bool release = true) {
  PmInputMouse(WM_BUTTON2DOWN, from.x, from.y);
  PmInputMouse(WM_MOUSEMOVE, from.x + 20, from.y);  // past the motion start: the drag begins at from
  DrainMessages(hab);
  std::vector<ULONG> pointers;
  for (const POINTL& at : way) {
    PmInputMouse(WM_MOUSEMOVE, at.x, at.y);
    DrainMessages(hab);
    pointers.push_back(ShownPointer());
  }
  if (release && !way.empty()) {
    PmInputMouse(WM_BUTTON2UP, way.back().x, way.back().y);
    DrainMessages(hab);
  }
  return pointers;
}
