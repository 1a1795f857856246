// A PM process that sounds DosBeep once and then says "beeped" with what
// DosBeep returned.
#include <cstdio>

#include "os2.h"

int main() {
  HAB hab = WinInitialize(0);
  if (!hab) return 1;
  const APIRET rc = DosBeep(880, 30);
  std::printf("beeped %lu\n", static_cast<unsigned long>(rc));
  std::fflush(stdout);
  WinTerminate(hab);
  return 0;
}
