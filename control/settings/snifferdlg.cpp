#include "snifferdlg.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "actionprf.h"
#include "actionprfdlg.h"
#include "actionprfline.h"
#include "columnlist.h"
#include "dialogplace.h"
#include "mclb.h"
#include "os2/pmwaitingboxes.h"
#include "resourceids.h"
#include "resourcelib.h"
#include "settingswindow.h"

namespace {

constexpr ULONG kNoneWaiting = 0x350, kChooseOne = 0x351;
constexpr ULONG kListStyle = WS_VISIBLE | WS_TABSTOP | WS_GROUP | MCLS_NOSEPARATORS | LS_HORZSCROLL;
constexpr USHORT kHelpPanel = 131;
constexpr ULONG kProgramIcon = 1;
// The list follows the boxes that come and go while it shows.
constexpr ULONG kRefreshTimer = 1;
constexpr ULONG kRefreshMs = 500;
constexpr ULONG kMostBoxes = 64;

struct SnifferDlgData {
  HWND hwndSettings;
  HMODULE hmodResource;
  std::vector<WAITINGBOX> boxes;  // the list's lines, in their order
  WAITINGBOX chosen;
};

SnifferDlgData* DataOf(HWND hwnd) { return static_cast<SnifferDlgData*>(WinQueryWindowPtr(hwnd, QWL_USER)); }

HWND Item(HWND hwnd, ULONG id) { return WinWindowFromID(hwnd, id); }

SHORT Selection(HWND hwndList) {
  return SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
}

// A desktop dialog has no PM window to tell it from the next of its
// program: the same box shows the same title and text too.
bool SameBox(const WAITINGBOX& a, const WAITINGBOX& b) {
  return a.pid == b.pid && a.hwndBox == b.hwndBox && std::strcmp(a.szTitle, b.szTitle) == 0 &&
         std::strcmp(a.szText, b.szText) == 0;
}

// A column's text: up to the first line break, without the character that
// separates the columns.
std::string Column(std::string_view text) {
  std::string column(text.substr(0, text.find_first_of("\r\n")));
  std::replace(column.begin(), column.end(), kActionPrfLineSeparator, ' ');
  return column;
}

std::string LineOf(const WAITINGBOX& box) {
  return Column(box.szProgram) + kActionPrfLineSeparator + Column(box.szTitle) + kActionPrfLineSeparator +
         Column(box.szText);
}

// Replaces the placeholder by the list of boxes in three columns.
void CreateBoxList(HWND hwnd, HMODULE hmodResource) {
  static constexpr ColumnOfList kColumns[] = {
      {RESTEXT_MESSAGE, 0x352, 3}, {RESTEXT_MESSAGE, 0x353, 4}, {RESTEXT_MESSAGE, 0x354, 8}};  // program, title, text
  ReplaceByColumnList(hwnd, hmodResource, IDC_SNIFFER_LIST, kListStyle, Item(hwnd, IDC_SNIFFER_TITLE), kColumns, 3,
                      kActionPrfLineSeparator);
}

void ShowStatus(HWND hwnd, const SnifferDlgData& data) {
  CHAR szText[CCH_MESSAGE];
  LoadResText(RESTEXT_MESSAGE, WinQueryAnchorBlock(hwnd), data.hmodResource,
              data.boxes.empty() ? kNoneWaiting : kChooseOne, szText, sizeof szText);
  WinSetWindowText(Item(hwnd, IDC_SNIFFER_STATUS), szText);
  WinEnableWindow(Item(hwnd, IDC_SNIFFER_NEW), !data.boxes.empty());
}

// Rebuilds the list when the boxes waiting are others than it shows; the
// box selected stays selected while it waits.
void Refresh(HWND hwnd, SnifferDlgData& data, bool fFirst) {
  std::vector<WAITINGBOX> boxes(kMostBoxes);
  boxes.resize(PmQueryWaitingBoxes(boxes.data(), kMostBoxes));
  if (!fFirst && std::equal(boxes.begin(), boxes.end(), data.boxes.begin(), data.boxes.end(), SameBox)) return;
  const HWND hwndList = Item(hwnd, IDC_SNIFFER_LIST);
  const SHORT sWas = Selection(hwndList);
  std::optional<WAITINGBOX> selected;
  if (sWas >= 0 && static_cast<size_t>(sWas) < data.boxes.size()) selected = data.boxes[sWas];
  data.boxes = std::move(boxes);
  WinEnableWindowUpdate(hwndList, FALSE);
  WinSendMsg(hwndList, LM_DELETEALL, nullptr, nullptr);
  SHORT sSelect = 0;
  for (size_t i = 0; i < data.boxes.size(); ++i) {
    const std::string line = LineOf(data.boxes[i]);
    WinSendMsg(hwndList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line.c_str()));
    if (selected && SameBox(*selected, data.boxes[i])) sSelect = static_cast<SHORT>(i);
  }
  if (!data.boxes.empty()) WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(sSelect), MPFROMSHORT(TRUE));
  WinEnableWindowUpdate(hwndList, TRUE);
  ShowStatus(hwnd, data);
}

