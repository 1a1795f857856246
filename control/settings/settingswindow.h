// The settings window: a frame whose client is the settings notebook with
// the Session, Actions and Journal pages, and what the window and its pages
// share.
#pragma once

#include "os2.h"
#include "profiledata.h"

// Private messages between the window and its pages.
#define WMU_SETWNDDATA 0x2000    // to the frame: mp1 the SettingsWndData
#define WMU_CLOSE 0x2001         // to the frame, posted on a signal: close the window
#define WMU_INITCONTROLS 0x2003  // to a page: fill the controls from the data
#define WMU_APPLY 0x2004         // to a page: commit; TRUE lets a page turn go on
#define WMU_QUERYACTIVE 0x2005   // to the Session page: whether Moltrax! is active

// Dialog templates of the resource library and the window ids of the pages.
#define IDD_SETTINGS_FRAME 528
#define IDD_SESSION_PAGE 544
#define IDD_ACTIONS_PAGE 560
#define IDD_JOURNAL_PAGE 640

// The instance data of the settings window (the frame's QWL_USER).
struct SettingsWndData {
  LONG cxMin;  // size of the sizing template: the first size and the smallest
  LONG cyMin;
  ULONG ulCurrentPageId;  // the page last turned to; 0 before the first turn
  HMODULE hmodResource;
  HWND hwndHelp;  // 0 without help
  ProfileData* pProfileData;
};

// One per page: the page's creation parameter and its QWL_USER.
struct PageData {
  ULONG ulPageId;
  ULONG ulDialogId;
  HWND hwndSettings;
  HMODULE hmodResource;
  ULONG ulPageState;  // the page's own
  ProfileData* pProfileData;
};

// The page's data, from its QWL_USER; null before WM_INITDLG stored it.
PageData* PageDataOf(HWND hwndPage);

// Creates the window, runs the program's message loop until WM_QUIT and
// destroys the window; the frame's handle is stored at phwndFrame while it
// exists. FALSE when the frame, the notebook or a page could not be created
// (the window manager's last error tells why).
BOOL RunSettingsWindow(HAB hab, PQMSG pqmsg, HMODULE hmodResource, ProfileData* pData, HWND* phwndFrame);

// Inserts a page made from dialog ulDialogId of the resource library at the
// end of the notebook, with a major tab (ulMajorTextId) or else a minor tab
// (ulMinorTextId) or none; the page's dialog window, or 0.
HWND InsertSettingsPage(HWND hwndNotebook, HMODULE hmodResource, ULONG ulDialogId, ULONG ulMajorTextId,
                        ULONG ulMinorTextId, PFNWP pfnPageProc, PageData* pPageData);

// Creates the help instance of the settings window: the library pszLibrary
// (looked for along HELP, then in the program's directory) with help table
// ulHelpTableId of module hmodHelpTable, associated with the frame; 0 when
// either fails.
HWND InitSettingsHelp(HAB hab, HWND hwndFrame, HMODULE hmodHelpTable, ULONG ulHelpTableId, PCSZ pszTitle,
                      PCSZ pszLibrary);

// WM_HELP of a page or dialog of the settings window hwndSettings: panel
// usPanelId (a resource id) from the window's help instance, then the
// default dialog processing, whose help request the settings frame then
// takes as answered. Nothing shows without help or without hwndSettings.
MRESULT ShowSettingsHelp(HWND hwnd, HWND hwndSettings, USHORT usPanelId, MPARAM mp1, MPARAM mp2);

// The subclass of the settings frame.
MRESULT EXPENTRY SettingsFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The last normal (neither minimised nor maximised) position the window had:
// what the window stores in the settings when it goes.
const SWP& LastNormalSettingsPos();
