// Screenshots of what the platform draws, as PNG files: one window (its
// part of its top-level window's image) or the whole desktop (the desktop
// background with every visible top-level window of the process on it, in
// z-order). Pending painting is done first.
//
// A person can have them taken without changing a program: when the
// environment variable OS2_SCREENSHOT names a file, the active window is
// written to it, and when OS2_SCREENSHOT_DESKTOP names one, the desktop is,
// each time the program waits for input.
#pragma once

#include "os2/types.h"
#include "os2/win.h"

extern "C" {

BOOL APIENTRY PmScreenshotWindow(HWND hwnd, PCSZ pszPngPath);
BOOL APIENTRY PmScreenshotDesktop(PCSZ pszPngPath);

}  // extern "C"
