// The action profile dialog (dialog 576): New, Edit and Copy of a profile
// of the Actions page's lists. EditActionPrf runs the dialog on a working
// copy of the profile and, when the user confirms, writes it into the
// private list and the list's lines.
#pragma once

#include "actionprf.h"
#include "os2.h"

// The dialog and its controls.
#define IDD_ACTIONPRF 576
#define IDC_PRF_MESSAGE 577  // entry field: the message text
#define IDC_PRF_BUTTON 578   // drop-down list: the push button
#define IDC_PRF_ACTION 579   // drop-down list: the action
#define IDC_PRF_OK 580
#define IDC_PRF_CANCEL 581
#define IDC_PRF_HELP 582

// The longest message text the dialog takes, and the working record that
// holds it: the fixed part, the text and its NUL, with room to spare.
#define ACTIONPRF_MAXTEXT 950
#define ACTIONPRF_WORKCB 980

// The dialog's creation data.
struct ActionPrfDlgData {
  ULONG ulMode;          // the command: 593 New, 595 or 610 Edit, 596 Copy
  HWND hwndSettings;     // the settings frame, whose help instance shows the help
  HMODULE hmodResource;  // the resource library
  BOOL fEdit;            // an Edit: the edited record does not collide with itself
  PActionPrf pWork;      // the working record (ACTIONPRF_WORKCB bytes)
  PActionPrf pOriginal;  // the edited record; null for New and Copy
  PActionPrfList pList;  // the private list, for the duplicate check (none when null)
  CHAR szTitle[128];
};

// Runs the dialog in mode ulMode (593, 595, 610 or 596) on the selected
// line of the page's list ulListId (562 or 564) and, on OK, changes pList
// and the list's lines. fRemove first deletes the list's selected line (a
// drag's provisional copy). Returns 580 when the list was changed as the
// user confirmed, the id that closed the dialog otherwise, and 0xFFFF
// (DID_ERROR) when there was no record to edit or copy, or the confirmed
// profile found no room in the list (the user is told so).
ULONG EditActionPrf(HWND hwndPage, HMODULE hmodResource, ULONG ulMode, ULONG ulListId, PActionPrfList pList,
                    BOOL fRemove);

// Runs the dialog as New does, filled with a message box's text (as much
// of it as the dialog takes) and its button ulButtonId, and on OK adds the
// profile to pList and the Defined list as New does. Results as
// EditActionPrf's.
ULONG NewActionPrfFrom(HWND hwndPage, HMODULE hmodResource, PActionPrfList pList, PCSZ pszText, ULONG ulButtonId);

MRESULT EXPENTRY ActionPrfDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
