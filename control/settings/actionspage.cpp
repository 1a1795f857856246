#include "actionspage.h"

#include <iterator>

#include "actionprfdlg.h"
#include "actionprflist.h"
#include "actionprfline.h"
#include "actionprfwalk.h"
#include "draglist.h"
#include "profilelists.h"
#include "profilemenu.h"
#include "resourceids.h"
#include "resourcelib.h"
#include "settingswindow.h"
#include "snifferdlg.h"
#include "systemprofiles.h"
#include "testpredefined.h"

namespace {

constexpr ULONG kNotActiveForTest = 825, kTestTitle = 788;

// The page exists once per run; what its relayout starts from and its two
// menus are kept from its creation.
struct PageLayout {
  SWP swpPage;
  SWP aswpControls[4];  // the two titles and the two lists, as created
};
constexpr USHORT kLaidOut[] = {IDC_DEFINED_TITLE, IDC_DEFINED_LIST, IDC_ACTIVE_TITLE, IDC_ACTIVE_LIST};
PageLayout g_layout{};
HWND g_hwndDefinedMenu = NULLHANDLE;
HWND g_hwndActiveMenu = NULLHANDLE;

PActionPrfList ListOf(const PageData* page) { return page->pProfileData ? page->pProfileData->pActionPrfList : nullptr; }

HWND List(HWND hwnd, ULONG ulListId) { return WinWindowFromID(hwnd, ulListId); }

void Create(HWND hwnd, PageData* page) {
  WinSetWindowPtr(hwnd, QWL_USER, page);
  WinQueryWindowPos(hwnd, &g_layout.swpPage);
  for (size_t i = 0; i < std::size(kLaidOut); ++i)
    WinQueryWindowPos(WinWindowFromID(hwnd, kLaidOut[i]), &g_layout.aswpControls[i]);
  CreateProfileListBox(hwnd, page->hmodResource, IDC_DEFINED_LIST);
  CreateProfileListBox(hwnd, page->hmodResource, IDC_ACTIVE_LIST);
  WinSetWindowPos(List(hwnd, IDC_ACTIVE_LIST), List(hwnd, IDC_DEFINED_LIST), 0, 0, 0, 0, SWP_ZORDER);
  g_hwndDefinedMenu = WinLoadMenu(List(hwnd, IDC_DEFINED_LIST), page->hmodResource, IDM_DEFINED_MENU);
  g_hwndActiveMenu = WinLoadMenu(List(hwnd, IDC_ACTIVE_LIST), page->hmodResource, IDM_ACTIVE_MENU);
  WinSendMsg(hwnd, WMU_INITCONTROLS, nullptr, nullptr);
}

// Every record that is not deleted becomes one line, in the list its
// fActive names; the lists paint once, when they are whole.
void Refill(HWND hwnd, const PageData* page) {
  const HWND hwndDefined = List(hwnd, IDC_DEFINED_LIST), hwndActive = List(hwnd, IDC_ACTIVE_LIST);
  for (HWND hwndList : {hwndDefined, hwndActive}) {
    WinEnableWindowUpdate(hwndList, FALSE);
    WinSendMsg(hwndList, LM_DELETEALL, nullptr, nullptr);
  }
  if (PActionPrfList pList = ListOf(page)) {
    BYTE* pbList = reinterpret_cast<BYTE*>(pList);
    WalkActionPrfList(pList, [&](const ActionPrf* pPrf, ULONG off) {
      if (!pPrf->fDeleted)
        InsertActionPrfLine(hwnd, page->hmodResource, pPrf->fActive ? IDC_ACTIVE_LIST : IDC_DEFINED_LIST,
                            reinterpret_cast<PActionPrf>(pbList + off));
      return true;
    });
  }
  for (HWND hwndList : {hwndDefined, hwndActive})
    WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
  for (HWND hwndList : {hwndDefined, hwndActive}) WinEnableWindowUpdate(hwndList, TRUE);
}

// The titles and lists keep their left edges, follow the page's width one
// to one and scale with its height.
void Relayout(HWND hwnd) {
  const SWP& created = g_layout.swpPage;
  if (created.cy == 0) return;  // nothing recorded, or nothing to scale by
  SWP swpPage;
  WinQueryWindowPos(hwnd, &swpPage);
  SWP aswp[std::size(kLaidOut)];
  for (size_t i = 0; i < std::size(kLaidOut); ++i) {
    const SWP& was = g_layout.aswpControls[i];
    aswp[i] = SWP{SWP_SIZE | SWP_MOVE,
                  swpPage.cy * was.cy / created.cy,
                  was.cx + swpPage.cx - created.cx,
                  swpPage.cy * was.y / created.cy,
                  was.x,
                  NULLHANDLE,
                  WinWindowFromID(hwnd, kLaidOut[i]),
                  0,
                  0};
  }
  WinSetMultWindowPos(WinQueryAnchorBlock(hwnd), aswp, std::size(aswp));
}

void Apply(HWND hwnd) { WinSendMsg(hwnd, WMU_APPLY, nullptr, nullptr); }

// The user changed the list: it is stored at the end of the run, also when
// the stored list it came from was damaged (which is kept until then).
void Changed(const PageData* page) { page->pProfileData->fActionPrfListChanged = TRUE; }

// The test of the profiles for closing text sessions needs Moltrax! active,
// which the Session page knows.
void Test(HWND hwnd, const PageData* page) {
  const HWND hwndSession = WinWindowFromID(WinQueryWindow(hwnd, QW_PARENT), IDD_SESSION_PAGE);
  if (LONGFROMMR(WinSendMsg(hwndSession, WMU_QUERYACTIVE, nullptr, nullptr))) {
    TestPredefinedProfiles(hwnd, page->hmodResource, ListOf(page));
    return;
  }
  const HAB hab = WinQueryAnchorBlock(hwnd);
  CHAR szText[CCH_MESSAGE], szTitle[CCH_MESSAGE];
  LoadResText(RESTEXT_MESSAGE, hab, page->hmodResource, kNotActiveForTest, szText, sizeof szText);
  LoadResText(RESTEXT_MESSAGE, hab, page->hmodResource, kTestTitle, szTitle, sizeof szTitle);
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, szText, szTitle, 0, MB_CANCEL | MB_ERROR | MB_MOVEABLE);
}

