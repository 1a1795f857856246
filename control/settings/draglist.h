// Dragging lines between list windows with mouse button 2: a subclass of a
// list box or multi-column list box that selects the dragged line, shows
// what a drop would do by the pointer, scrolls the target while the pointer
// rests just above or below it, and on the drop copies the line's text and
// item handle into the target. The owners decide: the owner of the list
// under the pointer is asked whether and how it takes the line, and both
// owners hear what happened, as WM_CONTROL notifications. A context-menu
// request on the list becomes a notification naming the line under the
// pointer.
#pragma once

#include "os2.h"

// Notifications, WM_CONTROL with mp1 = MPFROM2SHORT(list id, code), sent.
#define DLN_CONTEXTMENU 990  // this list's owner; mp2 low word: the line under the pointer, -1 for none
#define DLN_QUERYDROP 991    // owner of the list under the pointer; mp2: the list dragged from
#define DLN_COPIED 995       // target's owner; mp2: the source
#define DLN_MOVEDIN 996      // target's owner; mp2: the source
#define DLN_MOVEDWITHIN 997  // target's owner; mp2: the source, the same list
#define DLN_MOVEDOUT 998     // source's owner; mp2: the target
#define DLN_REMOVED 999      // source's owner; mp2: the target

// The answer to DLN_QUERYDROP: low word non-zero to take the line, high
// word the operation (low four bits) plus the position (bits 4 to 7).
#define DROP_MOVE 0    // inserted into the target, deleted from the source
#define DROP_COPY 1    // inserted into the target, kept in the source
#define DROP_REMOVE 2  // deleted from the source only
#define DROPPOS_POINTER 0x00   // at the insertion point under the pointer
#define DROPPOS_END 0x10       // LIT_END
#define DROPPOS_SORTASC 0x20   // LIT_SORTASCENDING
#define DROPPOS_SORTDESC 0x30  // LIT_SORTDESCENDING

// Where the pointer is during a drag.
#define DRAG_OVERTARGET 1  // over a list whose owner takes the line
#define DRAG_NODROP 2      // anywhere else
#define DRAG_SCROLLUP 3    // in the band just above the target
#define DRAG_SCROLLDOWN 4  // in the band just below it

// The auto-scroll timer, on the subclassed window.
#define DRAG_TIMER_ID 32766

// What QueryDragItem looks for.
#define DRAGITEM_LINE 1    // the line under the position
#define DRAGITEM_INSERT 2  // the insertion point: behind a line whose lower half is under the position

// One per subclassed window, in its QWL_USER.
struct DragListData {
  PVOID pvPrevUser;  // QWL_USER before the record took it
  HPOINTER hptrMove;
  HPOINTER hptrCopy;
  HPOINTER hptrNoDrop;
  HPOINTER hptrRemove;
  HPOINTER hptrScrollUp;
  HPOINTER hptrScrollDown;
  HMODULE hmodPointers;  // 0: the program's own file
  PFNWP pfnOldProc;
  HWND hwndTarget;  // the list that last took the line; this window until then
  USHORT usOperation;
  USHORT usPosition;
  USHORT usDragState;
  ULONG fDragging;
};
typedef DragListData* PDRAGLISTDATA;

// Installs the subclass on hwnd, with the drag pointers of hmodPointers.
// FALSE when the window cannot be subclassed; it is left as it was.
BOOL SubclassDragList(HWND hwnd, HMODULE hmodPointers);

MRESULT EXPENTRY DragListWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The index of the line at height y (in hwndCoords' coordinates) of the
// list window hwndList, or its insertion point (ulKind DRAGITEM_*). A
// position above the list's first shown line has no line under it: -1.
LONG QueryDragItem(HWND hwndList, HWND hwndCoords, LONG y, ULONG ulKind);

// Classifies the position (x, y) of hwnd during a drag into pData's
// usDragState, asking the owner of a list under it; a list that takes the
// line becomes the target, with its operation and position.
void QueryDropTarget(HWND hwnd, PDRAGLISTDATA pData, LONG x, LONG y);
