// Where the settings window's modal dialogs open: their templates place
// them at the desktop's origin, and they open centred on their owner.
#pragma once

#include "os2.h"

// Moves the dialog to the middle of its owner, as far as the screen has
// room for it.
void CentreOnOwner(HWND hwndDialog);
