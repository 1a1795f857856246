// A PM program that says, after each of its steps, whether the drawing
// libraries are mapped into it: "<step> yes" or "<step> no". It links the
// window manager alone, so that only the window manager can have mapped them.
#include <cstdio>
#include <fstream>
#include <string>

#include "os2.h"

namespace {

bool CairoMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libcairo") != std::string::npos || line.find("libfontconfig") != std::string::npos ||
        line.find("libfreetype") != std::string::npos)
      return true;
  return false;
}

void Tell(const char* step) { std::printf("%s %s\n", step, CairoMapped() ? "yes" : "no"); }

MRESULT EXPENTRY PlainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main() {
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  Tell("queue");

  WinRegisterClass(hab, "Plain", PlainProc, 0, 0);
  const HWND object = WinCreateWindow(HWND_OBJECT, "Plain", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1,
                                      nullptr, nullptr);
  WinPostMsg(object, WM_USER, nullptr, nullptr);
  QMSG qmsg;
  while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
  Tell("object");

  ULONG flCreate = FCF_TITLEBAR | FCF_SIZEBORDER;
  HWND client = NULLHANDLE;
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flCreate, "Plain", "Drawn", 0, NULLHANDLE, 1,
                                        &client);
  while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
  Tell("frame");

  WinDestroyWindow(frame);
  WinDestroyWindow(object);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
