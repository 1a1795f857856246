#include "settingswindow.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "actionprflist.h"
#include "actionspage.h"
#include "journalpage.h"
#include "programstate.h"
#include "resourceids.h"
#include "resourcelib.h"
#include "sessionpage.h"

namespace {

constexpr ULONG kSettingsFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                                      FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON;
constexpr ULONG kProgramIconId = 1;
constexpr ULONG kNotebookStyle = WS_VISIBLE | BKS_BACKPAGESBR | BKS_MAJORTABRIGHT | BKS_SQUARETABS | BKS_SOLIDBIND;
constexpr USHORT kMajorTabCx = 102, kMajorTabCy = 28, kPageButtonSize = 21;
constexpr ULONG kSessionTabText = 0xFF0, kActionsTabText = 0xFF1, kJournalTabText = 0xFF2;
constexpr ULONG kHelpTitleMessage = 0x313, kNoHelpMessage = 0x331;
constexpr ULONG kHelpErrorTitleMessage = 0x310, kHelpErrorMessage = 0x332;
constexpr ULONG kHelpTableId = 2048;  // the program's own resource
constexpr USHORT kKeysHelpPanel = 2049;
constexpr char kHelpWindowTitle[] = "Moltrax! V2.0";

PFNWP g_pfnFrameProc = nullptr;  // the standard frame procedure under the subclass
SWP g_swpLastNormal{};           // the window's last normal position
bool g_fOwnHelp = false;         // a page or dialog is giving its own help

// The windows of the settings window, destroyed on every way out: the pages
// before the frame, so that the frame's own end comes last.
struct SettingsWindows {
  ~SettingsWindows() {
    for (HWND hwnd : {hwndSessionPage, hwndActionsPage, hwndJournalPage})
      if (hwnd) WinDestroyWindow(hwnd);
    if (hwndHelp) WinDestroyHelpInstance(hwndHelp);
    if (hwndFrame) WinDestroyWindow(hwndFrame);
  }
  HWND hwndFrame = NULLHANDLE;
  HWND hwndSessionPage = NULLHANDLE;
  HWND hwndActionsPage = NULLHANDLE;
  HWND hwndJournalPage = NULLHANDLE;
  HWND hwndHelp = NULLHANDLE;
};

// A dialog held while it is read, destroyed on every way out.
class TemplateDialog {
 public:
  explicit TemplateDialog(HWND hwnd) : hwnd_(hwnd) {}
  ~TemplateDialog() {
    if (hwnd_) WinDestroyWindow(hwnd_);
  }
  TemplateDialog(const TemplateDialog&) = delete;
  TemplateDialog& operator=(const TemplateDialog&) = delete;
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_;
};

SettingsWndData* WndDataOf(HWND hwnd) { return static_cast<SettingsWndData*>(WinQueryWindowPtr(hwnd, QWL_USER)); }

// Keeps the frame's position when it is a normal one.
void RecordNormalPos(HWND hwnd) {
  SWP swp;
  if (WinQueryWindowPos(hwnd, &swp) && !(swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE))) g_swpLastNormal = swp;
}

// A stored position is used only when it is sane: positive sizes that do
// not overflow, and the title bar's height of its top row on the screen,
// at least as wide as it is high.
bool UsablePos(const SWP& swp) {
  if (swp.cx <= 0 || swp.cy <= 0) return false;
  const long long right = static_cast<long long>(swp.x) + swp.cx, top = static_cast<long long>(swp.y) + swp.cy;
  if (right > 0x7FFFFFFF || top > 0x7FFFFFFF) return false;
  const long long title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  const long long cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const long long cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  const long long shownWidth = std::min(right, cxScreen) - std::max<long long>(swp.x, 0);
  return top <= cyScreen && top - title >= 0 && shownWidth >= title;
}

void PlaceAndShow(HWND hwndFrame, const SWP& stored, LONG cxMin, LONG cyMin) {
  if (UsablePos(stored)) {
    WinSetWindowPos(hwndFrame, NULLHANDLE, stored.x, stored.y, stored.cx, stored.cy, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    return;
  }
  const LONG x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - cxMin) / 2;
  const LONG y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - cyMin) / 2;
  WinSetWindowPos(hwndFrame, NULLHANDLE, x, y, cxMin, cyMin, SWP_SIZE | SWP_MOVE | SWP_SHOW);
}

// While a page or dialog gives its own help, the help request that its
// default processing makes comes back to the frame: as HM_ERROR from a page
// (the settings frame itself has no entry in the help table), as
// HM_HELPSUBITEM_NOT_FOUND from a dialog of the table. The window has its
// panel already, so the frame neither hands the request back to it nor lets
// extended help follow.
class OwnHelp {
 public:
  OwnHelp() : outer_(std::exchange(g_fOwnHelp, true)) {}
  ~OwnHelp() { g_fOwnHelp = outer_; }
  OwnHelp(const OwnHelp&) = delete;
  OwnHelp& operator=(const OwnHelp&) = delete;
  // Whether this help comes inside a window's own help already.
  bool nested() const { return outer_; }

