// A PM program for the display tests: a frame titled by its argument with a
// client window that reports, one line each on standard output, the keys
// (WM_CHAR), the pointer gestures and the wheel's scrolling it gets. "ready" with the client's
// place in the frame comes first. A press of button 3 tells where PM has the
// press on the desktop and the frame; the frame tells when it is minimised,
// maximised or restored. F2 keeps the program busy for half a second, and
// F3 gives the focus to a second window of the client, which reports its
// keys as "other char ...".
#include <cstdio>

#include "os2.h"

namespace {

HWND g_other = NULLHANDLE;

void PrintChar(const char* pszPrefix, MPARAM mp1, MPARAM mp2) {
  std::printf("%schar fs=%04x scan=%02x ch=%02x vk=%02x\n", pszPrefix, SHORT1FROMMP(mp1), CHAR4FROMMP(mp1),
              SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
  std::fflush(stdout);
}

MRESULT EXPENTRY OtherProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_CHAR) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  PrintChar("other ", mp1, mp2);
  return MRFROMLONG(TRUE);
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  switch (msg) {
    case WM_CHAR:
      PrintChar("", mp1, mp2);
      if (!(SHORT1FROMMP(mp1) & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_F2) DosSleep(500);
      if (!(SHORT1FROMMP(mp1) & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_F3) WinSetFocus(HWND_DESKTOP, g_other);
      break;
    case WM_BEGINDRAG: std::printf("begindrag %d %d\n", x, y); break;
    case WM_ENDDRAG: std::printf("enddrag %d %d\n", x, y); break;
    case WM_CONTEXTMENU: std::printf("contextmenu %d %d %d\n", x, y, SHORT1FROMMP(mp2)); break;
    case WM_BEGINSELECT: std::printf("beginselect %d %d\n", x, y); break;
    case WM_ENDSELECT: std::printf("endselect %d %d\n", x, y); break;
    case WM_BUTTON2DOWN: std::printf("button2down %d %d\n", x, y); break;
    case WM_BUTTON3DOWN: {
      POINTL at{x, y};
      WinMapWindowPoints(hwnd, HWND_DESKTOP, &at, 1);
      SWP swp;
      WinQueryWindowPos(WinQueryWindow(hwnd, QW_PARENT), &swp);
      std::printf("button3down at %d %d frame %d %d %dx%d\n", static_cast<int>(at.x), static_cast<int>(at.y),
                  static_cast<int>(swp.x), static_cast<int>(swp.y), static_cast<int>(swp.cx),
                  static_cast<int>(swp.cy));
      break;
    }
    case WM_VSCROLL: std::printf("vscroll %d\n", SHORT2FROMMP(mp2)); break;
    case WM_PAINT: {
      RECTL rect;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
      WinFillRect(hps, &rect, SYSCLR_WINDOW);
      WinEndPaint(hps);
      return nullptr;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  std::fflush(stdout);
  return MRFROMLONG(TRUE);
}

PFNWP g_frameProc = nullptr;

MRESULT EXPENTRY FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_WINDOWPOSCHANGED) {
    const ULONG fl = static_cast<const SWP*>(PVOIDFROMMP(mp1))->fl;
    const char* state = fl & SWP_MINIMIZE   ? "minimized"
                        : fl & SWP_MAXIMIZE ? "maximized"
                        : fl & SWP_RESTORE  ? "restored"
                                            : nullptr;
    if (state) {
      std::printf("%s\n", state);
      std::fflush(stdout);
    }
  }
  return g_frameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main(int argc, char** argv) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hmq) return 1;
  WinRegisterClass(hab, "InputClient", ClientProc, 0, 0);
  WinRegisterClass(hab, "InputOther", OtherProc, 0, 0);
  ULONG fcf = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINMAX;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "InputClient", argc > 1 ? argv[1] : "Input", 0,
                                  NULLHANDLE, 1, &client);
  g_frameProc = WinSubclassWindow(frame, FrameProc);
  g_other = WinCreateWindow(client, "InputOther", "", WS_VISIBLE, 0, 0, 1, 1, client, HWND_TOP, 1, nullptr, nullptr);
  WinSetWindowPos(frame, HWND_TOP, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
  WinSetFocus(HWND_DESKTOP, client);
  SWP swp;
  WinQueryWindowPos(client, &swp);
  std::printf("ready %d %d %d %d\n", swp.x, swp.y, swp.cx, swp.cy);
  std::fflush(stdout);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
