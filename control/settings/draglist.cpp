#include "draglist.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "os2/pmlistitemheight.h"

namespace {

// The drag pointers, in the pointer module.
constexpr ULONG kMovePointer = 9000, kCopyPointer = 9001, kNoDropPointer = 9002, kScrollUpPointer = 9003,
                kScrollDownPointer = 9004, kRemovePointer = 9005;
constexpr ULONG kNoLineTone = 440, kOwnPlaceTone = 700, kToneLength = 50;
constexpr PCSZ kMclbClass = "MCLBCls";
constexpr PCSZ kListBoxClass = "#7";
constexpr ULONG kMclbFirstColumn = 1;

PDRAGLISTDATA DataOf(HWND hwnd) { return static_cast<PDRAGLISTDATA>(WinQueryWindowPtr(hwnd, QWL_USER)); }

bool IsClass(HWND hwnd, PCSZ pszClass) {
  CHAR szClass[16] = "";
  return hwnd && WinQueryClassName(hwnd, sizeof szClass, szClass) && std::strcmp(szClass, pszClass) == 0;
}

LONG Count(HWND hwndList) { return SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMCOUNT, nullptr, nullptr)); }

SHORT Selection(HWND hwndList) {
  return SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
}

SHORT TopIndex(HWND hwndList) { return SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYTOPINDEX, nullptr, nullptr)); }

void SelectOnly(HWND hwndList, LONG lIndex) {
  WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
  WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(lIndex), MPFROMSHORT(TRUE));
}

MRESULT Notify(HWND hwndList, USHORT usCode, HWND hwndOther) {
  return WinSendMsg(WinQueryWindow(hwndList, QW_OWNER), WM_CONTROL,
                    MPFROM2SHORT(WinQueryWindowUShort(hwndList, QWS_ID), usCode), MPFROMHWND(hwndOther));
}

bool PointersLoaded(const DragListData* p) {
  return p->hptrMove || p->hptrCopy || p->hptrNoDrop || p->hptrRemove || p->hptrScrollUp || p->hptrScrollDown;
}

void LoadPointers(PDRAGLISTDATA p) {
  const HMODULE hmod = p->hmodPointers;
  p->hptrMove = WinLoadPointer(HWND_DESKTOP, hmod, kMovePointer);
  p->hptrCopy = WinLoadPointer(HWND_DESKTOP, hmod, kCopyPointer);
  p->hptrNoDrop = WinLoadPointer(HWND_DESKTOP, hmod, kNoDropPointer);
  p->hptrRemove = WinLoadPointer(HWND_DESKTOP, hmod, kRemovePointer);
  p->hptrScrollUp = WinLoadPointer(HWND_DESKTOP, hmod, kScrollUpPointer);
  p->hptrScrollDown = WinLoadPointer(HWND_DESKTOP, hmod, kScrollDownPointer);
}

void DestroyPointers(PDRAGLISTDATA p) {
  for (HPOINTER* phptr :
       {&p->hptrMove, &p->hptrCopy, &p->hptrNoDrop, &p->hptrRemove, &p->hptrScrollUp, &p->hptrScrollDown}) {
    if (*phptr) WinDestroyPointer(*phptr);
    *phptr = NULLHANDLE;
  }
}

HPOINTER PointerOf(const DragListData* p) {
  switch (p->usDragState) {
    case DRAG_OVERTARGET:
      switch (p->usOperation) {
        case DROP_MOVE: return p->hptrMove;
        case DROP_COPY: return p->hptrCopy;
        case DROP_REMOVE: return p->hptrRemove;
        default: return p->hptrNoDrop;
      }
    case DRAG_SCROLLUP: return p->hptrScrollUp;
    case DRAG_SCROLLDOWN: return p->hptrScrollDown;
    default: return p->hptrNoDrop;
  }
}

// The end of every drag, with a drop or without: the capture and the
// scroll timer go, and the pointer is the arrow again.
void StopDragging(HWND hwnd, PDRAGLISTDATA p) {
  p->fDragging = FALSE;
  WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, DRAG_TIMER_ID);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