void Command(HWND hwnd, PageData* page, USHORT usCommand) {
  const HMODULE hmod = page->hmodResource;
  switch (usCommand) {
    case IDC_ACTIONS_UNDO:
      LoadProfileData(WinQueryAnchorBlock(hwnd), page->pProfileData, PD_ACTIONPRFLIST);
      WinSendMsg(hwnd, WMU_INITCONTROLS, nullptr, nullptr);
      Apply(hwnd);
      return;
    case IDC_ACTIONS_DEFAULT:
      // A bad administrator's file was told when the first list was made.
      CreateFirstActionPrfs(WinQueryAnchorBlock(hwnd), page->pProfileData, nullptr, 0);
      Changed(page);
      WinSendMsg(hwnd, WMU_INITCONTROLS, nullptr, nullptr);
      Apply(hwnd);
      return;
    case IDM_NEW:
    case IDM_EDIT_DEFINED:
    case IDM_COPY:
    case IDM_EDIT_ACTIVE:
      // The dialog has changed the list and its lines when the user confirmed.
      if (EditActionPrf(hwnd, hmod, usCommand, usCommand == IDM_EDIT_ACTIVE ? IDC_ACTIVE_LIST : IDC_DEFINED_LIST,
                        ListOf(page), FALSE) == IDC_PRF_OK) {
        Changed(page);
        Apply(hwnd);
      }
      return;
    case IDM_SNIFFER:
      // A profile made from a waiting box starts in the Defined list, as a new one does.
      if (SniffActionPrf(hwnd, hmod, ListOf(page)) == IDC_PRF_OK) {
        Changed(page);
        Apply(hwnd);
      }
      return;
    case IDM_ACTIVATE:
      if (MoveActionPrfLine(hwnd, hmod, IDC_DEFINED_LIST, IDC_ACTIVE_LIST) && SetActiveFromList(hwnd, IDC_ACTIVE_LIST))
        Changed(page);
      Apply(hwnd);
      return;
    case IDM_DEACTIVATE:
      if (MoveActionPrfLine(hwnd, hmod, IDC_ACTIVE_LIST, IDC_DEFINED_LIST) && SetActiveFromList(hwnd, IDC_DEFINED_LIST))
        Changed(page);
      Apply(hwnd);
      return;
    case IDM_DELETE_DEFINED:
    case IDM_DELETE_ACTIVE:
      if (DeleteActionPrfLine(hwnd, hmod, usCommand == IDM_DELETE_DEFINED ? IDC_DEFINED_LIST : IDC_ACTIVE_LIST, TRUE,
                              TRUE)) {
        Changed(page);
        Apply(hwnd);
      }
      return;
    case IDM_TEST:
      Test(hwnd, page);
      return;
    default:
      return;
  }
}

// Lines dragged from the other list move in; within the Defined list they
// are copied; a line of the Active list has no place in that list.
MRESULT QueryDrop(HWND hwnd, USHORT usListId, HWND hwndSource) {
  if (hwndSource != List(hwnd, usListId)) return MRFROM2SHORT(TRUE, DROP_MOVE | DROPPOS_SORTASC);
  if (usListId == IDC_DEFINED_LIST) return MRFROM2SHORT(TRUE, DROP_COPY | DROPPOS_SORTASC);
  return MRFROMLONG(0);
}

