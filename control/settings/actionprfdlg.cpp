#include "actionprfdlg.h"

#include <algorithm>
#include <cstring>

#include "actionprflist.h"
#include "actionprfline.h"
#include "actionprfwalk.h"
#include "actionspage.h"
#include "dialogplace.h"
#include "profilelists.h"
#include "resourceids.h"
#include "resourcelib.h"
#include "settingswindow.h"

namespace {

constexpr ULONG kTitleNew = 288, kTitleEdit = 289, kTitleEditPredefined = 290, kTitleCopy = 291;
constexpr ULONG kDuplicateMessage = 810;
constexpr ULONG kNoRoomMessage = 827;
constexpr ULONG kNameSize = 64;
constexpr USHORT kHelpPanel = 130;
constexpr ULONG kProgramIcon = 1;

HWND Item(HWND hwnd, ULONG id) { return WinWindowFromID(hwnd, id); }

SHORT Selection(HWND hwndList) {
  return SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
}

// A stored record may hold a text longer than the dialog takes: the working
// record gets as much of it as it has room for, and the record's cb as is.
void CopyToWork(PActionPrf pWork, const ActionPrf* pPrf) {
  const size_t cch = std::min<size_t>(std::strlen(pPrf->szMessage), ACTIONPRF_MAXTEXT);
  std::memcpy(pWork, pPrf, ACTIONPRF_FIXEDCB + cch);
  pWork->szMessage[cch] = '\0';
}

// Nothing was stored although the user confirmed: say so, under the
// dialog's title.
void TellNoRoom(HWND hwndPage, HMODULE hmodResource, PCSZ pszTitle) {
  CHAR szText[CCH_MESSAGE];
  LoadResText(RESTEXT_MESSAGE, WinQueryAnchorBlock(hwndPage), hmodResource, kNoRoomMessage, szText, sizeof szText);
  WinMessageBox(HWND_DESKTOP, hwndPage, szText, pszTitle, 0, MB_CANCEL | MB_ERROR | MB_MOVEABLE);
}

// Writes the confirmed edit into the edited record: in place when the text
// fits its cb, else as a new record that replaces it on its line. False when
// the list cannot take the new record; the edited one is then left as it was.
bool ApplyEdit(HWND hwndPage, HMODULE hmodResource, ULONG ulListId, PActionPrfList pList, const ActionPrf* pWork,
               PActionPrf pOriginal) {
  const ULONG cchText = static_cast<ULONG>(std::strlen(pWork->szMessage));
  if (pOriginal->fPredefined) {
    // Its text is the system's, whole, even where the dialog showed less of it.
    pOriginal->ulButtonId = pWork->ulButtonId;
    pOriginal->ulAction = pWork->ulAction;
  } else if (pOriginal->cb >= ACTIONPRF_MINCB + cchText) {
    std::memcpy(pOriginal, pWork, ACTIONPRF_FIXEDCB + cchText + 1);
  } else {
    PActionPrf pNew = AppendActionPrf(pList, pWork);
    if (!pNew) return false;
    pOriginal->fDeleted = 1;
    const HWND hwndList = WinWindowFromID(hwndPage, ulListId);
    WinSendMsg(hwndList, LM_SETITEMHANDLE, MPFROMSHORT(Selection(hwndList)), MPFROMP(pNew));
    pOriginal = pNew;
  }
  UpdateActionPrfLine(hwndPage, hmodResource, ulListId, pOriginal);
  return true;
}

// ---- The dialog ---------------------------------------------------------------------------

ActionPrfDlgData* DataOf(HWND hwnd) { return static_cast<ActionPrfDlgData*>(WinQueryWindowPtr(hwnd, QWL_USER)); }

void FillList(HWND hwndList, HAB hab, HMODULE hmodResource, ULONG ulFirst, ULONG ulCount) {
  for (ULONG i = 0; i < ulCount; ++i) {
    CHAR szName[kNameSize];
    LoadResText(RESTEXT_STRING, hab, hmodResource, ulFirst + i, szName, sizeof szName);
    WinSendMsg(hwndList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(szName));
  }
}

void Select(HWND hwndList, ULONG ulIndex) {
  WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(static_cast<SHORT>(ulIndex)), MPFROMSHORT(TRUE));
}