 private:
  bool outer_;
};

HWND PageWindow(HWND hwndBook, ULONG ulPageId) {
  return HWNDFROMMP(WinSendMsg(hwndBook, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(ulPageId), nullptr));
}

ULONG TopPageId(HWND hwndBook) {
  return LONGFROMMR(WinSendMsg(hwndBook, BKM_QUERYPAGEID, nullptr, MPFROM2SHORT(BKA_TOP, BKA_MAJOR)));
}

// A help request that the help table could not place is the page's: the one
// last turned to, or before the first turn the one on top.
void HelpForCurrentPage(HWND hwnd, const SettingsWndData& data) {
  const OwnHelp ownHelp;
  if (ownHelp.nested()) return;
  const HWND hwndBook = WinWindowFromID(hwnd, FID_CLIENT);
  const ULONG ulPageId = data.ulCurrentPageId ? data.ulCurrentPageId : TopPageId(hwndBook);
  WinSendMsg(PageWindow(hwndBook, ulPageId), WM_HELP, MPFROMSHORT(0), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

void ShowHelpError(HWND hwnd, const SettingsWndData& data, ULONG ulError) {
  const HAB hab = WinQueryAnchorBlock(hwnd);
  CHAR szTitle[CCH_MESSAGE], szText[CCH_MESSAGE];
  LoadResText(RESTEXT_MESSAGE, hab, data.hmodResource, kHelpErrorTitleMessage, szTitle, sizeof szTitle);
  LoadResText(RESTEXT_MESSAGE, hab, data.hmodResource, kHelpErrorMessage, szText, sizeof szText);
  CHAR szCode[32];
  std::snprintf(szCode, sizeof szCode, "\rrc=%u/0x%04X", static_cast<unsigned>(ulError),
                static_cast<unsigned>(ulError));
  ShowResultMessage(NO_ERROR, szTitle, (std::string(szText) + szCode).c_str());
}

void HelpError(HWND hwnd, MPARAM mp1) {
  const SettingsWndData* data = WndDataOf(hwnd);
  if (!data) return;
  switch (SHORT1FROMMP(mp1)) {
    case HMERR_HELPITEM_NOT_FOUND:
      HelpForCurrentPage(hwnd, *data);
      return;
    case HMERR_PANEL_NOT_FOUND:  // the help window says nothing, and nothing asks again
      return;
    default:
      ShowHelpError(hwnd, *data, LONGFROMMP(mp1));
      return;
  }
}

MRESULT PageSelectedPending(HWND hwnd, PAGESELECTNOTIFY* psn) {
  if (!psn) return nullptr;
  const HWND hwndPage =
      HWNDFROMMP(WinSendMsg(psn->hwndBook, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(psn->ulPageIdCur), nullptr));
  if (LONGFROMMR(WinSendMsg(hwndPage, WMU_APPLY, nullptr, nullptr))) {
    if (SettingsWndData* data = WndDataOf(hwnd)) data->ulCurrentPageId = psn->ulPageIdNew;
  } else {
    psn->ulPageIdNew = 0;
  }
  return nullptr;
}

}  // namespace

PageData* PageDataOf(HWND hwndPage) { return static_cast<PageData*>(WinQueryWindowPtr(hwndPage, QWL_USER)); }

const SWP& LastNormalSettingsPos() { return g_swpLastNormal; }

HWND InitSettingsHelp(HAB hab, HWND hwndFrame, HMODULE hmodHelpTable, ULONG ulHelpTableId, PCSZ pszTitle,
                      PCSZ pszLibrary) {
  HELPINIT init{};
  init.cb = HELPINIT_CB_PM;
  init.phtHelpTable = reinterpret_cast<PHELPTABLE>(std::uintptr_t{0xFFFF0000u | ulHelpTableId});
  init.hmodHelpTableModule = hmodHelpTable;
  init.pszHelpWindowTitle = const_cast<PSZ>(pszTitle);
  init.pszHelpLibraryName = const_cast<PSZ>(pszLibrary);
  HWND hwndHelp = WinCreateHelpInstance(hab, &init);
  // An instance counts only with a clean return code in the record.
  if (hwndHelp && (init.ulReturnCode != 0 || !WinAssociateHelpInstance(hwndHelp, hwndFrame))) {
    WinDestroyHelpInstance(hwndHelp);
    hwndHelp = NULLHANDLE;
  }
  return hwndHelp;
}

MRESULT ShowSettingsHelp(HWND hwnd, HWND hwndSettings, USHORT usPanelId, MPARAM mp1, MPARAM mp2) {
  const OwnHelp ownHelp;
  if (hwndSettings)
    WinSendMsg(WinQueryHelpInstance(hwndSettings), HM_DISPLAY_HELP, MPFROMSHORT(usPanelId),
               MPFROMSHORT(HM_RESOURCEID));
  return WinDefDlgProc(hwnd, WM_HELP, mp1, mp2);
}

MRESULT EXPENTRY SettingsFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WMU_SETWNDDATA:
      WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp1));
      break;
    case WMU_CLOSE:
      WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
      break;
    case WM_ADJUSTFRAMEPOS:
      RecordNormalPos(hwnd);
      break;
    case WM_QUERYTRACKINFO: {
      SettingsWndData* data = WndDataOf(hwnd);
      if (!data || (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED)) break;
      MRESULT result = g_pfnFrameProc(hwnd, msg, mp1, mp2);
      static_cast<TRACKINFO*>(mp2)->ptlMinTrackSize = POINTL{data->cxMin, data->cyMin};
      return result;
    }
    case WM_CONTROL:
      if (SHORT2FROMMP(mp1) == BKN_PAGESELECTEDPENDING) PageSelectedPending(hwnd, static_cast<PAGESELECTNOTIFY*>(mp2));
      break;
    case WM_HELP: {
      // The help is the top page's; the frame's own default processing asks
      // the help manager too, which comes back as HM_ERROR while the page
      // help lasts.
      const OwnHelp ownHelp;
      if (!ownHelp.nested()) {
        const HWND hwndBook = WinWindowFromID(hwnd, FID_CLIENT);
        WinSendMsg(PageWindow(hwndBook, TopPageId(hwndBook)), WM_HELP, mp1, mp2);
      }
      return g_pfnFrameProc(hwnd, msg, mp1, mp2);
    }
    case HM_HELPSUBITEM_NOT_FOUND:
      // The window's extended help, unless the window gave its own.
      return MRFROMLONG(g_fOwnHelp);
    case HM_QUERY_KEYS_HELP:
      return MRFROMSHORT(kKeysHelpPanel);
    case HM_ERROR:
      HelpError(hwnd, mp1);
      break;
    case WM_DESTROY: {
      // A move leaves no adjustment behind it: the position the window
      // goes with is its last normal one too, when it is normal.
      RecordNormalPos(hwnd);
      SettingsWndData* data = WndDataOf(hwnd);
      if (data && data->pProfileData) {
        data->pProfileData->swpSettings = g_swpLastNormal;
        PublishActionPrfList(data->pProfileData->pActionPrfList, nullptr, FALSE);
      }
      break;
    }
    default:
      break;
  }
  return g_pfnFrameProc(hwnd, msg, mp1, mp2);
}

