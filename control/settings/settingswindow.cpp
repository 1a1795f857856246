#include "settingswindow.h"

#include "resourcelib.h"
#include "resourceids.h"

namespace {

constexpr ULONG kSettingsFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                                      FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON;
constexpr ULONG kProgramIconId = 1;

// The windows of the settings window, destroyed on every way out.
struct SettingsWindows {
  ~SettingsWindows() {
    if (hwndFrame) WinDestroyWindow(hwndFrame);
  }
  HWND hwndFrame = NULLHANDLE;
};

}  // namespace

BOOL RunSettingsWindow(HAB hab, PQMSG pqmsg, HMODULE hmodResource, ProfileData*, HWND* phwndFrame) {
  CHAR szTitle[64];
  LoadResText(RESTEXT_STRING, hab, hmodResource, IDS_SETTINGS_TITLE, szTitle, sizeof szTitle);
  SettingsWindows windows;
  FRAMECDATA fcd{sizeof(FRAMECDATA), kSettingsFrameFlags, 0, kProgramIconId};
  windows.hwndFrame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, szTitle, 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, &fcd,
                                      nullptr);
  if (!windows.hwndFrame) return FALSE;
  if (phwndFrame) *phwndFrame = windows.hwndFrame;
  // The notebook control comes with the settings pages; until the window
  // manager has it, the window cannot be built and the run reports so.
  HWND hwndNotebook = WinCreateWindow(windows.hwndFrame, "#40", "", 0, 0, 0, 0, 0, windows.hwndFrame, HWND_BOTTOM,
                                      FID_CLIENT, nullptr, nullptr);
  if (!hwndNotebook) return FALSE;
  WinShowWindow(windows.hwndFrame, TRUE);
  while (WinGetMsg(hab, pqmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, pqmsg);
  return TRUE;
}