void Init(HWND hwnd, ActionPrfDlgData* data) {
  WinSetWindowPtr(hwnd, QWL_USER, data);
  WinSetWindowText(hwnd, data->szTitle);
  const HWND hwndText = Item(hwnd, IDC_PRF_MESSAGE), hwndButton = Item(hwnd, IDC_PRF_BUTTON),
             hwndAction = Item(hwnd, IDC_PRF_ACTION);
  WinSendMsg(hwndText, EM_SETTEXTLIMIT, MPFROMSHORT(ACTIONPRF_MAXTEXT), nullptr);
  const HAB hab = WinQueryAnchorBlock(hwnd);
  FillList(hwndButton, hab, data->hmodResource, kButtonNameFirst, kButtonIdLast);
  FillList(hwndAction, hab, data->hmodResource, kActionNameFirst, kActionLast + 1);
  const ActionPrf* pWork = data->pWork;
  if (pWork->szMessage[0]) {
    WinSetWindowText(hwndText, pWork->szMessage);
    // A stored value no name stands for is shown as no choice, and kept.
    if (pWork->ulButtonId >= 1 && pWork->ulButtonId <= kButtonIdLast) Select(hwndButton, pWork->ulButtonId - 1);
    if (pWork->ulAction <= kActionLast) Select(hwndAction, pWork->ulAction);
  } else {
    Select(hwndButton, 0);
    Select(hwndAction, 0);
  }
  if (pWork->fPredefined) {
    // The system gives a predefined profile its text; only its button and action are the user's.
    WinEnableWindow(hwndText, FALSE);
    WinSetFocus(HWND_DESKTOP, hwndButton);
  } else {
    WinSetFocus(HWND_DESKTOP, hwndText);
  }
}

// Whether another profile, active or not, has the working text. An edit that
// leaves the text as it was adds no duplicate, whatever the list holds (two
// predefined profiles may well share a text); an edit that changes it cannot
// meet the edited profile's own.
bool IsDuplicate(const ActionPrfDlgData& data) {
  if (!data.pList) return false;
  PCSZ pszText = data.pWork->szMessage;
  if (data.fEdit && data.pOriginal && std::strcmp(data.pOriginal->szMessage, pszText) == 0) return false;
  bool fDuplicate = false;
  WalkActionPrfList(data.pList, [&](const ActionPrf* pPrf, ULONG) {
    if (pPrf->fDeleted) return true;
    fDuplicate = std::strcmp(pPrf->szMessage, pszText) == 0;
    return !fDuplicate;
  });
  return fDuplicate;
}

void TellDuplicate(HWND hwnd, HMODULE hmodResource) {
  CHAR szText[CCH_MESSAGE], szTitle[CCH_MESSAGE];
  WinQueryWindowText(hwnd, sizeof szTitle, szTitle);
  LoadResText(RESTEXT_MESSAGE, WinQueryAnchorBlock(hwnd), hmodResource, kDuplicateMessage, szText, sizeof szText);
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, szText, szTitle, 0, MB_CANCEL | MB_ERROR | MB_MOVEABLE);
}

// OK: true when the working record holds the user's choices and the dialog
// may end; false, after telling why, when the text is another profile's.
bool Accept(HWND hwnd, const ActionPrfDlgData& data) {
  PActionPrf pWork = data.pWork;
  if (!pWork->fPredefined)
    WinQueryWindowText(Item(hwnd, IDC_PRF_MESSAGE), ACTIONPRF_MAXTEXT + 1, pWork->szMessage);
  if (IsDuplicate(data)) {
    TellDuplicate(hwnd, data.hmodResource);
    return false;
  }
  // A list without a choice keeps what the record had.
  const SHORT sButton = Selection(Item(hwnd, IDC_PRF_BUTTON)), sAction = Selection(Item(hwnd, IDC_PRF_ACTION));
  if (sButton >= 0) pWork->ulButtonId = static_cast<ULONG>(sButton) + 1;
  if (sAction >= 0) pWork->ulAction = static_cast<ULONG>(sAction);
  return true;
}

}  // namespace

