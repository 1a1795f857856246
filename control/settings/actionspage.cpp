#include "actionspage.h"

#include "actionprflist.h"
#include "settingswindow.h"

namespace {

constexpr USHORT kHelpCommand = 567;  // the Help push button
constexpr USHORT kHelpPanel = 129;

}  // namespace

MRESULT EXPENTRY ActionsPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const PageData* page = static_cast<const PageData*>(WinQueryWindowPtr(hwnd, QWL_USER));
  switch (msg) {
    case WM_INITDLG:
      WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2));
      break;
    case WMU_APPLY:
      // The loaded hooks act on the list as it is now; without them the
      // publish fails, and that is no reason to keep the page.
      if (page && page->pProfileData) PublishActionPrfList(page->pProfileData->pActionPrfList, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kHelpCommand) WinSendMsg(hwnd, WM_HELP, nullptr, nullptr);
      return MRFROMLONG(TRUE);  // Enter and Escape never dismiss the page
    case WM_HELP:
      return ShowSettingsHelp(hwnd, page ? page->hwndSettings : NULLHANDLE, kHelpPanel, mp1, mp2);
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
