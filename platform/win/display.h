// The window manager's side of the display driver: which driver the
// process uses, the images its top-level windows draw into and what of them
// changed, keeping the display's windows in step with PM's, and the
// driver's events turned into PM's input and positioning.
#pragma once

#include "../display/driver.h"
#include "pm.h"

namespace pm {

// Chooses the process's driver once: OS2_DISPLAY=headless or x11 forces one,
// else X11 when $DISPLAY can be opened, else headless. False when a forced
// driver cannot be had (the reason is told on standard error, once).
bool ChooseDisplayDriver();
// The process's driver (headless until one is chosen).
display::Driver& DisplayDriver();

// The image of a top-level window at its size: made when it has none or its
// size changed (then fresh is set: its content is to be painted).
cairo_surface_t* ImageOf(HWND top, LONG cx, LONG cy, bool* fresh);
// The image as it is; null when the window has none.
cairo_surface_t* ExistingImage(HWND top);
// What may have been drawn on a top-level window's image (image pixels).
void AddDamage(HWND top, const cairo_region_t* area);
// A top-level window that goes away: its image, its damage and its window
// on the display go with it.
void ForgetTopLevel(HWND top);

// The queue's thread has nothing else to do: the display shows its
// top-level windows as they are now.
void SyncDisplay(Queue* queue);
// What was painted on a top-level window is shown now, not when its
// thread next waits.
void ShowNow(HWND top);
// Handles the driver's events waiting for the queue, in their order, up to
// and including the first key or pointer event: true when there were any.
// The rest wait for the next call, so that each key is routed to the window
// that has the focus once the program has dealt with the keys before it.
bool HandleDisplayEvents(Queue* queue);

}  // namespace pm
