// Colours of the window manager: the system colours and the default
// logical colour table, as RGB values 0x00RRGGBB.
#pragma once

#include "os2.h"

namespace pm {

// The RGB value of a colour index: a SYSCLR_* system colour or a CLR_* index
// of the default colour table; CLR_ERROR for any other index.
LONG RgbOfColorIndex(LONG index);

}  // namespace pm
