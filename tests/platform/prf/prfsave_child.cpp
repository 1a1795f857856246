// A profile writer that never stops: it opens the profile named (an OS/2
// path), writes a large value once, says "saving" and then rewrites the value
// until it is killed, so that a test can stop or kill it in the middle of a
// save.
#include <cstdio>
#include <string>

#include "os2.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  HAB hab = WinInitialize(0);
  HINI hini = PrfOpenProfile(hab, argv[1]);
  if (!hini) return 1;
  std::string value(1 << 20, 'v');
  for (bool told = false;; told = true) {
    if (!PrfWriteProfileData(hini, "App", "Large", value.data(), static_cast<ULONG>(value.size()))) return 1;
    if (!told) {
      std::puts("saving");
      std::fflush(stdout);
    }
  }
}
