// The height of a list box's rows, for the windows that subclass a list box
// and must find a row by its position as the list box itself does. PM has no
// message that asks for it.
#pragma once

#include "os2/types.h"

extern "C" {

// The height in pels of each row of a list box ("#7"): what LM_SETITEMHEIGHT
// gave it, else what the owner of an owner-drawn list box measures, else the
// height of its font. 0 for a window that is no list box.
LONG APIENTRY PmQueryListItemHeight(HWND hwndList);

}  // extern "C"
