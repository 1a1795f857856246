#include "sessionpage.h"

#include <iterator>

#include "hookhostcontrol.h"
#include "profiledata.h"
#include "resourceids.h"
#include "resourcelib.h"
#include "settingswindow.h"

namespace {

constexpr ULONG kRefreshTimer = 1;
constexpr ULONG kRefreshInterval = 1000;
constexpr ULONG kStatusPause = 200;
constexpr USHORT kHelpPanel = 128;

// Strings of the status line and the program's pointers of the status icon.
constexpr ULONG kNotActiveText = 0x106, kActivatingText = 0x108, kActiveText = 0x109, kDeactivatingText = 0x10A;
constexpr ULONG kNotActiveIcon = 257, kActivatingIcon = 258, kActiveIcon = 259, kDeactivatingIcon = 260;

// The page's titles, check boxes and status as created (ids 545 to 552),
// and the page's size then; the push buttons below them stay where they are.
constexpr USHORT kFirstPlaced = 545, kLastPlaced = IDC_STATUS_TEXT;
struct PageLayout {
  SWP swpPage;
  SWP aswpControls[kLastPlaced - kFirstPlaced + 1];
};
PageLayout g_layout{};

SessionPrf* SessionOf(const PageData* page) {
  return page && page->pProfileData ? page->pProfileData->pSessionPrf : nullptr;
}

ULONG CurrentState() { return QueryHookHost() == NO_ERROR ? 1 : 0; }

void SetCheck(HWND hwnd, USHORT id, ULONG fChecked) {
  WinSendMsg(WinWindowFromID(hwnd, id), BM_SETCHECK, MPFROMSHORT(fChecked ? 1 : 0), nullptr);
}
bool IsChecked(HWND hwnd, USHORT id) {
  return LONGFROMMR(WinSendMsg(WinWindowFromID(hwnd, id), BM_QUERYCHECK, nullptr, nullptr)) != 0;
}

void InitControls(HWND hwnd, PageData* page) {
  ULONG ulState = 0;
  UpdateSessionStatus(hwnd, page->hmodResource, &ulState);
  if (SessionPrf* session = SessionOf(page)) {
    session->fActivated = ulState;
    if (session->fInitDefaults) {
      session->fInitDefaults = 0;
      session->fSeparateProcess = 1;
      session->fUnloadOnDeactivation = 1;
    }
    SetCheck(hwnd, IDC_SEPARATE_PROCESS, session->fSeparateProcess);
    SetCheck(hwnd, IDC_UNLOAD_ON_DEACTIVATION, session->fUnloadOnDeactivation);
  }
  UpdateSessionStatus(hwnd, page->hmodResource, nullptr);
}

// The check box 548 was clicked (or Undo or Default acted as if it were).
void ActivateOrDeactivate(HWND hwnd, PageData* page) {
  APIRET rc;
  if (IsChecked(hwnd, IDC_ACTIVATE)) {
    ShowSessionStatus(hwnd, page->hmodResource, kActivatingText, kActivatingIcon);
    rc = LoadHookHost(page->pProfileData);
  } else {
    ShowSessionStatus(hwnd, page->hmodResource, kDeactivatingText, kDeactivatingIcon);
    rc = UnloadHookHost();
  }
  if (rc == NO_ERROR) {
    UpdateSessionStatus(hwnd, page->hmodResource, &page->ulPageState);
  } else {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    UpdateSessionStatus(hwnd, page->hmodResource, nullptr);
  }
  WinSendMsg(hwnd, WMU_APPLY, nullptr, nullptr);
}

// Clicks the check box in the program's stead: its WM_CONTROL comes as the
// user's would.
void ActAsClicked(HWND hwnd, ULONG fChecked) {
  SetCheck(hwnd, IDC_ACTIVATE, fChecked);
  WinSendMsg(hwnd, WM_CONTROL, MPFROM2SHORT(IDC_ACTIVATE, 0), MPFROMHWND(WinWindowFromID(hwnd, IDC_ACTIVATE)));
}

void Command(HWND hwnd, PageData* page, USHORT usCommand) {
  switch (usCommand) {
    case IDC_SESSION_UNDO: {
      // Back to the state the settings file holds, as the previous run left it.
      if (!page->pProfileData || !SessionOf(page)) return;
      LoadProfileData(WinQueryAnchorBlock(hwnd), page->pProfileData, PD_SESSIONPRF);
      const SessionPrf* session = SessionOf(page);
      if (session && (session->fActivated != 0) != IsChecked(hwnd, IDC_ACTIVATE)) ActAsClicked(hwnd, session->fActivated);
      return;
    }
    case IDC_SESSION_DEFAULT:
      if (!IsChecked(hwnd, IDC_ACTIVATE)) ActAsClicked(hwnd, TRUE);
      return;
    case IDC_SESSION_HELP:
      WinSendMsg(hwnd, WM_HELP, nullptr, nullptr);
      return;
    default:
      return;
  }
}

void RecordLayout(HWND hwnd) {
  WinQueryWindowPos(hwnd, &g_layout.swpPage);
  for (USHORT id = kFirstPlaced; id <= kLastPlaced; ++id)
    WinQueryWindowPos(WinWindowFromID(hwnd, id), &g_layout.aswpControls[id - kFirstPlaced]);
}

// A page larger than it was made (the window maximised) keeps its titles,
// check boxes and status as far from its top as they were, centred across
// it; its push buttons stay at its bottom left, as the Actions page's do.
void Relayout(HWND hwnd) {
  const SWP& created = g_layout.swpPage;
  if (created.cx == 0 && created.cy == 0) return;
  SWP swpPage;
  WinQueryWindowPos(hwnd, &swpPage);
  SWP aswp[std::size(g_layout.aswpControls)];
  for (size_t i = 0; i < std::size(aswp); ++i) {
    const SWP& was = g_layout.aswpControls[i];
    aswp[i] = SWP{SWP_MOVE, 0, 0, was.y + swpPage.cy - created.cy, was.x + (swpPage.cx - created.cx) / 2,
                  NULLHANDLE, WinWindowFromID(hwnd, static_cast<USHORT>(kFirstPlaced + i)), 0, 0};
  }
  WinSetMultWindowPos(WinQueryAnchorBlock(hwnd), aswp, std::size(aswp));
}

// The page goes: the state saved with the settings is the hook host's as it
// is now, whatever changed it since the last refresh; the status icon goes
// with the page.
void Destroy(HWND hwnd, PageData* page) {
  if (SessionPrf* session = SessionOf(page)) session->fActivated = CurrentState();
  const HWND hwndIcon = WinWindowFromID(hwnd, IDC_STATUS_ICON);
  if (HPOINTER hptr = LONGFROMMR(WinSendMsg(hwndIcon, SM_QUERYHANDLE, nullptr, nullptr))) {
    WinSendMsg(hwndIcon, SM_SETHANDLE, MPFROMLONG(0), nullptr);
    WinDestroyPointer(hptr);
  }
}

}  // namespace

