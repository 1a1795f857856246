// boxseries: shows message boxes one after another, each as soon as the one
// before it ended, so that a few of these programs started together keep
// many boxes coming at the same time. With --step each box waits for a line
// on standard input first, and its result follows on standard output.
//
//   boxseries COUNT TEXT [--step]
//
// Standard output: "yes=<boxes ended by Yes> other=<the rest>"; exit code 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "os2.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "--step") == 0)) return 64;
  const int cBoxes = std::atoi(argv[1]);
  const bool fStep = argc == 4;
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  int cYes = 0;
  for (int i = 0; i < cBoxes; ++i) {
    std::string line;
    if (fStep && !std::getline(std::cin, line)) break;
    const ULONG result = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, argv[2], "Series", 0, MB_YESNO);
    cYes += result == MBID_YES;
    if (fStep) std::cout << result << std::endl;
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  std::cout << "yes=" << cYes << " other=" << cBoxes - cYes << std::endl;
  return 0;
}
