// Ids of the pointers and icons that MOLTRAX carries in its own resources
// (module 0) and of the placeholder icon of the resource library.
#pragma once

#define IDP_PROGRAM 1             // the program's icon
#define IDP_STATUS_PLACEHOLDER 256  // MLTRXENG: 1 by 1, replaced at once by a status icon
#define IDP_STATUS_NOT_ACTIVE 257   // traffic light: red
#define IDP_STATUS_ACTIVATING 258   // red and yellow
#define IDP_STATUS_ACTIVE 259       // green
#define IDP_STATUS_DEACTIVATING 260  // yellow
#define IDP_DRAG_MOVE 9000        // the target grants DROP_MOVE
#define IDP_DRAG_COPY 9001        // the target grants DROP_COPY
#define IDP_DRAG_REFUSED 9002     // no drop here
#define IDP_DRAG_SCROLL_UP 9003   // above the target list, which scrolls up
#define IDP_DRAG_SCROLL_DOWN 9004  // below it, which scrolls down
#define IDP_DRAG_REMOVE 9005      // the target grants DROP_REMOVE
