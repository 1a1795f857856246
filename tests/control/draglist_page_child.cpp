// The Actions page alone on the display, for a test that drags on it with
// the X server's own input. Given the resource library's OS/2 path, it
// shows one inactive profile and one active, prints where the first line
// of each list is in X screen coordinates ("defined X Y", "active X Y"),
// then prints "activated" and ends once the inactive profile is active;
// "not activated" after half a minute.
#include <cstdio>

#include "actionprflist.h"
#include "drag_gesture.h"
#include "list_bytes.h"
#include "os2.h"
#include "profiledata.h"
#include "settings/actionspage.h"
#include "settings/settingswindow.h"

namespace {

constexpr ULONG kTimer = 1, kTick = 100, kMostTicks = 300;

PActionPrf Add(PActionPrfList pList, const std::string& text, ULONG fActive) {
  const Bytes bytes =
      TemplateBytes(Rec{static_cast<ULONG>(29 + text.size()), MBID_YES, ACTION_PRESS, fActive, 0, 0, 0, text});
  return AppendActionPrf(pList, reinterpret_cast<const ActionPrf*>(bytes.data()));
}

// The middle of a list's first line, in X's coordinates (origin top left).
void PrintFirstLine(const char* name, HWND hwndList) {
  const POINTL at = MclbLinePoint(hwndList, 0);
  std::printf("%s %ld %ld\n", name, static_cast<long>(at.x),
              static_cast<long>(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - at.y));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  const HMODULE hmod = WinLoadLibrary(hab, argv[1]);
  ProfileData data{};
  data.hab = hab;
  if (!hmod || ResetActionPrfList(&data.pActionPrfList, 1) != NO_ERROR) return 2;
  const PActionPrf pDragged = Add(data.pActionPrfList, "Drag me?", 0);
  Add(data.pActionPrfList, "Stay?", 1);
  PageData page{IDD_ACTIONS_PAGE, IDD_ACTIONS_PAGE, NULLHANDLE, hmod, 0, &data};
  const HWND hwndPage = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ActionsPageProc, hmod, IDD_ACTIONS_PAGE, &page);
  if (!hwndPage) return 2;
  WinShowWindow(hwndPage, TRUE);
  PrintFirstLine("defined", WinWindowFromID(hwndPage, IDC_DEFINED_LIST));
  PrintFirstLine("active", WinWindowFromID(hwndPage, IDC_ACTIVE_LIST));
  WinStartTimer(hab, hwndPage, kTimer, kTick);
  QMSG qmsg;
  ULONG ticks = 0;
  while (!pDragged->fActive && ticks < kMostTicks && WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
    if (qmsg.msg == WM_TIMER && qmsg.hwnd == hwndPage) ++ticks;
    WinDispatchMsg(hab, &qmsg);
  }
  const bool fActivated = pDragged->fActive;
  std::printf("%s\n", fActivated ? "activated" : "not activated");
  std::fflush(stdout);
  WinDestroyWindow(hwndPage);
  DosFreeMem(data.pActionPrfList);
  WinDeleteLibrary(hab, hmod);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return fActivated ? 0 : 1;
}
