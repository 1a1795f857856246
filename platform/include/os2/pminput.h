// How input enters the window manager: the display driver feeds the
// keyboard and the mouse through these calls, and so do tests, so that
// input from a test takes the same path as input from a real display.
#pragma once

#include "os2/win.h"

extern "C" {

// A key: WM_CHAR with the KC_* flags, scan code, character and virtual key,
// posted to the focus window's queue. Keys with KC_VIRTUALKEY update the
// state WinGetKeyState reports (down, or up with KC_KEYUP).
BOOL APIENTRY PmInputKey(ULONG fsFlags, UCHAR ucScan, USHORT usChar, USHORT usVk);

// A mouse message (WM_MOUSEMOVE, WM_BUTTON1DOWN, ...) at a point of the
// desktop, posted to the window that has the capture or else to the window
// under the point, in that window's coordinates.
BOOL APIENTRY PmInputMouse(ULONG msg, LONG x, LONG y);

// The mouse wheel turned by a number of notches at a point of the desktop:
// away from the user (positive) or towards the user (negative). Each notch
// is a WM_VSCROLL, SB_LINEUP or SB_LINEDOWN, posted to the window that has
// the capture or else to the window under the point; a scroll bar passes it
// on to its owner as a click on its arrow would.
BOOL APIENTRY PmInputWheel(LONG lNotches, LONG x, LONG y);

// Without a display, a message box that nobody can answer (standard input
// is no terminal) handles what is posted to it and ends unanswered with
// MBID_ERROR. A program that answers its boxes through the calls above, a
// test, says so first (TRUE), and its boxes then wait for that input.
void APIENTRY PmExpectInput(BOOL fExpect);

}  // extern "C"
