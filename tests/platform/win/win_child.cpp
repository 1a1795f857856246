// A PM process driven line by line on its standard input, answering on its
// standard output:
//   install OS2PATH   loads the hook module and installs its two hooks
//                     system-wide (answers "ok" or "failed")
//   release           releases them
//   send MSG          sends MSG to its window ("ok")
//   post MSG          posts MSG to its window and runs its message loop
//                     until the message is through ("delivered" when the
//                     window got it, "consumed" when a hook took it)
#include <iostream>
#include <sstream>
#include <string>

#include "os2.h"

namespace {

constexpr ULONG kSentinel = WM_USER + 0x777;
ULONG g_lastReceived = 0;

MRESULT EXPENTRY ChildWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg >= WM_USER && msg != kSentinel) g_lastReceived = msg;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Hooks {
  HMODULE hmod = NULLHANDLE;
  PFN send = nullptr, input = nullptr;
};

bool Install(HAB hab, Hooks& hooks, const std::string& path) {
  return DosLoadModule(nullptr, 0, path.c_str(), &hooks.hmod) == NO_ERROR &&
         DosQueryProcAddr(hooks.hmod, 1, nullptr, &hooks.send) == NO_ERROR &&
         DosQueryProcAddr(hooks.hmod, 2, nullptr, &hooks.input) == NO_ERROR &&
         WinSetHook(hab, NULLHANDLE, HK_SENDMSG, hooks.send, hooks.hmod) &&
         WinSetHook(hab, NULLHANDLE, HK_INPUT, hooks.input, hooks.hmod);
}

bool Release(HAB hab, const Hooks& hooks) {
  return WinReleaseHook(hab, NULLHANDLE, HK_SENDMSG, hooks.send, hooks.hmod) &&
         WinReleaseHook(hab, NULLHANDLE, HK_INPUT, hooks.input, hooks.hmod);
}

std::string PostAndRun(HAB hab, HWND hwnd, ULONG msg) {
  g_lastReceived = 0;
  WinPostMsg(hwnd, msg, nullptr, nullptr);
  WinPostMsg(hwnd, kSentinel, nullptr, nullptr);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
    WinDispatchMsg(hab, &qmsg);
    if (qmsg.msg == kSentinel) break;
  }
  return g_lastReceived == msg ? "delivered" : "consumed";
}

}  // namespace

int main() {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "Child", ChildWndProc, 0, 0);
  HWND hwnd = WinCreateWindow(HWND_OBJECT, "Child", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  Hooks hooks;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string verb;
    ULONG msg = 0;
    in >> verb;
    if (verb == "install") {
      std::string path;
      in >> path;
      std::cout << (Install(hab, hooks, path) ? "ok" : "failed") << std::endl;
    } else if (verb == "release") {
      std::cout << (Release(hab, hooks) ? "ok" : "failed") << std::endl;
    } else if (verb == "send" && in >> msg) {
      WinSendMsg(hwnd, msg, nullptr, nullptr);
      std::cout << "ok" << std::endl;
    } else if (verb == "post" && in >> msg) {
      std::cout << PostAndRun(hab, hwnd, msg) << std::endl;
    } else {
      std::cout << "unknown" << std::endl;
    }
  }
  WinDestroyWindow(hwnd);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
