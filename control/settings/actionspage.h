// The Actions page of the settings notebook: the profiles in two
// multi-column lists (the inactive ones in "Defined", the active ones in
// "Active"), their context menus and commands, and every change published
// to the loaded hooks at once.
#pragma once

#include "os2.h"

// Controls of the page (dialog 560).
#define IDC_DEFINED_TITLE 561
#define IDC_DEFINED_LIST 562
#define IDC_ACTIVE_TITLE 563
#define IDC_ACTIVE_LIST 564
#define IDC_ACTIONS_UNDO 565
#define IDC_ACTIONS_DEFAULT 566
#define IDC_ACTIONS_HELP 567

// The context menus of the lists and their items.
#define IDM_DEFINED_MENU 592
#define IDM_NEW 593
#define IDM_ACTIVATE 594
#define IDM_EDIT_DEFINED 595
#define IDM_COPY 596
#define IDM_DELETE_DEFINED 597
#define IDM_SNIFFER 598
#define IDM_ACTIVE_MENU 608
#define IDM_DEACTIVATE 609
#define IDM_EDIT_ACTIVE 610
#define IDM_DELETE_ACTIVE 611
#define IDM_TEST 612

MRESULT EXPENTRY ActionsPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
