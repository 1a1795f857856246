// A profile writer that never stops: it saves a large value into the profile
// named (an OS/2 path; open, write, close), says "saving" after the first
// save and then saves again until it is killed, so that a test can stop or
// kill it in the middle of a save.
//
// With "forgets-to-close" behind the path it writes one value and ends
// without closing the profile.
#include <cstdio>
#include <string>

#include "os2.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  HAB hab = WinInitialize(0);
  if (argc == 3 && std::string(argv[2]) == "forgets-to-close") {
    HINI hini = PrfOpenProfile(hab, argv[1]);
    return hini && PrfWriteProfileData(hini, "App", "Key", "kept", 4) ? 0 : 1;
  }
  std::string value(1 << 20, 'v');
  for (unsigned long save = 0;; ++save) {
    // Each save changes the value, so that each one replaces the file.
    const std::string count = std::to_string(save);
    value.replace(0, count.size(), count);
    HINI hini = PrfOpenProfile(hab, argv[1]);
    if (!hini || !PrfWriteProfileData(hini, "App", "Large", value.data(), static_cast<ULONG>(value.size())) ||
        !PrfCloseProfile(hini))
      return 1;
    if (save == 0) {
      std::puts("saving");
      std::fflush(stdout);
    }
  }
}
