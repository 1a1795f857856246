// A PM program with a frame titled by its argument whose icon changes on
// command, one line each on its standard input: "icon N" sets the system
// pointer N as the frame's icon (WM_SETICON), "none" takes it away. Prints
// "ready" once the frame is shown and "done" after each command.
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "os2.h"

namespace {

constexpr ULONG kSetIcon = WM_USER;  // mp1: the system pointer's number, 0 for none

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != kSetIcon) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  const LONG id = LONGFROMMP(mp1);
  const HPOINTER icon = id ? WinQuerySysPointer(HWND_DESKTOP, id, FALSE) : NULLHANDLE;
  WinSendMsg(WinQueryWindow(hwnd, QW_PARENT), WM_SETICON, MPFROMLONG(icon), nullptr);
  std::printf("done\n");
  std::fflush(stdout);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hmq) return 1;
  WinRegisterClass(hab, "IconClient", ClientProc, 0, 0);
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "IconClient", argc > 1 ? argv[1] : "Icon", 0,
                                  NULLHANDLE, 1, &client);
  WinSetWindowPos(frame, HWND_TOP, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
  std::printf("ready\n");
  std::fflush(stdout);
  // Commands come on a thread of their own and reach the window as messages.
  std::thread([client] {
    for (std::string line; std::getline(std::cin, line);) {
      const LONG id = line.rfind("icon ", 0) == 0 ? std::stol(line.substr(5)) : 0;
      WinPostMsg(client, kSetIcon, MPFROMLONG(id), nullptr);
    }
    WinPostMsg(client, WM_QUIT, nullptr, nullptr);
  }).detach();
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
