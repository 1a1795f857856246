// WinAlarm: the display's bell; the alarm is also recorded ("WinAlarm
// <type>") for the tests that watch a process from outside.
#include <string>

#include "../base/record.h"
#include "display.h"
#include "pm.h"

extern "C" BOOL APIENTRY WinAlarm(HWND, ULONG rgfType) {
  if (rgfType != WA_WARNING && rgfType != WA_NOTE && rgfType != WA_ERROR) {
    pm::SetLastError(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  os2::RecordEvent("WinAlarm " + std::to_string(rgfType));
  pm::DisplayDriver().Beep();
  return TRUE;
}
