// The cost of a full repaint of a 640x480 frame with 50 controls (push
// buttons, check boxes, texts), in milliseconds. Run with
// "--screenshot FILE.png" it writes the frame as a PNG instead.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "os2.h"

namespace {

// Lays 50 controls, ids 100 to 149, directly on the frame and returns it shown; the caller must
// already have a message queue.
HWND MakeSampleFrame() {
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER;
  FRAMECDATA fcd{sizeof(FRAMECDATA), fcf, 0, 0};
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Moltrax! \x10 Sample", WS_CLIPCHILDREN, 40, 40, 640, 480,
                               NULLHANDLE, HWND_TOP, 1, &fcd, nullptr);
  for (int i = 0; i < 50; ++i) {
    // Five columns by ten rows, counted from the bottom left as PM does: control 49 gets x = 12 +
    // 4 * 124 = 508 and y = 12 + 9 * 40 = 372.
    const LONG x = 12 + (i % 5) * 124, y = 12 + (i / 5) * 40;
    const std::string text = (i % 3 == 0 ? "~Button " : i % 3 == 1 ? "Check " : "Text \xAE") + std::to_string(i);
    // The kind follows i % 3 here, in the text and in the window class; the three must agree,
    // since style bits mean different things to each class.
    const ULONG style = i % 3 == 0   ? BS_PUSHBUTTON | (i == 0 ? BS_DEFAULT : 0)
                        : i % 3 == 1 ? BS_AUTOCHECKBOX
                                     : SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC;
    HWND control = WinCreateWindow(frame, i % 3 == 2 ? WC_STATIC : WC_BUTTON, text.c_str(),
                                   WS_VISIBLE | style | (i == 9 ? WS_DISABLED : 0), x, y, 116, 28, frame, HWND_BOTTOM,
                                   100 + i, nullptr, nullptr);
    // i % 6 == 1 implies i % 3 == 1, so only check boxes (1, 7, 13 and on) get the message.
    if (i % 6 == 1) WinSendMsg(control, BM_SETCHECK, MPFROMSHORT(1), nullptr);
  }
  // Shown only now, with all controls in place; without SWP_MOVE and SWP_SIZE the zeros are
  // ignored.
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(frame, 100));
  return frame;
}

void BM_FullRepaint(benchmark::State& state) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  HWND frame = MakeSampleFrame();
  // The first paint stays outside the timed loop.
  WinUpdateWindow(frame);
  for (auto _ : state) {
    // TRUE invalidates the children too, so the controls are repainted with the frame.
    WinInvalidateRect(frame, nullptr, TRUE);
    WinUpdateWindow(frame);
  }
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Tested before the benchmark library parses the arguments.
  if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    const bool written = PmScreenshotWindow(MakeSampleFrame(), argv[2]);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return written ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