HWND InsertSettingsPage(HWND hwndNotebook, HMODULE hmodResource, ULONG ulDialogId, ULONG ulMajorTextId,
                        ULONG ulMinorTextId, PFNWP pfnPageProc, PageData* pPageData) {
  const USHORT usStyle =
      (ulMajorTextId ? BKA_MAJOR : ulMinorTextId ? BKA_MINOR : 0) | BKA_AUTOPAGESIZE;
  const ULONG ulTextId = ulMajorTextId ? ulMajorTextId : ulMinorTextId;
  const ULONG ulPageId =
      LONGFROMMR(WinSendMsg(hwndNotebook, BKM_INSERTPAGE, MPFROMLONG(0), MPFROM2SHORT(usStyle, BKA_LAST)));
  pPageData->ulPageId = ulPageId;
  pPageData->ulDialogId = ulDialogId;
  const HWND hwndPage = WinLoadDlg(hwndNotebook, hwndNotebook, pfnPageProc, hmodResource, ulDialogId, pPageData);
  bool attached = false;
  if (hwndPage && ulPageId) {
    if (ulTextId) {
      CHAR szTab[32];
      LoadResText(RESTEXT_STRING, WinQueryAnchorBlock(hwndNotebook), hmodResource, ulTextId, szTab, sizeof szTab);
      WinSendMsg(hwndNotebook, BKM_SETTABTEXT, MPFROMLONG(ulPageId), MPFROMP(szTab));
    }
    attached = LONGFROMMR(WinSendMsg(hwndNotebook, BKM_SETPAGEWINDOWHWND, MPFROMLONG(ulPageId), MPFROMHWND(hwndPage)));
  }
  if (attached) return hwndPage;
  if (ulPageId) WinSendMsg(hwndNotebook, BKM_DELETEPAGE, MPFROMLONG(ulPageId), MPFROMSHORT(BKA_SINGLE));
  if (hwndPage) WinDestroyWindow(hwndPage);
  return NULLHANDLE;
}

