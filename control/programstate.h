// The control program's process-wide state and the one way it reports a
// result: a message box, or in batch mode an alarm or nothing at all.
#pragma once

#include "os2.h"

struct ProgramState {
  BOOL fNoResultMessage = TRUE;  // no result message at the end of the run
  BOOL fInitialize = FALSE;      // /Initialize
  BOOL fLoad = FALSE;            // /Load, /Activate, or chosen by /Initialize
  BOOL fUnload = FALSE;          // /Unload, /Deactivate, or chosen by /Initialize
  BOOL fStatus = FALSE;          // /Status
  BOOL fBatch = FALSE;           // /Batch: alarms instead of message boxes
  BOOL fQuiet = FALSE;           // /Quiet: no notification alarms
  BOOL fHelp = FALSE;            // /? or /Help
  BOOL fExport = FALSE;          // /Export: the profiles to standard output
  BOOL fImport = FALSE;          // /Import: profiles from standard input
  HMODULE hmodResource = NULLHANDLE;
  HWND hwndSettingsFrame = NULLHANDLE;
};

extern ProgramState programState;

// Shows text under title as an information box (result 0, or any status
// query) or as an error box with a single Cancel button; in batch mode beeps
// instead (nothing with /Quiet or for a status query). Returns the box's
// result, 1 when nothing happened, the alarm's result after a beep.
ULONG ShowResultMessage(ULONG ulResult, PCSZ pszTitle, PCSZ pszText);
