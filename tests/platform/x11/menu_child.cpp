// A PM program for the display tests: a frame titled "MenuOnX" whose client
// pops up a menu (titled "MenuOnX menu", so that the tests find its window)
// where it gets WM_CONTEXTMENU, and reports on standard output what its
// owner receives of it, and the client's own button 1 presses; and the
// frame's system commands (from its system menu) and the client's close.
#include <cstdio>
#include <iterator>

#include "os2.h"

namespace {

constexpr OS2MENUITEM kItems[] = {
    {MIS_TEXT, 0, 593, "~New..."},
    {MIS_TEXT, 0, 594, "~Activate"},
    {MIS_TEXT, MIA_DISABLED, 598, "~Sniffer..."},
};
constexpr OS2MENUTEMPLATE kMenu = {437, "8.Helv", kItems, std::size(kItems)};

HWND g_menu = NULLHANDLE;
PFNWP g_frameProc = nullptr;

void Report(const char* format, int a = 0, int b = 0) {
  std::printf(format, a, b);
  std::fflush(stdout);
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CONTEXTMENU: {
      POINTL at;
      WinQueryMsgPos(WinQueryAnchorBlock(hwnd), &at);
      WinPopupMenu(HWND_DESKTOP, hwnd, g_menu, at.x, at.y, 593,
                   PU_POSITIONONITEM | PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD);
      Report("popup\n");
      return MRFROMLONG(TRUE);
    }
    case WM_MENUEND:
      Report("menuend %d\n", SHORT1FROMMP(mp1));
      return nullptr;
    case WM_COMMAND:
      Report("command %d %d\n", SHORT1FROMMP(mp1), SHORT1FROMMP(mp2));
      return nullptr;
    case WM_BUTTON1DOWN:
      Report("button1down\n");
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CLOSE:
      Report("close\n");
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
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
}

MRESULT EXPENTRY FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SYSCOMMAND) Report("syscommand %x %d\n", SHORT1FROMMP(mp1), SHORT1FROMMP(mp2));
  return g_frameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main() {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hmq) return 1;
  WinRegisterClass(hab, "MenuClient", ClientProc, 0, 0);
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "MenuClient", "MenuOnX", 0, NULLHANDLE, 1, &client);
  g_frameProc = WinSubclassWindow(frame, FrameProc);
  g_menu = WinCreateWindow(HWND_OBJECT, WC_MENU, "MenuOnX menu", 0, 0, 0, 0, 0, client, HWND_BOTTOM, 592,
                           const_cast<OS2MENUTEMPLATE*>(&kMenu), nullptr);
  WinSetWindowPos(frame, HWND_TOP, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
  WinSetFocus(HWND_DESKTOP, client);
  Report("ready\n");
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyWindow(g_menu);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
