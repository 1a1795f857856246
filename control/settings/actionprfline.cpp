/*
 * Turns an action profile into the text of one list line, and inserts that line into a list or
 * writes it over the selected one. BuildActionPrfLine composes the text in the caller's buffer
 * through bounded appends; both list functions call it first and send the result to the list. An
 * inserted line carries the record's address, so the record must stay in place while the handle is
 * in use.
 */
#include "actionprfline.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "resourceids.h"
#include "resourcelib.h"

namespace {

constexpr ULONG kNameSize = 64;
constexpr CHAR kPredefinedMark = 0x10;

// Appends text to the line, cut to leave room for cchKeep more characters
// and the NUL.
void Append(PSZ pszLine, ULONG& cch, std::string_view text, ULONG cchKeep) {
  // The subtraction is unsigned, so cchKeep must stay below kActionPrfLineSize; two names of at
  // most 63 characters and three separators make it 129 at most.
  const ULONG room = kActionPrfLineSize - 1 - cchKeep;
  const ULONG n = cch >= room ? 0 : std::min<ULONG>(static_cast<ULONG>(text.size()), room - cch);
  std::memcpy(pszLine + cch, text.data(), n);
  cch += n;
  pszLine[cch] = '\0';
}

// The name of a button or an action; a stored value that no name stands for
// shows as its number, never as some other string of the library.
void LoadName(HAB hab, HMODULE hmodResource, ULONG ulValue, ULONG ulFirstValue, ULONG ulLastValue, ULONG ulFirstName,
              PSZ pszName) {
  // Button id 3 loads string 320 + 3 - 1 = 322 and action 0 loads string 336; button id 0 or 12
  // shows as digits.
  if (ulValue < ulFirstValue || ulValue > ulLastValue)
    std::snprintf(pszName, kNameSize, "%lu", static_cast<unsigned long>(ulValue));
  else
    LoadResText(RESTEXT_STRING, hab, hmodResource, ulFirstName + ulValue - ulFirstValue, pszName, kNameSize);
}

}  // namespace

void BuildActionPrfLine(HAB hab, HMODULE hmodResource, const ActionPrf* pPrf, PSZ pszLine) {
  CHAR szLabel[kNameSize] = "", szButton[kNameSize], szAction[kNameSize];
  LoadName(hab, hmodResource, pPrf->ulButtonId, 1, kButtonIdLast, kButtonNameFirst, szButton);
  LoadName(hab, hmodResource, pPrf->ulAction, 0, kActionLast, kActionNameFirst, szAction);
  if (pPrf->fPredefined)
    LoadResText(RESTEXT_STRING, hab, hmodResource, pPrf->ulPredefinedId, szLabel, sizeof szLabel);
  const std::string_view sep(&kActionPrfLineSeparator, 1);
  // What follows the message text is kept whole: the two names and the three separators.
  const ULONG cchTail = static_cast<ULONG>(std::strlen(szButton) + std::strlen(szAction) + 3);
  // With names of 2 and 6 characters cchTail is 11: mark, label and message share 1888 characters,
  // and the tail then ends at 1899, with the NUL in the last byte.
  ULONG cch = 0;
  pszLine[0] = '\0';
  if (pPrf->fPredefined) {
    Append(pszLine, cch, std::string_view(&kPredefinedMark, 1), cchTail);
    Append(pszLine, cch, szLabel, cchTail);
    Append(pszLine, cch, ": ", cchTail);
  }
  Append(pszLine, cch, pPrf->szMessage, cchTail);
  for (std::string_view part : {sep, std::string_view(szButton), sep, std::string_view(szAction), sep})
    Append(pszLine, cch, part, 0);
}

BOOL InsertActionPrfLine(HWND hwndPage, HMODULE hmodResource, ULONG ulListId, ActionPrf* pPrf) {
  if (!pPrf) return FALSE;
  CHAR szLine[kActionPrfLineSize];
  BuildActionPrfLine(WinQueryAnchorBlock(hwndPage), hmodResource, pPrf, szLine);
  const HWND hwndList = WinWindowFromID(hwndPage, ulListId);
  // The cast to a signed SHORT lets the list's negative error results be told from an index.
  const SHORT sIndex = static_cast<SHORT>(
      SHORT1FROMMR(WinSendMsg(hwndList, LM_INSERTITEM, MPFROM2SHORT(LIT_SORTASCENDING, 0), MPFROMP(szLine))));
  if (sIndex < 0) return FALSE;
  // The handle is set before the selection, so that whoever reacts to the selection finds the
  // record.
  WinSendMsg(hwndList, LM_SETITEMHANDLE, MPFROMSHORT(sIndex), MPFROMP(pPrf));
  WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(sIndex), MPFROMSHORT(TRUE));
  return TRUE;
}

BOOL UpdateActionPrfLine(HWND hwndPage, HMODULE hmodResource, ULONG ulListId, const ActionPrf* pPrf) {
  if (!pPrf) return FALSE;
  CHAR szLine[kActionPrfLineSize];
  BuildActionPrfLine(WinQueryAnchorBlock(hwndPage), hmodResource, pPrf, szLine);
  const HWND hwndList = WinWindowFromID(hwndPage, ulListId);
  const MRESULT sel = WinSendMsg(hwndList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr);
  WinSendMsg(hwndList, LM_SETITEMTEXT, MPFROMSHORT(SHORT1FROMMR(sel)), MPFROMP(szLine));
  return TRUE;
}
