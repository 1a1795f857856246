#include "profilelists.h"

#include <algorithm>
#include <cstring>

#include "actionprfline.h"
#include "actionspage.h"
#include "draglist.h"
#include "mclb.h"
#include "resourceids.h"
#include "resourcelib.h"

namespace {

constexpr ULONG kTitleSize = 128;
constexpr ULONG kFirstColumnTitle = 305;  // then the button's and the action's
constexpr ULONG kColumns = 3;
// The users cannot resize the columns; the message text gets the most room.
constexpr ULONG kListStyle = WS_VISIBLE | WS_TABSTOP | MCLS_NOSEPARATORS | LS_HORZSCROLL;
constexpr ULONG kDeleteTitle = 292;
constexpr ULONG kDeleteQuestionHead = 808, kDeleteQuestionTail = 809;
constexpr ULONG kQuestionSize = 1900;

SHORT Selection(HWND hwndList) {
  return SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
}

// The delete question: the profile's text between the two halves of the
// message, each part cut to what is left of the buffer.
void BuildDeleteQuestion(HAB hab, HMODULE hmodResource, const ActionPrf* pPrf, PSZ pszText) {
  LoadResText(RESTEXT_MESSAGE, hab, hmodResource, kDeleteQuestionHead, pszText, kQuestionSize);
  ULONG cch = static_cast<ULONG>(std::strlen(pszText));
  const ULONG cchMessage = std::min<ULONG>(static_cast<ULONG>(std::strlen(pPrf->szMessage)), kQuestionSize - 1 - cch);
  std::memcpy(pszText + cch, pPrf->szMessage, cchMessage);
  cch += cchMessage;
  pszText[cch] = '\0';
  LoadResText(RESTEXT_MESSAGE, hab, hmodResource, kDeleteQuestionTail, pszText + cch, kQuestionSize - cch);
}

bool ConfirmDelete(HWND hwndPage, HMODULE hmodResource, const ActionPrf* pPrf) {
  const HAB hab = WinQueryAnchorBlock(hwndPage);
  CHAR szText[kQuestionSize], szTitle[kTitleSize];
  BuildDeleteQuestion(hab, hmodResource, pPrf, szText);
  LoadResText(RESTEXT_STRING, hab, hmodResource, kDeleteTitle, szTitle, sizeof szTitle);
  return WinMessageBox(HWND_DESKTOP, hwndPage, szText, szTitle, 0,
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_HELP | MB_MOVEABLE) == MBID_YES;
}

}  // namespace

BOOL CreateProfileListBox(HWND hwndPage, HMODULE hmodResource, ULONG ulListId) {
  const HWND hwndPlaceholder = WinWindowFromID(hwndPage, ulListId);
  if (!hwndPlaceholder) return FALSE;
  SWP swp;
  WinQueryWindowPos(hwndPlaceholder, &swp);
  CHAR szTitles[kColumns * (kTitleSize + 1)] = "";
  ULONG cch = 0;
  for (ULONG i = 0; i < kColumns; ++i) {
    LoadResText(RESTEXT_STRING, WinQueryAnchorBlock(hwndPage), hmodResource, kFirstColumnTitle + i, szTitles + cch,
                kTitleSize);
    cch += static_cast<ULONG>(std::strlen(szTitles + cch));
    szTitles[cch++] = kActionPrfLineSeparator;
    szTitles[cch] = '\0';
  }
  LONG alWidths[kColumns] = {11, 3, 6};
  MCLBCDATA cdata{};
  cdata.cb = sizeof cdata;
  cdata.pszTitles = szTitles;
  std::strcpy(cdata.szTitleFont, "8.Helv");
  std::strcpy(cdata.szListFont, "8.Helv");
  cdata.plWidths = alWidths;
  cdata.usColumns = kColumns;
  cdata.chSeparator = kActionPrfLineSeparator;
  WinDestroyWindow(hwndPlaceholder);
  const HWND hwndList = MclbCreate(hwndPage, hwndPage, kListStyle, swp.x, swp.y, swp.cx, swp.cy, HWND_TOP,
                                   static_cast<USHORT>(ulListId), &cdata);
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
  if (!pPrf || !InsertActionPrfLine(hwndPage, hmodResource, ulDestinationId, pPrf)) return FALSE;
  WinSendMsg(hwndSource, LM_DELETEITEM, MPFROMSHORT(sIndex), nullptr);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwndPage, ulDestinationId));
  return TRUE;
}

BOOL SetActiveFromList(HWND hwndPage, ULONG ulListId) {
  PActionPrf pPrf = SelectedActionPrf(hwndPage, ulListId);
  if (!pPrf) return FALSE;
  pPrf->fActive = ulListId == IDC_ACTIVE_LIST ? 1 : 0;
  return TRUE;
}