BOOL RunSettingsWindow(HAB hab, PQMSG pqmsg, HMODULE hmodResource, ProfileData* pData, HWND* phwndFrame) {
  CHAR szTitle[64];
  LoadResText(RESTEXT_STRING, hab, hmodResource, IDS_SETTINGS_TITLE, szTitle, sizeof szTitle);
  // The records the windows read up to their end (the frame's WM_DESTROY
  // last): declared before the windows' guard, they outlive it.
  SettingsWndData wndData{0, 0, 0, hmodResource, NULLHANDLE, pData};
  PageData sessionData{0, 0, NULLHANDLE, hmodResource, 0, pData};
  PageData actionsData = sessionData;
  PageData journalData = sessionData;
  SettingsWindows windows;
  FRAMECDATA fcd{sizeof(FRAMECDATA), kSettingsFrameFlags, 0, kProgramIconId};
  windows.hwndFrame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, szTitle, 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, &fcd,
                                      nullptr);
  if (!windows.hwndFrame) return FALSE;
  g_pfnFrameProc = WinSubclassWindow(windows.hwndFrame, SettingsFrameProc);
  if (phwndFrame) *phwndFrame = windows.hwndFrame;
  const HWND hwndNotebook = WinCreateWindow(windows.hwndFrame, WC_NOTEBOOK, "", kNotebookStyle, 0, 0, 0, 0,
                                            windows.hwndFrame, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
  if (!hwndNotebook) return FALSE;
  WinSendMsg(windows.hwndFrame, WMU_SETWNDDATA, MPFROMP(&wndData), nullptr);

  for (USHORT region : {BKA_BACKGROUNDPAGECOLORINDEX, BKA_BACKGROUNDMAJORCOLORINDEX, BKA_BACKGROUNDMINORCOLORINDEX})
    WinSendMsg(hwndNotebook, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(SYSCLR_DIALOGBACKGROUND), MPFROMSHORT(region));
  WinSendMsg(hwndNotebook, BKM_SETDIMENSIONS, MPFROM2SHORT(kMajorTabCx, kMajorTabCy), MPFROMSHORT(BKA_MAJORTAB));
  WinSendMsg(hwndNotebook, BKM_SETDIMENSIONS, MPFROM2SHORT(kPageButtonSize, kPageButtonSize),
             MPFROMSHORT(BKA_PAGEBUTTON));

  sessionData.hwndSettings = actionsData.hwndSettings = journalData.hwndSettings = windows.hwndFrame;
  windows.hwndSessionPage = InsertSettingsPage(hwndNotebook, hmodResource, IDD_SESSION_PAGE, kSessionTabText, 0,
                                               SessionPageProc, &sessionData);
  windows.hwndActionsPage = InsertSettingsPage(hwndNotebook, hmodResource, IDD_ACTIONS_PAGE, kActionsTabText, 0,
                                               ActionsPageProc, &actionsData);
  windows.hwndJournalPage = InsertSettingsPage(hwndNotebook, hmodResource, IDD_JOURNAL_PAGE, kJournalTabText, 0,
                                               JournalPageProc, &journalData);
  if (!windows.hwndSessionPage || !windows.hwndActionsPage || !windows.hwndJournalPage) {
    // A window that never opened has no position to leave in the settings.
    WinSetWindowPtr(windows.hwndFrame, QWL_USER, nullptr);
    return FALSE;
  }

  const std::string library = std::string("MLTRX") + pData->szLanguage + ".HLP";
  windows.hwndHelp = InitSettingsHelp(hab, windows.hwndFrame, NULLHANDLE, kHelpTableId, kHelpWindowTitle,
                                      library.c_str());
  if (!windows.hwndHelp) {
    CHAR szTitle[CCH_MESSAGE], szText[CCH_MESSAGE];
    LoadResText(RESTEXT_MESSAGE, hab, hmodResource, kHelpTitleMessage, szTitle, sizeof szTitle);
    LoadResText(RESTEXT_MESSAGE, hab, hmodResource, kNoHelpMessage, szText, sizeof szText);
    ShowResultMessage(NO_ERROR, szTitle, szText);
  }
  wndData.hwndHelp = windows.hwndHelp;

  {
    TemplateDialog sizing(WinLoadDlg(hwndNotebook, hwndNotebook, WinDefDlgProc, hmodResource, IDD_SETTINGS_FRAME,
                                     nullptr));
    SWP swp{};
    WinQueryWindowPos(sizing.hwnd(), &swp);
    wndData.cxMin = swp.cx;
    wndData.cyMin = swp.cy;
    PlaceAndShow(windows.hwndFrame, pData->swpSettings, wndData.cxMin, wndData.cyMin);
  }

  while (WinGetMsg(hab, pqmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, pqmsg);
  return TRUE;
}