// The line under the pointer, -1 where there is none (above the lines,
// below the last one, or in an empty list).
LONG LineAt(HWND hwnd, MPARAM mp1) {
  const LONG lLine = QueryDragItem(hwnd, hwnd, static_cast<SHORT>(SHORT2FROMMP(mp1)), DRAGITEM_LINE);
  return lLine + 1 > Count(hwnd) ? -1 : lLine;
}

// The pointer's menu names the line under it. The keyboard's (Shift+F10,
// mp2 TRUE) has no place to look at: it names the selected line and says it
// came from the keyboard, as Enter on the list does, so that the menu is the
// selected line's and opens centred on the list.
MRESULT ContextMenu(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const bool fKeyboard = SHORT1FROMMP(mp2) != FALSE;
  const SHORT sLine = fKeyboard ? Selection(hwnd) : static_cast<SHORT>(LineAt(hwnd, mp1));
  return WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_CONTROL,
                    MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), DLN_CONTEXTMENU), MPFROM2SHORT(sLine, fKeyboard));
}

MRESULT BeginDrag(HWND hwnd, PDRAGLISTDATA p, MPARAM mp1) {
  if (p->fDragging) {  // a second begin cancels the drag
    StopDragging(hwnd, p);
    return MRFROMLONG(FALSE);
  }
  const LONG lLine = LineAt(hwnd, mp1);
  if (lLine < 0) {
    DosBeep(kNoLineTone, kToneLength);
    return MRFROMLONG(FALSE);
  }
  SelectOnly(hwnd, lLine);
  // Escape cancels the drag; keys reach it through the focus.
  const HWND hwndFocus = WinQueryFocus(HWND_DESKTOP);
  if (hwndFocus != hwnd && !WinIsChild(hwndFocus, hwnd)) WinSetFocus(HWND_DESKTOP, hwnd);
  p->fDragging = TRUE;
  WinSetCapture(HWND_DESKTOP, hwnd);
  p->usDragState = DRAG_OVERTARGET;
  WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, DRAG_TIMER_ID, WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE));
  return MRFROMLONG(TRUE);
}

