// What the rest of the window manager asks of the help manager.
#pragma once

#include "os2.h"

namespace pm::helpmgr {

// WM_HELP reached the default window procedure of hwnd: help for the
// window and its focus, through the help instance of the window's chain.
void HelpRequested(HWND hwnd);

// Whether the F1 key pressed in the active window is a help request: the
// window has a help instance.
bool F1AsksForHelp(HWND active);

}  // namespace pm::helpmgr
