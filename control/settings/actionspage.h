// The Actions page of the settings notebook, as far as the window needs it:
// leaving it publishes the profile list to the hooks, and it keeps every
// command. Its profile lists and their commands come with the multi-column
// list box.
#pragma once

#include "os2.h"

MRESULT EXPENTRY ActionsPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
