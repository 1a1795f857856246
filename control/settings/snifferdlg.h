// The Sniffer (dialog 624, from the Defined list's menu): the message
// boxes waiting now in any PM process of the user, one line each with the
// program, the title and the text's first line. The box chosen becomes a new
// profile in the action profile dialog, with its whole text and its default
// button; the box itself is left waiting.
#pragma once

#include "actionprf.h"
#include "os2.h"

// The dialog and its controls.
#define IDD_SNIFFER 624
#define IDC_SNIFFER_TITLE 625   // static text over the list, with the list's mnemonic
#define IDC_SNIFFER_LIST 626    // list box placeholder: the multi-column list of boxes
#define IDC_SNIFFER_STATUS 627  // static text: no box waits, or what to do with one
#define IDC_SNIFFER_NEW 628     // push button: a profile from the chosen box
#define IDC_SNIFFER_CANCEL 629
#define IDC_SNIFFER_HELP 630

// Shows the dialog, owned by the page, and runs the action profile dialog
// on the box the user chose. Returns 580 when a profile was added to pList
// and the Defined list, the id that closed either dialog otherwise, 0xFFFF
// (DID_ERROR) when the profile could not be stored.
ULONG SniffActionPrf(HWND hwndPage, HMODULE hmodResource, PActionPrfList pList);

MRESULT EXPENTRY SnifferDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
