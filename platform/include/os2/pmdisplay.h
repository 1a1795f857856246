// What a program may ask of the display its windows are shown on.
#pragma once

#include "os2/types.h"

// The exit status of a program whose display went away under its windows (the
// X server ended or the connection broke): it can show nothing any more.
#define PMEXIT_DISPLAY_LOST 32

extern "C" {

// TRUE when the windows of the process are shown on a screen (an X display),
// FALSE when they are drawn with no screen (headless). Valid after
// WinInitialize.
BOOL APIENTRY PmQueryDisplayShown(void);

}  // extern "C"