void ShowSessionStatus(HWND hwndPage, HMODULE hmodResource, ULONG ulStringId, ULONG ulPointerId) {
  const HWND hwndIcon = WinWindowFromID(hwndPage, IDC_STATUS_ICON);
  if (HPOINTER hptrOld = LONGFROMMR(WinSendMsg(hwndIcon, SM_QUERYHANDLE, nullptr, nullptr)))
    WinDestroyPointer(hptrOld);
  const HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, ulPointerId);
  WinSendMsg(hwndIcon, SM_SETHANDLE, MPFROMLONG(hptr), nullptr);
  CHAR szText[64];
  LoadResText(RESTEXT_STRING, WinQueryAnchorBlock(hwndPage), hmodResource, ulStringId, szText, sizeof szText);
  WinSetWindowText(WinWindowFromID(hwndPage, IDC_STATUS_TEXT), szText);
  // A passing state such as "being activated" stays in view at least this
  // long; a page not in view (being created, or behind the other page) has
  // nothing to keep in view and does not wait.
  if (!WinIsWindowShowing(hwndPage)) return;
  WinUpdateWindow(hwndPage);
  DosSleep(kStatusPause);
}

void UpdateSessionStatus(HWND hwndPage, HMODULE hmodResource, PULONG pulState) {
  const ULONG ulState = CurrentState();
  if (!pulState || *pulState != ulState) {
    if (ulState)
      ShowSessionStatus(hwndPage, hmodResource, kActiveText, kActiveIcon);
    else
      ShowSessionStatus(hwndPage, hmodResource, kNotActiveText, kNotActiveIcon);
    SetCheck(hwndPage, IDC_ACTIVATE, ulState);
  }
  if (pulState) *pulState = ulState;
}

MRESULT EXPENTRY SessionPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PageData* page = PageDataOf(hwnd);
  switch (msg) {
    case WM_INITDLG:
      if (PageData* created = static_cast<PageData*>(PVOIDFROMMP(mp2))) {
        WinSetWindowPtr(hwnd, QWL_USER, created);
        RecordLayout(hwnd);
        WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRefreshTimer, kRefreshInterval);
        WinSendMsg(hwnd, WMU_INITCONTROLS, nullptr, nullptr);
      }
      break;
    case WMU_INITCONTROLS:
      if (page) InitControls(hwnd, page);
      break;
    case WMU_APPLY:
      if (SessionPrf* session = SessionOf(page)) UpdateSessionStatus(hwnd, page->hmodResource, &session->fActivated);
      return MRFROMLONG(TRUE);
    case WMU_QUERYACTIVE: {
      const SessionPrf* session = SessionOf(page);
      return MRFROMLONG(session ? session->fActivated : 0);
    }
    case WM_TIMER:
      // The refresh sees changes made elsewhere (a command-line /Unload) and
      // records them too, so that what the page answers and what is saved
      // follow the hook host.
      if (page && SHORT1FROMMP(mp1) == kRefreshTimer) {
        UpdateSessionStatus(hwnd, page->hmodResource, &page->ulPageState);
        if (SessionPrf* session = SessionOf(page)) session->fActivated = page->ulPageState;
      }
      break;
    case WM_COMMAND:
      // Every command is the page's: Enter and Escape never dismiss it.
      if (page) Command(hwnd, page, SHORT1FROMMP(mp1));
      return MRFROMLONG(TRUE);
    case WM_CONTROL:
      if (page && SHORT1FROMMP(mp1) == IDC_ACTIVATE) ActivateOrDeactivate(hwnd, page);
      break;
    case WM_HELP:
      return ShowSettingsHelp(hwnd, page ? page->hwndSettings : NULLHANDLE, kHelpPanel, mp1, mp2);
    case WM_WINDOWPOSCHANGED:
      if (page) Relayout(hwnd);
      break;
    case WM_DESTROY:
      if (page) Destroy(hwnd, page);
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