void Init(HWND hwnd, SnifferDlgData* data) {
  WinSetWindowPtr(hwnd, QWL_USER, data);
  CreateBoxList(hwnd, data->hmodResource);
  Refresh(hwnd, *data, true);
  WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRefreshTimer, kRefreshMs);
  WinSetFocus(HWND_DESKTOP, Item(hwnd, IDC_SNIFFER_LIST));
}

// The selected box is the one the profile is made from; without one there
// is nothing to choose.
void Choose(HWND hwnd, SnifferDlgData& data) {
  const SHORT sIndex = Selection(Item(hwnd, IDC_SNIFFER_LIST));
  if (sIndex < 0 || static_cast<size_t>(sIndex) >= data.boxes.size()) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    return;
  }
  data.chosen = data.boxes[sIndex];
  WinDismissDlg(hwnd, IDC_SNIFFER_NEW);
}

}  // namespace

ULONG SniffActionPrf(HWND hwndPage, HMODULE hmodResource, PActionPrfList pList) {
  if (!pList) return DID_ERROR;  // nowhere to store what the user would choose
  const PageData* page = PageDataOf(hwndPage);
  SnifferDlgData data{page ? page->hwndSettings : NULLHANDLE, hmodResource, {}, {}};
  const ULONG ulResult = WinDlgBox(HWND_DESKTOP, hwndPage, SnifferDlgProc, hmodResource, IDD_SNIFFER, &data);
  if (ulResult != IDC_SNIFFER_NEW) return ulResult;
  // The recognition hook compares a PM box by the start of its text only: a
  // profile of a longer box's whole text would never answer it. A desktop
  // dialog is compared whole.
  static_assert(ACTIONPRF_BOXTEXT_CCH < CCHMAXBOXTEXT);
  if (data.chosen.hwndBox) data.chosen.szText[ACTIONPRF_BOXTEXT_CCH] = '\0';
  return NewActionPrfFrom(hwndPage, hmodResource, pList, data.chosen.szText, data.chosen.idDefButton);
}

MRESULT EXPENTRY SnifferDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  SnifferDlgData* data = DataOf(hwnd);
  switch (msg) {
    case WM_INITDLG:
      CentreOnOwner(hwnd);
      WinSendMsg(hwnd, WM_SETICON, MPFROMLONG(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kProgramIcon)), nullptr);
      if (SnifferDlgData* created = static_cast<SnifferDlgData*>(PVOIDFROMMP(mp2))) {
        Init(hwnd, created);
        return MRFROMLONG(TRUE);
      }
      break;
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != kRefreshTimer) break;
      if (data) Refresh(hwnd, *data, false);
      return nullptr;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == IDC_SNIFFER_LIST && SHORT2FROMMP(mp1) == LN_ENTER && data) {
        Choose(hwnd, *data);
        return nullptr;
      }
      break;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == IDC_SNIFFER_HELP) {
        WinSendMsg(hwnd, WM_HELP, nullptr, nullptr);
        return nullptr;
      }
      if (SHORT1FROMMP(mp1) == IDC_SNIFFER_NEW) {
        if (data) Choose(hwnd, *data);
        return nullptr;
      }
      break;
    case WM_HELP:
      return ShowSettingsHelp(hwnd, data ? data->hwndSettings : NULLHANDLE, kHelpPanel, mp1, mp2);
    case WM_DESTROY:
      WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRefreshTimer);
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
