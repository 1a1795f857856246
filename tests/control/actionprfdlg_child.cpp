// Dialog 576 alone on the display, for a test that clicks it with the X
// server's own input. Given the resource library's OS/2 path, it shows the
// dialog titled "ProfileOnX" and prints, in X screen coordinates (origin
// top left), the middle of its OK button and of its two drop-down lists'
// fields ("580 X Y", "578 X Y", "579 X Y"); then a line for each list that
// drops down ("showlist ID") and, when the dialog ends, the id it ended
// with ("dismissed ID").
#include <cstdio>
#include <initializer_list>

#include "os2.h"
#include "settings/actionprfdlg.h"

namespace {

constexpr LONG kIntoField = 6;  // pels below a drop-down list's top: on its field

MRESULT EXPENTRY ReportingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == CBN_SHOWLIST) {
    std::printf("showlist %u\n", SHORT1FROMMP(mp1));
    std::fflush(stdout);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void PrintPoint(HWND hwndDlg, USHORT id, bool fField) {
  const HWND hwnd = WinWindowFromID(hwndDlg, id);
  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  POINTL at{swp.cx / 2, fField ? swp.cy - kIntoField : swp.cy / 2};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &at, 1);
  std::printf("%u %ld %ld\n", id, static_cast<long>(at.x),
              static_cast<long>(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - at.y));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  const HMODULE hmod = WinLoadLibrary(hab, argv[1]);
  const HWND hwndDlg = hmod ? WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ReportingProc, hmod, IDD_ACTIONPRF, nullptr)
                            : NULLHANDLE;
  if (!hwndDlg) return 2;
  WinSetWindowText(hwndDlg, "ProfileOnX");
  for (USHORT id : {IDC_PRF_BUTTON, IDC_PRF_ACTION})
    WinSendMsg(WinWindowFromID(hwndDlg, id), LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("OK"));
  PrintPoint(hwndDlg, IDC_PRF_OK, false);
  PrintPoint(hwndDlg, IDC_PRF_BUTTON, true);
  PrintPoint(hwndDlg, IDC_PRF_ACTION, true);
  std::fflush(stdout);
  std::printf("dismissed %lu\n", static_cast<unsigned long>(WinProcessDlg(hwndDlg)));
  WinDestroyWindow(hwndDlg);
  WinDeleteLibrary(hab, hmod);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
