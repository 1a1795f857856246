// boxseries: shows message boxes one after another, each as soon as the one
// before it ended, so that a few of these programs started together keep
// many boxes coming at the same time.
//
//   boxseries COUNT TEXT
//
// Standard output: "yes=<boxes ended by Yes> other=<the rest>"; exit code 0.
#include <cstdio>
#include <cstdlib>

#include "os2.h"

int main(int argc, char** argv) {
  if (argc != 3) return 64;
  const int cBoxes = std::atoi(argv[1]);
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  int cYes = 0;
  for (int i = 0; i < cBoxes; ++i) cYes += WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, argv[2], "Series", 0, MB_YESNO) == MBID_YES;
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  std::printf("yes=%d other=%d\n", cYes, cBoxes - cYes);
  return 0;
}
