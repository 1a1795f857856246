#include "journalpage.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "columnlist.h"
#include "journalfile.h"
#include "journallistline.h"
#include "journalwatch.h"
#include "mclb.h"
#include "resourceids.h"
#include "resourcelib.h"
#include "settingswindow.h"

namespace {

// The columns: time and program (messages), then the Actions page's
// strings for the message text, the button and the action.
constexpr USHORT kColumnCount = 5;
constexpr ColumnOfList kColumns[kColumnCount] = {{RESTEXT_MESSAGE, 0x358, 10},
                                                 {RESTEXT_MESSAGE, 0x359, 5},
                                                 {RESTEXT_STRING, 305, 14},
                                                 {RESTEXT_STRING, 306, 3},
                                                 {RESTEXT_STRING, 307, 4}};
constexpr ULONG kClearTitle = 0x35A, kClearQuestion = 0x35B, kClearFailed = 0x35C;
constexpr ULONG kListStyle = WS_VISIBLE | WS_TABSTOP | LS_HORZSCROLL;
constexpr USHORT kHelpPanel = 132;

// The page exists once per run: what it follows and how it was laid out.
struct JournalPageState {
  JournalFollower follower;
  std::unique_ptr<JournalWatch> watch;  // while the page shows
  SWP swpPage;                          // the page and its list as created
  SWP swpList;
  SWP swpTitle;
};
JournalPageState g_state;

HWND List(HWND hwnd) { return WinWindowFromID(hwnd, IDC_JOURNAL_LIST); }

// Replaces the placeholder list of the template by a five-column one of the
// same place and size.
void CreateList(HWND hwnd, HMODULE hmod) {
  ReplaceByColumnList(hwnd, hmod, IDC_JOURNAL_LIST, kListStyle, HWND_TOP, kColumns, kColumnCount,
                      kJournalListSeparator);
}

void Create(HWND hwnd, PageData* page) {
  WinSetWindowPtr(hwnd, QWL_USER, page);
  WinQueryWindowPos(hwnd, &g_state.swpPage);
  WinQueryWindowPos(WinWindowFromID(hwnd, IDC_JOURNAL_TITLE), &g_state.swpTitle);
  CreateList(hwnd, page->hmodResource);
  WinQueryWindowPos(List(hwnd), &g_state.swpList);
}

void InsertLine(HWND hwndList, SHORT sAt, const JournalEntry& entry) {
  const std::string line = JournalListLine(entry);
  WinSendMsg(hwndList, LM_INSERTITEM, MPFROMSHORT(sAt), MPFROMP(line.c_str()));
}

// Everything anew: the newest lines of both files.
void Reload(HWND hwnd) {
  const HWND hwndList = List(hwnd);
  WinEnableWindowUpdate(hwndList, FALSE);
  WinSendMsg(hwndList, LM_DELETEALL, nullptr, nullptr);
  const auto entries = g_state.follower.ReadNewest(kJournalPageLines);
  for (const JournalEntry& entry : entries) InsertLine(hwndList, LIT_END, entry);
  WinEnableWindowUpdate(hwndList, TRUE);
}

// The lines added since: on top, the oldest lines beyond the most going.
void Follow(HWND hwnd) {
  if (g_state.watch) g_state.watch->Taken();
  std::vector<JournalEntry> added;
  if (!g_state.follower.ReadAdded(added)) {
    Reload(hwnd);
    return;
  }
  if (added.empty()) return;
  // A burst of lines paints once, when the list is whole again.
  const HWND hwndList = List(hwnd);
  WinEnableWindowUpdate(hwndList, FALSE);
  for (const JournalEntry& entry : added) InsertLine(hwndList, 0, entry);
  for (SHORT sCount = SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMCOUNT, nullptr, nullptr));
       sCount > kJournalPageLines; --sCount)
    WinSendMsg(hwndList, LM_DELETEITEM, MPFROMSHORT(sCount - 1), nullptr);
  WinEnableWindowUpdate(hwndList, TRUE);
}

