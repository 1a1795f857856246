/*
 * Defines the state object and turns a result code into a box or a beep, as its flags decide.
 */
#include "programstate.h"

ProgramState programState;

ULONG ShowResultMessage(ULONG ulResult, PCSZ pszTitle, PCSZ pszText) {
  const bool fSuccess = ulResult == 0 || programState.fStatus;
  const ULONG ulAlarm = fSuccess ? WA_NOTE : WA_ERROR;
  const ULONG flStyle = fSuccess ? MB_OK | MB_INFORMATION : MB_CANCEL | MB_ERROR;
  if (programState.fBatch) {
    if (programState.fStatus || programState.fQuiet) return 1;
    return WinAlarm(HWND_DESKTOP, ulAlarm);
  }
  // Here fQuiet drops just the beep; the box still appears.
  if (fSuccess && !programState.fQuiet) WinAlarm(HWND_DESKTOP, WA_NOTE);
  return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, pszText, pszTitle, 0, flStyle | MB_MOVEABLE);
}