MRESULT MouseMove(HWND hwnd, PDRAGLISTDATA p, MPARAM mp1) {
  QueryDropTarget(hwnd, p, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
  if (!PointersLoaded(p)) LoadPointers(p);
  WinSetPointer(HWND_DESKTOP, PointerOf(p));
  return MRFROMLONG(TRUE);
}

// One tick scrolls the target one line while the pointer is in a band.
void Scroll(const DragListData* p) {
  if (p->usDragState != DRAG_SCROLLUP && p->usDragState != DRAG_SCROLLDOWN) return;
  const SHORT sTop = TopIndex(p->hwndTarget);
  if (sTop == LIT_NONE) return;
  if (p->usDragState == DRAG_SCROLLUP && sTop > 0)
    WinPostMsg(p->hwndTarget, LM_SETTOPINDEX, MPFROMSHORT(sTop - 1), nullptr);
  else if (p->usDragState == DRAG_SCROLLDOWN)
    WinPostMsg(p->hwndTarget, LM_SETTOPINDEX, MPFROMSHORT(sTop + 1), nullptr);
}

// The two lists of a drop do not repaint until it is done, on every way out.
class UpdatesHeld {
 public:
  UpdatesHeld(HWND hwndSource, HWND hwndTarget) : hwndSource_(hwndSource), hwndTarget_(hwndTarget) {
    WinEnableWindowUpdate(hwndSource_, FALSE);
    WinEnableWindowUpdate(hwndTarget_, FALSE);
  }
  ~UpdatesHeld() {
    WinEnableWindowUpdate(hwndSource_, TRUE);
    WinEnableWindowUpdate(hwndTarget_, TRUE);
  }
  UpdatesHeld(const UpdatesHeld&) = delete;
  UpdatesHeld& operator=(const UpdatesHeld&) = delete;

 private:
  HWND hwndSource_, hwndTarget_;
};

LONG InsertionIndex(USHORT usPosition, LONG lPoint) {
  switch (usPosition) {
    case DROPPOS_END: return LIT_END;
    case DROPPOS_SORTASC: return LIT_SORTASCENDING;
    case DROPPOS_SORTDESC: return LIT_SORTDESCENDING;
    default: return lPoint;
  }
}

// The drop: the dragged line goes into the target where its owner said,
// and leaves this list when the operation moves or removes it.
void Drop(HWND hwnd, PDRAGLISTDATA p, LONG y) {
  const HWND hwndTarget = p->hwndTarget;
  const bool same = hwndTarget == hwnd;
  const USHORT usOperation = p->usOperation;
  const LONG lLast = Count(hwnd) - 1, lTargetLast = Count(hwndTarget) - 1;
  LONG lPoint = QueryDragItem(hwndTarget, hwnd, y, DRAGITEM_INSERT);
  const SHORT sDragged = Selection(hwnd);
  if (sDragged < 0) return;  // the line is no longer selected: nothing to drop
  if (usOperation == DROP_MOVE && same && (sDragged == std::min(lPoint, lLast) || sDragged + 1 == lPoint)) {
    DosBeep(kOwnPlaceTone, kToneLength);  // it would stay where it is
    return;
  }
  std::vector<CHAR> text(SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(sDragged), nullptr)) + 1);
  WinSendMsg(hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(sDragged, static_cast<SHORT>(text.size())), text.data());
  const MRESULT handle = WinSendMsg(hwnd, LM_QUERYITEMHANDLE, MPFROMSHORT(sDragged), nullptr);
  if (lPoint > lTargetLast) lPoint = LIT_END;

  {
    const UpdatesHeld held(hwnd, hwndTarget);
    LONG lNew = LIT_NONE;
    if (usOperation != DROP_REMOVE) {
      const LONG lAt = InsertionIndex(p->usPosition, lPoint);
      lNew = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(hwndTarget, LM_INSERTITEM, MPFROMSHORT(lAt), text.data())));
      if (lNew < 0) return;  // the target has no room: the line stays where it was, and nobody is told
      WinSendMsg(hwndTarget, LM_SETITEMHANDLE, MPFROMSHORT(lNew), handle);
    }
    if (usOperation == DROP_MOVE && !same) Notify(hwnd, DLN_MOVEDOUT, hwndTarget);
    if (usOperation == DROP_REMOVE) Notify(hwnd, DLN_REMOVED, hwndTarget);
    if (usOperation == DROP_MOVE || usOperation == DROP_REMOVE) {
      // A line inserted before it within this list has moved the dragged one.
      const SHORT sDeleted = Selection(hwnd);
      WinSendMsg(hwnd, LM_DELETEITEM, MPFROMSHORT(sDeleted), nullptr);
      if (usOperation == DROP_MOVE && same && lNew > sDeleted) --lNew;
    }
    if (usOperation != DROP_REMOVE) SelectOnly(hwndTarget, lNew);
  }

  if (usOperation == DROP_MOVE) Notify(hwndTarget, same ? DLN_MOVEDWITHIN : DLN_MOVEDIN, hwnd);
  if (usOperation == DROP_COPY) Notify(hwndTarget, DLN_COPIED, hwnd);
}

MRESULT EndDrag(HWND hwnd, PDRAGLISTDATA p, MPARAM mp1) {
  if (!p->fDragging) return MRFROMLONG(FALSE);
  StopDragging(hwnd, p);
  const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  QueryDropTarget(hwnd, p, x, y);
  if (p->usDragState == DRAG_OVERTARGET) Drop(hwnd, p, y);
  return MRFROMLONG(TRUE);
}

bool IsEscape(MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  return (fs & KC_VIRTUALKEY) && !(fs & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_ESC;
}

MRESULT Destroy(HWND hwnd, PDRAGLISTDATA p, MPARAM mp1, MPARAM mp2) {
  if (PointersLoaded(p)) DestroyPointers(p);
  if (p->fDragging) WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, DRAG_TIMER_ID);
  const PFNWP pfnOldProc = p->pfnOldProc;
  WinSetWindowPtr(hwnd, QWL_USER, nullptr);
  std::free(p);
  return pfnOldProc(hwnd, WM_DESTROY, mp1, mp2);
}

}  // namespace

