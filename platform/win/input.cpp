// Keyboard and mouse input on its way to the queues, and the key state.
#include <array>
#include <atomic>
#include <chrono>

#include "pm.h"

namespace pm {
namespace {

constexpr LONG kKeyDown = 0x8000;
constexpr LONG kKeyToggled = 0x0001;
// The down and up messages of buttons 1 to 3.
constexpr ULONG kButtonMessages[3][2] = {
    {WM_BUTTON1DOWN, WM_BUTTON1UP}, {WM_BUTTON2DOWN, WM_BUTTON2UP}, {WM_BUTTON3DOWN, WM_BUTTON3UP}};

struct InputState {
  std::atomic<bool> expected{false};
  std::mutex mutex;
  std::array<LONG, 256> keys{};
  POINTL pointer{0, 0};
};

InputState& Input() {
  static auto* state = new InputState;
  return *state;
}

ULONG Now() {
  return static_cast<ULONG>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
}

bool PostInput(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* window = WindowOf(hwnd);
  if (!window || !window->queue) return false;
  POINTL pointer;
  {
    std::lock_guard guard(Input().mutex);
    pointer = Input().pointer;
  }
  return PostTo(window->queue, QMSG{hwnd, msg, mp1, mp2, Now(), pointer, 0});
}

void TrackKey(ULONG fs, USHORT vk) {
  if (!(fs & KC_VIRTUALKEY) || vk >= 256) return;
  std::lock_guard guard(Input().mutex);
  LONG& state = Input().keys[vk];
  if (fs & KC_KEYUP) {
    state &= ~kKeyDown;
  } else {
    if (!(state & kKeyDown)) state ^= kKeyToggled;
    state |= kKeyDown;
  }
}

}  // namespace

bool InputExpected() { return Input().expected; }

bool RawKey(ULONG fs, UCHAR scan, USHORT ch, USHORT vk) {
  TrackKey(fs, vk);
  HWND target = WinQueryFocus(HWND_DESKTOP);
  if (!target) target = WinQueryActiveWindow(HWND_DESKTOP);
  if (!target) return FALSE;
  return PostInput(target, WM_CHAR, MPFROMSH2CH(fs, 1, scan), MPFROM2SHORT(ch, vk));
}

bool RawPointer(HWND top, POINTL desktop, int button, bool down, ULONG keyState) {
  {
    std::lock_guard guard(Input().mutex);
    Input().pointer = desktop;
  }
  const ULONG msg = button == 0 ? WM_MOUSEMOVE : kButtonMessages[button - 1][down ? 0 : 1];
  POINTL point = desktop;
  HWND target = WinQueryCapture(HWND_DESKTOP);
  if (!target && top) {
    const Window* window = WindowOf(top);
    if (!window) return false;
    POINTL inTop{desktop.x - window->x, desktop.y - window->y};
    target = WinWindowFromPoint(top, &inTop, TRUE);
  }
  if (!target) target = WinWindowFromPoint(HWND_DESKTOP, &point, TRUE);
  if (!target || target == kDesktopHwnd) return false;
  point = desktop;
  WinMapWindowPoints(HWND_DESKTOP, target, &point, 1);
  return PostInput(target, msg, MPFROM2SHORT(point.x, point.y), MPFROM2SHORT(0, keyState));
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY PmInputKey(ULONG fsFlags, UCHAR ucScan, USHORT usChar, USHORT usVk) {
  return RawKey(fsFlags, ucScan, usChar, usVk);
}

BOOL APIENTRY PmInputMouse(ULONG msg, LONG x, LONG y) {
  for (int button = 1; button <= 3; ++button)
    for (int down = 0; down < 2; ++down)
      if (kButtonMessages[button - 1][down ? 0 : 1] == msg) return RawPointer(NULLHANDLE, {x, y}, button, down, 0);
  if (msg != WM_MOUSEMOVE) return FALSE;
  return RawPointer(NULLHANDLE, {x, y}, 0, false, 0);
}

void APIENTRY PmExpectInput(BOOL fExpect) { Input().expected = fExpect != FALSE; }

LONG APIENTRY WinGetKeyState(HWND, LONG vkey) {
  if (vkey < 0 || vkey >= 256) return 0;
  std::lock_guard guard(Input().mutex);
  return Input().keys[vkey];
}

}  // extern "C"
