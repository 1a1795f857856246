// One PM program's message boxes in turn: boxes titled InTurn0, InTurn1, ...
// (as many as its argument says), each shown once the one before ended; the
// result of each is one line of output.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "os2.h"

int main(int argc, char** argv) {
  const int boxes = argc > 1 ? std::atoi(argv[1]) : 1;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  for (int box = 0; box < boxes; ++box) {
    const std::string title = "InTurn" + std::to_string(box);
    std::printf("%u\n", WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Go on?", title.c_str(), 0, MB_OKCANCEL));
    std::fflush(stdout);
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}
