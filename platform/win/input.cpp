// Keyboard and mouse input on its way to the queues, and the key state.
#include <array>
#include <atomic>
#include <chrono>

#include "pm.h"

namespace pm {
namespace {

constexpr LONG kKeyDown = 0x8000;
constexpr LONG kKeyToggled = 0x0001;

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

}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY PmInputKey(ULONG fsFlags, UCHAR ucScan, USHORT usChar, USHORT usVk) {
  TrackKey(fsFlags, usVk);
  HWND target = WinQueryFocus(HWND_DESKTOP);
  if (!target) target = WinQueryActiveWindow(HWND_DESKTOP);
  if (!target) return FALSE;
  return PostInput(target, WM_CHAR, MPFROMSH2CH(fsFlags, 1, ucScan), MPFROM2SHORT(usChar, usVk));
}

BOOL APIENTRY PmInputMouse(ULONG msg, LONG x, LONG y) {
  {
    std::lock_guard guard(Input().mutex);
    Input().pointer = POINTL{x, y};
  }
  POINTL point{x, y};
  HWND target = WinQueryCapture(HWND_DESKTOP);
  if (!target) target = WinWindowFromPoint(HWND_DESKTOP, &point, TRUE);
  if (!target || target == kDesktopHwnd) return FALSE;
  WinMapWindowPoints(HWND_DESKTOP, target, &point, 1);
  return PostInput(target, msg, MPFROM2SHORT(point.x, point.y), MPFROM2SHORT(0, 0));
}

void APIENTRY PmExpectInput(BOOL fExpect) { Input().expected = fExpect != FALSE; }

LONG APIENTRY WinGetKeyState(HWND, LONG vkey) {
  if (vkey < 0 || vkey >= 256) return 0;
  std::lock_guard guard(Input().mutex);
  return Input().keys[vkey];
}

}  // extern "C"
