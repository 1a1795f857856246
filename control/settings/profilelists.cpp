/*
 * Builds the profile lists of the page and carries out what is done to their selected line. The
 * work starts from a list's selection: its index leads to the line's item handle, which is the
 * address of the profile record. A line only points to its record, so deleting a line frees
 * nothing here; DeleteActionPrfLine marks the record instead, and MoveActionPrfLine hands the same
 * record to the other list. Index and handle are read before a line is deleted, because the list
 * cannot answer for it afterwards.
 */
#include "profilelists.h"

#include <algorithm>
#include <cstring>

#include "actionprfline.h"
#include "actionspage.h"
#include "columnlist.h"
#include "draglist.h"
#include "mclb.h"
#include "resourceids.h"
#include "resourcelib.h"

namespace {

constexpr ULONG kTitleSize = 128;
// The users cannot resize the columns; the message text gets the most room.
constexpr ULONG kListStyle = WS_VISIBLE | WS_TABSTOP | MCLS_NOSEPARATORS | LS_HORZSCROLL;
constexpr ULONG kDeleteTitle = 292;
constexpr ULONG kDeleteQuestionHead = 808, kDeleteQuestionTail = 809;
constexpr ULONG kQuestionSize = 1900;

// Without a selection the list answers LIT_NONE, which is negative; callers test for that before
// using the index.
SHORT Selection(HWND hwndList) {
  return SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
}

// The delete question: the profile's text between the two halves of the
// message, each part cut to what is left of the buffer.
void BuildDeleteQuestion(HAB hab, HMODULE hmodResource, const ActionPrf* pPrf, PSZ pszText) {
  LoadResText(RESTEXT_MESSAGE, hab, hmodResource, kDeleteQuestionHead, pszText, kQuestionSize);
  ULONG cch = static_cast<ULONG>(std::strlen(pszText));
  // One byte stays reserved for the terminator. With a head of 40 characters the message may take
  // 1900 - 1 - 40 = 1859; a message that fills this leaves the tail a size of 1.
  const ULONG cchMessage = std::min<ULONG>(static_cast<ULONG>(std::strlen(pPrf->szMessage)), kQuestionSize - 1 - cch);
  std::memcpy(pszText + cch, pPrf->szMessage, cchMessage);
  cch += cchMessage;
  // The copy above brings no terminator, so the text is closed here before the tail is loaded over
  // this position.
  pszText[cch] = '\0';
  LoadResText(RESTEXT_MESSAGE, hab, hmodResource, kDeleteQuestionTail, pszText + cch, kQuestionSize - cch);
}

bool ConfirmDelete(HWND hwndPage, HMODULE hmodResource, const ActionPrf* pPrf) {
  const HAB hab = WinQueryAnchorBlock(hwndPage);
  CHAR szText[kQuestionSize], szTitle[kTitleSize];
  BuildDeleteQuestion(hab, hmodResource, pPrf, szText);
  LoadResText(RESTEXT_STRING, hab, hmodResource, kDeleteTitle, szTitle, sizeof szTitle);
  // No is the default button, so pressing Enter at once deletes nothing.
  return WinMessageBox(HWND_DESKTOP, hwndPage, szText, szTitle, 0,
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_HELP | MB_MOVEABLE) == MBID_YES;
}

}  // namespace

BOOL CreateProfileListBox(HWND hwndPage, HMODULE hmodResource, ULONG ulListId) {
  static constexpr ColumnOfList kColumns[] = {
      {RESTEXT_STRING, 305, 11}, {RESTEXT_STRING, 306, 3}, {RESTEXT_STRING, 307, 6}};  // text, button, action
  const HWND hwndList = ReplaceByColumnList(hwndPage, hmodResource, static_cast<USHORT>(ulListId), kListStyle, HWND_TOP,
                                            kColumns, 3, kActionPrfLineSeparator);
  // Lines are dragged between the lists with the program's own pointers.
  return hwndList && SubclassDragList(hwndList, NULLHANDLE);
}

PActionPrf SelectedActionPrf(HWND hwndPage, ULONG ulListId) {
  const HWND hwndList = WinWindowFromID(hwndPage, ulListId);
  const SHORT sIndex = Selection(hwndList);
  if (sIndex < 0) return nullptr;
  return static_cast<PActionPrf>(PVOIDFROMMP(WinSendMsg(hwndList, LM_QUERYITEMHANDLE, MPFROMSHORT(sIndex), nullptr)));
}

BOOL DeleteActionPrfLine(HWND hwndPage, HMODULE hmodResource, ULONG ulListId, BOOL fConfirm, BOOL fReselect) {
  const HWND hwndList = WinWindowFromID(hwndPage, ulListId);
  const SHORT sIndex = Selection(hwndList);
  // The count is from before the deletion, and the reselection below relies on that. Of 5 lines,
  // deleting index 4 selects 3, while deleting index 2 selects 2 again, the former 3. Deleting the
  // only line gives -1 and selects nothing.
  const SHORT sCount = SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMCOUNT, nullptr, nullptr));
  PActionPrf pPrf = SelectedActionPrf(hwndPage, ulListId);
  if (!pPrf) return FALSE;
  if (fConfirm && !ConfirmDelete(hwndPage, hmodResource, pPrf)) return FALSE;
  WinSendMsg(hwndList, LM_DELETEITEM, MPFROMSHORT(sIndex), nullptr);
  pPrf->fDeleted = 1;
  if (fReselect) {
    // The line that took the deleted one's place, or the new last line; none
    // when the list is empty now.
    const SHORT sNext = sIndex == sCount - 1 ? static_cast<SHORT>(sCount - 2) : sIndex;
    if (sNext >= 0) WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(sNext), MPFROMSHORT(TRUE));
  }
  return TRUE;
}

BOOL MoveActionPrfLine(HWND hwndPage, HMODULE hmodResource, ULONG ulSourceId, ULONG ulDestinationId) {
  const HWND hwndSource = WinWindowFromID(hwndPage, ulSourceId);
  const SHORT sIndex = Selection(hwndSource);
  PActionPrf pPrf = SelectedActionPrf(hwndPage, ulSourceId);
  // The insertion comes first: if it fails, the source line is still in place and no record drops
  // out of both lists.
  if (!pPrf || !InsertActionPrfLine(hwndPage, hmodResource, ulDestinationId, pPrf)) return FALSE;
  WinSendMsg(hwndSource, LM_DELETEITEM, MPFROMSHORT(sIndex), nullptr);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwndPage, ulDestinationId));
  return TRUE;
}

BOOL SetActiveFromList(HWND hwndPage, ULONG ulListId) {
  PActionPrf pPrf = SelectedActionPrf(hwndPage, ulListId);
  if (!pPrf) return FALSE;
  // Any id but the Active list's counts as inactive. The flag follows the list named here, so for
  // a line just moved the destination's id must be passed.
  pPrf->fActive = ulListId == IDC_ACTIVE_LIST ? 1 : 0;
  return TRUE;
}
