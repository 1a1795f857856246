// Prints the screen's system values of a fresh PM process:
// "<SV_CXSCREEN> <SV_CYSCREEN> <SV_CXFULLSCREEN> <SV_CYFULLSCREEN>".
#include <cstdio>

#include "os2.h"

int main() {
  HAB hab = WinInitialize(0);
  std::printf("%d %d %d %d\n", WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN),
              WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN));
  WinTerminate(hab);
  return 0;
}
