/*
 * Prepares and pops up the context menu of a profile list. The line is classified first, the menu
 * items are enabled to match, and the line is selected before the menu opens, so that a command
 * working on the selection meets the line the items were set for. The page owns the menu and
 * receives its commands.
 */
#include "profilemenu.h"

#include <initializer_list>

#include "actionprf.h"
#include "actionspage.h"
#include "testpredefined.h"

namespace {

// What the line under the pointer is.
enum class Line { None, User, Predefined, Testable };

// The predefined flag is tested before the id, so a user's own profile is never Testable, whatever
// its ulPredefinedId holds.
Line LineOf(HWND hwndList, SHORT sItem) {
  if (sItem < 0) return Line::None;
  const auto* pPrf =
      static_cast<const ActionPrf*>(PVOIDFROMMP(WinSendMsg(hwndList, LM_QUERYITEMHANDLE, MPFROMSHORT(sItem), nullptr)));
  if (!pPrf) return Line::None;
  if (!pPrf->fPredefined) return Line::User;
  // Only the profiles for closing text sessions have a test.
  const bool fTestable = pPrf->ulPredefinedId == PREDEFINED_WIN_CLOSE || pPrf->ulPredefinedId == PREDEFINED_FS_CLOSE;
  return fTestable ? Line::Testable : Line::Predefined;
}

// The first MIA_DISABLED is the mask: only that attribute changes, and a value of 0 clears it.
void Enable(HWND hwndMenu, USHORT usItem, bool fEnabled) {
  WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(usItem, FALSE),
             MPFROM2SHORT(MIA_DISABLED, fEnabled ? 0 : MIA_DISABLED));
}

// A predefined profile is never deleted; only a line can be acted on. New
// and the Sniffer make a profile whatever the line.
void EnableItems(HWND hwndMenu, ULONG ulListId, Line line) {
  const bool fLine = line != Line::None;
  if (ulListId == IDC_DEFINED_LIST) {
    for (USHORT usItem : {IDM_NEW, IDM_SNIFFER}) Enable(hwndMenu, usItem, true);
    for (USHORT usItem : {IDM_ACTIVATE, IDM_EDIT_DEFINED, IDM_COPY}) Enable(hwndMenu, usItem, fLine);
    Enable(hwndMenu, IDM_DELETE_DEFINED, line == Line::User);
  } else {
    for (USHORT usItem : {IDM_DEACTIVATE, IDM_EDIT_ACTIVE}) Enable(hwndMenu, usItem, fLine);
    // Testable is a predefined line too: its Delete is disabled while Test is enabled.
    Enable(hwndMenu, IDM_DELETE_ACTIVE, line == Line::User);
    Enable(hwndMenu, IDM_TEST, line == Line::Testable);
  }
}

}  // namespace

BOOL ShowProfileMenu(HWND hwndPage, HWND hwndMenu, HMODULE, ULONG ulListId, ULONG ulDefaultItem, SHORT sItem,
                     BOOL fKeyboard) {
  const HWND hwndList = WinWindowFromID(hwndPage, ulListId);
  // With no line under the pointer an earlier selection is dropped, so it cannot be taken for the
  // menu's line.
  if (sItem < 0) WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
  EnableItems(hwndMenu, ulListId, LineOf(hwndList, sItem));
  if (sItem >= 0) WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(sItem), MPFROMSHORT(TRUE));
  ULONG fs = PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_MOUSEBUTTON3 | PU_KEYBOARD;
  POINTL ptl;
  if (fKeyboard) {
    SWP swp;
    WinQueryWindowPos(hwndList, &swp);
    // The pointer may be anywhere when the keyboard asks, so the list's centre is used. A list at
    // (20, 30) sized 200 by 100 gives (120, 80) in page coordinates, which are then mapped to the
    // desktop.
    ptl = POINTL{swp.x + swp.cx / 2, swp.y + swp.cy / 2};
    WinMapWindowPoints(hwndPage, HWND_DESKTOP, &ptl, 1);
  } else {
    WinQueryMsgPos(WinQueryAnchorBlock(hwndPage), &ptl);
    // The message position is already in desktop coordinates. This flag puts ulDefaultItem under
    // the pointer.
    fs |= PU_POSITIONONITEM;
  }
  return WinPopupMenu(HWND_DESKTOP, hwndPage, hwndMenu, ptl.x, ptl.y, static_cast<LONG>(ulDefaultItem), fs);
}
