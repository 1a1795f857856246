// Which resource a pointer handle was loaded from, so that a test can tell
// which pointer the desktop shows (WinQueryPointer) by its id.
#pragma once

#include "os2/types.h"
#include "os2/win.h"

extern "C" {

// The module and id a pointer was loaded from by WinLoadPointer. FALSE for
// a handle that is no pointer or was not loaded from a resource (a system
// pointer).
BOOL APIENTRY PmQueryPointerOrigin(HPOINTER hptr, PHMODULE phmod, PULONG pulId);

}  // extern "C"
