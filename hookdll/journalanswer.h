// The input hook's record of a box it answered, handed to the hook host for
// the journal without waiting for anything.
#pragma once

#include "os2.h"

// Records that the action usAction was carried out on the button
// usButtonId (window hwndButton) of the message box hwndBox.
void JournalAnswer(HWND hwndBox, HWND hwndButton, USHORT usButtonId, USHORT usAction);
