// The Journal page of the settings notebook: the newest boxes Moltrax!
// answered, newest first, following the journal file while the page shows,
// and Clear, which empties the journal after asking.
#pragma once

#include "os2.h"

// Controls of the page (dialog 640).
#define IDC_JOURNAL_TITLE 641
#define IDC_JOURNAL_LIST 642
#define IDC_JOURNAL_CLEAR 643
#define IDC_JOURNAL_HELP 644

// Posted to the page by its watch when the journal's directory changed.
#define WMU_JOURNALCHANGED 0x2010

// The most lines the page shows.
inline constexpr SHORT kJournalPageLines = 500;

MRESULT EXPENTRY JournalPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