BOOL SubclassDragList(HWND hwnd, HMODULE hmodPointers) {
  auto* p = static_cast<PDRAGLISTDATA>(std::calloc(1, sizeof(DragListData)));
  if (!p) return FALSE;
  p->pvPrevUser = WinQueryWindowPtr(hwnd, QWL_USER);
  p->hwndTarget = hwnd;
  p->usOperation = DROP_MOVE;
  p->hmodPointers = hmodPointers;
  WinSetWindowPtr(hwnd, QWL_USER, p);
  p->pfnOldProc = WinSubclassWindow(hwnd, DragListWndProc);
  if (!p->pfnOldProc) {
    WinSetWindowPtr(hwnd, QWL_USER, p->pvPrevUser);
    std::free(p);
    return FALSE;
  }
  return TRUE;
}

LONG QueryDragItem(HWND hwndList, HWND hwndCoords, LONG y, ULONG ulKind) {
  POINTL ptl{0, y};
  WinMapWindowPoints(hwndCoords, hwndList, &ptl, 1);
  const HWND hwndBox = IsClass(hwndList, kMclbClass) ? WinWindowFromID(hwndList, kMclbFirstColumn) : hwndList;
  const LONG h = PmQueryListItemHeight(hwndBox);
  if (h <= 0) return -1;
  RECTL rcl;
  WinQueryWindowRect(hwndBox, &rcl);
  const LONG d = rcl.yTop - 2 - ptl.y;
  // Above the first line shown there is no line, however near.
  if (ulKind == DRAGITEM_LINE && d < 0) return -1;
  const LONG lLine = d / h + TopIndex(hwndBox);
  return ulKind == DRAGITEM_INSERT && d % h > h / 2 ? lLine + 1 : lLine;
}

void QueryDropTarget(HWND hwnd, PDRAGLISTDATA p, LONG x, LONG y) {
  p->usDragState = DRAG_NODROP;
  POINTL ptl{x, y};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &ptl, 1);
  const HWND hwndUnder = WinWindowFromPoint(HWND_DESKTOP, &ptl, TRUE);
  if (IsClass(hwndUnder, kListBoxClass)) {
    // A column of a multi-column list box stands for the whole control.
    const HWND hwndOwner = WinQueryWindow(hwndUnder, QW_OWNER);
    const HWND hwndCandidate = IsClass(hwndOwner, kMclbClass) ? hwndOwner : hwndUnder;
    const MRESULT answer = Notify(hwndCandidate, DLN_QUERYDROP, hwnd);
    if (SHORT1FROMMR(answer)) {
      p->hwndTarget = hwndCandidate;
      p->usOperation = SHORT2FROMMR(answer) & 0x000F;
      p->usPosition = SHORT2FROMMR(answer) & 0x00F0;
      p->usDragState = DRAG_OVERTARGET;
    }
    return;
  }
  RECTL rcl{};
  if (!WinQueryWindowRect(p->hwndTarget, &rcl)) return;
  WinMapWindowPoints(p->hwndTarget, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&rcl), 2);
  const LONG m = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  const bool within = rcl.xLeft <= ptl.x && ptl.x <= rcl.xRight;
  if (within && rcl.yTop < ptl.y && ptl.y < rcl.yTop + m) p->usDragState = DRAG_SCROLLUP;
  else if (within && rcl.yBottom - m < ptl.y && ptl.y < rcl.yBottom) p->usDragState = DRAG_SCROLLDOWN;
}

MRESULT EXPENTRY DragListWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PDRAGLISTDATA p = DataOf(hwnd);
  if (!p) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_BEGINDRAG:
      return BeginDrag(hwnd, p, mp1);
    case WM_ENDDRAG:
      return EndDrag(hwnd, p, mp1);
    case WM_MOUSEMOVE:
      if (p->fDragging) return MouseMove(hwnd, p, mp1);
      break;
    case WM_TIMER:
      if (p->fDragging && SHORT1FROMMP(mp1) == DRAG_TIMER_ID) {
        Scroll(p);
        return nullptr;
      }
      break;
    case WM_CHAR:
      if (p->fDragging && IsEscape(mp1, mp2)) {
        StopDragging(hwnd, p);
        return MRFROMLONG(TRUE);
      }
      break;
    case WM_CONTEXTMENU:
      return ContextMenu(hwnd, mp1, mp2);
    case WM_DESTROY:
      return Destroy(hwnd, p, mp1, mp2);
    default:
      break;
  }
  return p->pfnOldProc(hwnd, msg, mp1, mp2);
}
