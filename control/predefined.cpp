#include "predefined.h"

#include <cstring>

#include "actionprflist.h"
#include "actionprfwalk.h"

namespace {

#pragma pack(push, 1)
struct PredefinedPrf {
  ULONG ulStringId;  // 0 ends the table
  CHAR szModule[9];
  ULONG ulButtonId;
  ULONG ulAction;
  ULONG fActive;
  ULONG ulPredefinedId;
};
#pragma pack(pop)
static_assert(sizeof(PredefinedPrf) == 29);

// The libraries PMSHAPI and PMMERGE are alternative sources of the same
// text: each that carries it gives a profile of its own.
constexpr PredefinedPrf PredefinedPrfTable[] = {
    {60001, "PMVIOP", 6, ACTION_PRESS, 1, 0x800},
    {20, "PMSHAPI", 6, ACTION_PRESS, 1, 0x801},
    {20, "PMMERGE", 6, ACTION_PRESS, 1, 0x801},
    {1006, "PMWPMRI", 2, ACTION_DEFAULT, 0, 0x802},
    {0, "", 0, 0, 0, 0},
};

constexpr ULONG kCreateTextCb = 256;   // at most 255 characters when a list is built
constexpr ULONG kRefreshTextCb = 950;  // at most 949 characters when texts are refreshed

// What the system's libraries say of a predefined profile's text.
enum class PredefinedText {
  kFound,     // a library has it
  kLacking,   // every library it may come from loaded without it, or none is known: the profile is gone
  kUnknown,   // a library could not be loaded: it says nothing about the text, the profile stays
};

// The entry's string from its library into pszText, and its length.
PredefinedText LoadPredefinedText(HAB hab, const PredefinedPrf& entry, PSZ pszText, ULONG cbText, ULONG* pcch) {
  HMODULE hmod = WinLoadLibrary(hab, entry.szModule);
  if (!hmod) return PredefinedText::kUnknown;
  const LONG cch = WinLoadString(hab, hmod, entry.ulStringId, static_cast<LONG>(cbText), pszText);
  WinDeleteLibrary(hab, hmod);
  if (cch <= 0) return PredefinedText::kLacking;
  *pcch = static_cast<ULONG>(cch);
  return PredefinedText::kFound;
}

// The text of the predefined profile ulPredefinedId from the first library
// of the table that has it.
PredefinedText FindPredefinedText(HAB hab, ULONG ulPredefinedId, PSZ pszText, ULONG cbText, ULONG* pcch) {
  PredefinedText result = PredefinedText::kLacking;
  for (const PredefinedPrf* pEntry = PredefinedPrfTable; pEntry->ulStringId; ++pEntry) {
    if (pEntry->ulPredefinedId != ulPredefinedId) continue;
    const PredefinedText text = LoadPredefinedText(hab, *pEntry, pszText, cbText, pcch);
    if (text == PredefinedText::kFound) return text;
    if (text == PredefinedText::kUnknown) result = text;
  }
  return result;
}

// Makes the record at ulOffset longer by cchText and writes the text into it,
// moving everything behind it up. False when the list cannot grow.
bool InsertText(PActionPrfList pList, ULONG ulOffset, const char* pszText, ULONG cchText) {
  const ULONG cbUsed = QueryActionPrfListSize(pList);
  const ULONG cbNeeded = cbUsed + cchText;
  if (cbNeeded > ACTIONPRFLIST_MAXCB) return false;
  if (cbNeeded > pList->cbCommitted) {
    const ULONG cbTo = (cbNeeded + ACTIONPRFLIST_PAGECB - 1) / ACTIONPRFLIST_PAGECB * ACTIONPRFLIST_PAGECB;
    BYTE* pbFrom = reinterpret_cast<BYTE*>(pList) + pList->cbCommitted;
    if (DosSetMem(pbFrom, cbTo - pList->cbCommitted, PAG_DEFAULT | PAG_COMMIT) != NO_ERROR) return false;
    pList->cbCommitted = cbTo;
  }
  BYTE* pbList = reinterpret_cast<BYTE*>(pList);
  PActionPrf pPrf = reinterpret_cast<PActionPrf>(pbList + ulOffset);
  const ULONG ulBehind = ulOffset + pPrf->cb;
  std::memmove(pbList + ulBehind + cchText, pbList + ulBehind, cbUsed - ulBehind);
  std::memcpy(pPrf->szMessage, pszText, cchText + 1);
  pPrf->cb += cchText;
  return true;
}

}  // namespace

APIRET CreatePredefinedActionPrfs(HAB hab, ProfileData* pData) {
  APIRET rc = ResetActionPrfList(&pData->pActionPrfList, ACTIONPRFLIST_PAGECB);
  if (rc != NO_ERROR) return rc;
  for (const PredefinedPrf* pEntry = PredefinedPrfTable; pEntry->ulStringId; ++pEntry) {
    BYTE abTemplate[ACTIONPRF_FIXEDCB + kCreateTextCb] = {};
    PActionPrf pTemplate = reinterpret_cast<PActionPrf>(abTemplate);
    HMODULE hmod = WinLoadLibrary(hab, pEntry->szModule);
    if (!hmod) continue;  // a system without this library
    const LONG cch = WinLoadString(hab, hmod, pEntry->ulStringId, kCreateTextCb, pTemplate->szMessage);
    // The string's error, read before the library's release can replace it.
    const ERRORID error = cch > 0 ? 0 : WinGetLastError(hab);
    WinDeleteLibrary(hab, hmod);
    if (cch <= 0) {
      rc = ERRORIDERROR(error);
      continue;
    }
    pTemplate->ulButtonId = pEntry->ulButtonId;
    pTemplate->ulAction = pEntry->ulAction;
    pTemplate->fActive = pEntry->fActive;
    pTemplate->ulPredefinedId = pEntry->ulPredefinedId;
    pTemplate->fDeleted = 0;
    pTemplate->fPredefined = 1;
    AppendActionPrf(pData->pActionPrfList, pTemplate);
  }
  return rc;
}

void RefreshPredefinedTexts(HAB hab, PActionPrfList pList) {
  if (!pList) return;
  // The list grows while it is walked, so the walk goes by offsets and
  // checks every record it reaches as the safe walk does.
  BYTE* pbList = reinterpret_cast<BYTE*>(pList);
  ULONG ulOffset = sizeof(ActionPrfList);
  for (ULONG i = 0; i < pList->ulCount && IsWholeActionPrf(pbList, ulOffset, ActionPrfListBound(pList)); ++i) {
    PActionPrf pPrf = reinterpret_cast<PActionPrf>(pbList + ulOffset);
    if (pPrf->fPredefined) {
      CHAR szText[kRefreshTextCb];
      ULONG cchText = 0;
      // A library missing for a while must not cost the user the profile:
      // it stays without a text, which answers no box, and is stored again.
      switch (FindPredefinedText(hab, pPrf->ulPredefinedId, szText, sizeof szText, &cchText)) {
        case PredefinedText::kFound: InsertText(pList, ulOffset, szText, cchText); break;
        case PredefinedText::kLacking: pPrf->fDeleted = 1; break;
        case PredefinedText::kUnknown: break;
      }
    }
    ulOffset += pPrf->cb;
  }
}
