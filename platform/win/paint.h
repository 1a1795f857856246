// Painting in the window manager: update regions, the visible region of a
// window, and the hooks by which the rest of the window manager keeps them
// right. Regions are in pixels of the backing image of the window's
// top-level window (x from the left, y down from the top).
#pragma once

#include "../gpi/cairoguards.h"
#include "pm.h"

namespace pm {

// The image rectangle of a PM rectangle in window coordinates.
cairo_rectangle_int_t ImageRectOf(const Window* window, const RECTL& rect);
// What of the window may be drawn: inside every ancestor up to its
// top-level window, without the siblings above it (WS_CLIPSIBLINGS, at
// each level) and, with WS_CLIPCHILDREN, without its visible children.
// Empty when it or an ancestor is hidden.
gpi::Region VisibleRegion(const Window* window);

// A WM_PAINT for a window of the queue with something to paint, parents
// before their children; false when there is none.
bool TakePaintMessage(Queue* queue, QMSG& out, HWND hwndFilter, ULONG first, ULONG last);
// After a window moved, was sized, shown, hidden or restacked: what it and
// its parent show there is to be painted again.
void RepaintAfterPosChange(HWND hwnd, const SWP& old, ULONG fl);
// A window that goes away: its parent paints where it was, and its update
// region and (for a top-level window) its image go with it.
void ForgetPainting(HWND hwnd);
// The thread waits for input: the screenshots that the environment asks for.
void TakeIdleScreenshots();

}  // namespace pm
