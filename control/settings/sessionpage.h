// The Session page of the settings notebook: switches Moltrax! on and off
// and shows, once a second, whether it is active.
#pragma once

#include "os2.h"

// Controls of the page (dialog 544).
#define IDC_ACTIVATE 548
#define IDC_SEPARATE_PROCESS 549
#define IDC_UNLOAD_ON_DEACTIVATION 550
#define IDC_STATUS_ICON 551
#define IDC_STATUS_TEXT 552
#define IDC_SESSION_UNDO 553
#define IDC_SESSION_DEFAULT 554
#define IDC_SESSION_HELP 555

MRESULT EXPENTRY SessionPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Shows a state: the status icon (pointer ulPointerId of the program) and
// the status line (string ulStringId), and keeps it in view 200 ms when the
// page is showing.
void ShowSessionStatus(HWND hwndPage, HMODULE hmodResource, ULONG ulStringId, ULONG ulPointerId);
// Shows the hook host's state when it differs from *pulState (always
// without pulState), with the check box following it; *pulState receives it.
void UpdateSessionStatus(HWND hwndPage, HMODULE hmodResource, PULONG pulState);