// The journal is followed only while the page is in view.
void Showing(HWND hwnd, bool fShown) {
  g_state.watch.reset();
  if (!fShown) return;
  g_state.watch = std::make_unique<JournalWatch>(hwnd, WMU_JOURNALCHANGED);
  Reload(hwnd);
}

void Clear(HWND hwnd, const PageData* page) {
  const HAB hab = WinQueryAnchorBlock(hwnd);
  CHAR szTitle[CCH_MESSAGE], szText[CCH_MESSAGE];
  LoadResText(RESTEXT_MESSAGE, hab, page->hmodResource, kClearTitle, szTitle, sizeof szTitle);
  LoadResText(RESTEXT_MESSAGE, hab, page->hmodResource, kClearQuestion, szText, sizeof szText);
  if (WinMessageBox(HWND_DESKTOP, hwnd, szText, szTitle, 0,
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_MOVEABLE) != MBID_YES)
    return;
  if (const int rc = ClearJournal()) {
    CHAR szFormat[CCH_MESSAGE];
    LoadResText(RESTEXT_MESSAGE, hab, page->hmodResource, kClearFailed, szFormat, sizeof szFormat);
    std::snprintf(szText, sizeof szText, szFormat, JournalPath().c_str(), static_cast<unsigned>(rc));
    WinMessageBox(HWND_DESKTOP, hwnd, szText, szTitle, 0, MB_CANCEL | MB_ERROR | MB_MOVEABLE);
  }
  Reload(hwnd);
}

// The title keeps its distance from the top; the list keeps its left edge
// and bottom and takes the rest of the page's width and height.
void Relayout(HWND hwnd) {
  const SWP& created = g_state.swpPage;
  if (created.cy == 0) return;
  SWP swpPage;
  WinQueryWindowPos(hwnd, &swpPage);
  const LONG dcx = swpPage.cx - created.cx, dcy = swpPage.cy - created.cy;
  const SWP& list = g_state.swpList;
  const SWP& title = g_state.swpTitle;
  SWP aswp[] = {
      {SWP_SIZE | SWP_MOVE, list.cy + dcy, list.cx + dcx, list.y, list.x, NULLHANDLE, List(hwnd), 0, 0},
      {SWP_SIZE | SWP_MOVE, title.cy, title.cx + dcx, title.y + dcy, title.x, NULLHANDLE,
       WinWindowFromID(hwnd, IDC_JOURNAL_TITLE), 0, 0},
  };
  WinSetMultWindowPos(WinQueryAnchorBlock(hwnd), aswp, 2);
}

}  // namespace

MRESULT EXPENTRY JournalPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PageData* page = PageDataOf(hwnd);
  switch (msg) {
    case WM_INITDLG:
      if (PageData* created = static_cast<PageData*>(PVOIDFROMMP(mp2))) Create(hwnd, created);
      break;
    case WM_SHOW:
      Showing(hwnd, SHORT1FROMMP(mp1));
      break;
    case WMU_JOURNALCHANGED:
      Follow(hwnd);
      return nullptr;
    case WMU_APPLY:
      return MRFROMLONG(TRUE);
    case WM_COMMAND:
      // Every command is the page's: Enter and Escape never dismiss it.
      if (SHORT1FROMMP(mp1) == IDC_JOURNAL_HELP)
        WinSendMsg(hwnd, WM_HELP, nullptr, nullptr);
      else if (SHORT1FROMMP(mp1) == IDC_JOURNAL_CLEAR && page)
        Clear(hwnd, page);
      return MRFROMLONG(TRUE);
    case WM_HELP:
      return ShowSettingsHelp(hwnd, page ? page->hwndSettings : NULLHANDLE, kHelpPanel, mp1, mp2);
    case WM_WINDOWPOSCHANGED:
      if (page) Relayout(hwnd);
      break;
    case WM_DESTROY:
      g_state.watch.reset();
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
