// A PM program for the display tests: a frame titled "EntryOnX" with an
// entry field that has the focus; every change of its text is reported on
// standard output as "text " and the text.
#include <cstdio>

#include "os2.h"

namespace {

constexpr USHORT kFieldId = 577;

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == kFieldId && SHORT2FROMMP(mp1) == EN_CHANGE) {
    char text[256] = "";
    WinQueryWindowText(HWNDFROMMP(mp2), sizeof text, text);
    std::printf("text %s\n", text);
    std::fflush(stdout);
    return nullptr;
  }
  if (msg == WM_PAINT) {
    RECTL rect;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
    WinFillRect(hps, &rect, SYSCLR_DIALOGBACKGROUND);
    WinEndPaint(hps);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main() {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hmq) return 1;
  WinRegisterClass(hab, "EntryClient", ClientProc, 0, 0);
  ULONG fcf = FCF_TITLEBAR | FCF_DLGBORDER;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "EntryClient", "EntryOnX", 0, NULLHANDLE, 1, &client);
  WinSetWindowPos(frame, HWND_TOP, 100, 100, 300, 100, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
  HWND field = WinCreateWindow(client, WC_ENTRYFIELD, "", WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL, 10, 20, 260, 24,
                               client, HWND_TOP, kFieldId, nullptr, nullptr);
  WinSetFocus(HWND_DESKTOP, field);
  std::printf("ready\n");
  std::fflush(stdout);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
