// The backing images of top-level windows: every top-level window (a frame,
// a message box, a dialog) draws into an image of its own size, which the
// display shows and screenshots are taken from.
#pragma once

#include <cairo.h>

#include "os2.h"

namespace display {

// The image of the top-level window at its size: created when it has none
// or its size changed (then fresh is set: its content is to be painted).
cairo_surface_t* BackingOf(HWND top, LONG cx, LONG cy, bool* fresh);
// The image as it is; null when the window has none.
cairo_surface_t* ExistingBacking(HWND top);
void DropBacking(HWND top);

}  // namespace display