void Notify(HWND hwnd, const PageData* page, USHORT usListId, USHORT usCode, MPARAM mp2) {
  const USHORT usOtherId = usListId == IDC_DEFINED_LIST ? IDC_ACTIVE_LIST : IDC_DEFINED_LIST;
  switch (usCode) {
    case LN_SELECT:
      // At most one of the lists shows a selection.
      if (static_cast<SHORT>(SHORT1FROMMR(
              WinSendMsg(List(hwnd, usListId), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr))) >= 0)
        WinSendMsg(List(hwnd, usOtherId), LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
      return;
    case LN_ENTER: {
      const SHORT sIndex =
          SHORT1FROMMR(WinSendMsg(List(hwnd, usListId), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
      WinSendMsg(hwnd, WM_CONTROL, MPFROM2SHORT(usListId, DLN_CONTEXTMENU), MPFROM2SHORT(sIndex, TRUE));
      return;
    }
    case DLN_CONTEXTMENU: {
      if (!page) return;
      WinSetFocus(HWND_DESKTOP, List(hwnd, usListId));
      const bool fDefined = usListId == IDC_DEFINED_LIST;
      ShowProfileMenu(hwnd, fDefined ? g_hwndDefinedMenu : g_hwndActiveMenu, page->hmodResource, usListId,
                      fDefined ? IDM_NEW : IDM_DEACTIVATE, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
      return;
    }
    case DLN_COPIED:
      // A line dropped within the Defined list: the Copy dialog takes the
      // place of the provisional line the drop made, so that only a copy
      // the user confirms stays.
      if (usListId != IDC_DEFINED_LIST) return;
      WinSetFocus(HWND_DESKTOP, List(hwnd, usListId));
      if (!page || !page->pProfileData) return;
      if (EditActionPrf(hwnd, page->hmodResource, IDM_COPY, IDC_DEFINED_LIST, ListOf(page), TRUE) == IDC_PRF_OK) {
        Changed(page);
        SetActiveFromList(hwnd, IDC_DEFINED_LIST);
      }
      return;
    case DLN_MOVEDIN:
      // The drag has put the line here, selected, and taken it from the
      // other list: the record follows.
      WinSetFocus(HWND_DESKTOP, List(hwnd, usListId));
      if (!page || !page->pProfileData) return;
      if (SetActiveFromList(hwnd, usListId)) Changed(page);
      Apply(hwnd);
      return;
    default:
      return;
  }
}

constexpr USHORT kHelpCommand = 567;  // the Help push button
constexpr USHORT kHelpPanel = 129;

}  // namespace

MRESULT EXPENTRY ActionsPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PageData* page = PageDataOf(hwnd);
  switch (msg) {
    case WM_INITDLG:
      if (PageData* created = static_cast<PageData*>(PVOIDFROMMP(mp2))) Create(hwnd, created);
      break;
    case WMU_INITCONTROLS:
      if (page) Refill(hwnd, page);
      break;
    case WMU_APPLY:
      // The loaded hooks act on the list as it is now; without them the
      // publish fails, and that is no reason to keep the page.
      if (page && ListOf(page)) PublishActionPrfList(ListOf(page), nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case WM_COMMAND:
      // Every command is the page's: Enter and Escape never dismiss it.
      if (SHORT1FROMMP(mp1) == kHelpCommand)
        WinSendMsg(hwnd, WM_HELP, nullptr, nullptr);
      else if (page && page->pProfileData)
        Command(hwnd, page, SHORT1FROMMP(mp1));
      return MRFROMLONG(TRUE);
    case WM_HELP:
      return ShowSettingsHelp(hwnd, page ? page->hwndSettings : NULLHANDLE, kHelpPanel, mp1, mp2);
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) != IDC_DEFINED_LIST && SHORT1FROMMP(mp1) != IDC_ACTIVE_LIST) break;
      if (SHORT2FROMMP(mp1) == DLN_QUERYDROP) return QueryDrop(hwnd, SHORT1FROMMP(mp1), HWNDFROMMP(mp2));
      Notify(hwnd, page, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2);
      break;
    case WM_WINDOWPOSCHANGED:
      if (page) Relayout(hwnd);
      break;
    case WM_DESTROY:
      for (HWND* phwndMenu : {&g_hwndDefinedMenu, &g_hwndActiveMenu}) {
        if (*phwndMenu) WinDestroyWindow(*phwndMenu);
        *phwndMenu = NULLHANDLE;
      }
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