namespace {

// The creation data of the dialog in mode ulMode on the working record, its
// title not yet loaded.
ActionPrfDlgData DialogData(HWND hwndPage, HMODULE hmodResource, ULONG ulMode, PActionPrfList pList,
                            PActionPrf pWork) {
  const PageData* page = PageDataOf(hwndPage);
  ActionPrfDlgData data{};
  data.ulMode = ulMode;
  data.pList = pList;
  data.pWork = pWork;
  data.hwndSettings = page ? page->hwndSettings : NULLHANDLE;
  data.hmodResource = hmodResource;
  return data;
}

// Runs the dialog and, when the user confirmed, stores the working record
// into the list ulListId: over the edited record, or as a new one.
ULONG RunAndStore(HWND hwndPage, HMODULE hmodResource, ULONG ulListId, ActionPrfDlgData& data, ULONG ulTitle) {
  LoadResText(RESTEXT_STRING, WinQueryAnchorBlock(hwndPage), hmodResource, ulTitle, data.szTitle,
              sizeof data.szTitle);
  const ULONG ulResult = WinDlgBox(HWND_DESKTOP, hwndPage, ActionPrfDlgProc, hmodResource, IDD_ACTIONPRF, &data);
  if (ulResult != IDC_PRF_OK) return ulResult;

  const PActionPrf pWork = data.pWork;
  if (data.fEdit) {
    if (!ApplyEdit(hwndPage, hmodResource, ulListId, data.pList, pWork, data.pOriginal)) {
      TellNoRoom(hwndPage, hmodResource, data.szTitle);
      return DID_ERROR;
    }
    return IDC_PRF_OK;
  }
  if (!pWork->szMessage[0]) return IDC_PRF_OK;  // an empty profile is no profile
  const PActionPrf pNew = AppendActionPrf(data.pList, pWork);
  if (!pNew) {
    TellNoRoom(hwndPage, hmodResource, data.szTitle);
    return DID_ERROR;
  }
  InsertActionPrfLine(hwndPage, hmodResource, ulListId, pNew);
  if (data.ulMode == IDM_NEW && Selection(WinWindowFromID(hwndPage, IDC_DEFINED_LIST)) < 0)
    WinSendMsg(WinWindowFromID(hwndPage, IDC_DEFINED_LIST), LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
  return IDC_PRF_OK;
}

}  // namespace

ULONG EditActionPrf(HWND hwndPage, HMODULE hmodResource, ULONG ulMode, ULONG ulListId, PActionPrfList pList,
                    BOOL fRemove) {
  if (!pList) return DID_ERROR;  // nothing to edit, and nowhere to store
  BYTE abWork[ACTIONPRF_WORKCB];
  const PActionPrf pWork = reinterpret_cast<PActionPrf>(abWork);
  ActionPrfDlgData data = DialogData(hwndPage, hmodResource, ulMode, pList, pWork);
  ULONG ulTitle = kTitleNew;
  if (ulMode == IDM_NEW) {
    std::memset(pWork, 0, ACTIONPRF_MINCB);
  } else {
    const PActionPrf pSelected = SelectedActionPrf(hwndPage, ulListId);
    if (!pSelected) return DID_ERROR;
    CopyToWork(pWork, pSelected);
    if (ulMode == IDM_COPY) {
      ulTitle = kTitleCopy;
      pWork->fPredefined = 0;
    } else {
      ulTitle = pSelected->fPredefined ? kTitleEditPredefined : kTitleEdit;
      data.pOriginal = pSelected;
      data.fEdit = TRUE;
    }
  }
  const HWND hwndList = WinWindowFromID(hwndPage, ulListId);
  if (fRemove) WinSendMsg(hwndList, LM_DELETEITEM, MPFROMSHORT(Selection(hwndList)), nullptr);
  return RunAndStore(hwndPage, hmodResource, ulListId, data, ulTitle);
}

ULONG NewActionPrfFrom(HWND hwndPage, HMODULE hmodResource, PActionPrfList pList, PCSZ pszText, ULONG ulButtonId) {
  if (!pList || !pszText) return DID_ERROR;
  BYTE abWork[ACTIONPRF_WORKCB];
  const PActionPrf pWork = reinterpret_cast<PActionPrf>(abWork);
  std::memset(pWork, 0, ACTIONPRF_MINCB);
  const size_t cch = std::min<size_t>(std::strlen(pszText), ACTIONPRF_MAXTEXT);
  std::memcpy(pWork->szMessage, pszText, cch);
  pWork->szMessage[cch] = '\0';
  pWork->ulButtonId = ulButtonId;
  pWork->ulAction = ACTION_PRESS;
  ActionPrfDlgData data = DialogData(hwndPage, hmodResource, IDM_NEW, pList, pWork);
  return RunAndStore(hwndPage, hmodResource, IDC_DEFINED_LIST, data, kTitleNew);
}

MRESULT EXPENTRY ActionPrfDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ActionPrfDlgData* data = DataOf(hwnd);
  switch (msg) {
    case WM_INITDLG:
      CentreOnOwner(hwnd);
      WinSendMsg(hwnd, WM_SETICON, MPFROMLONG(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kProgramIcon)), nullptr);
      if (ActionPrfDlgData* created = static_cast<ActionPrfDlgData*>(PVOIDFROMMP(mp2))) {
        Init(hwnd, created);
        return MRFROMLONG(TRUE);
      }
      break;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == IDC_PRF_HELP) {
        WinSendMsg(hwnd, WM_HELP, nullptr, nullptr);
        return nullptr;
      }
      if (SHORT1FROMMP(mp1) == IDC_PRF_OK && data && !Accept(hwnd, *data)) return MRFROMLONG(TRUE);
      break;
    case WM_HELP:
      return ShowSettingsHelp(hwnd, data ? data->hwndSettings : NULLHANDLE, kHelpPanel, mp1, mp2);
    case WM_DESTROY:
      if (const HPOINTER hptrIcon = LONGFROMMR(WinSendMsg(hwnd, WM_QUERYICON, nullptr, nullptr))) {
        WinSendMsg(hwnd, WM_SETICON, nullptr, nullptr);
        WinDestroyPointer(hptrIcon);
      }
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
