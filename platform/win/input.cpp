// Keyboard and mouse input on its way to the queues, and the key state.
//
// Raw input from either driver (or a test) becomes PM's mouse semantics
// here, once: a second press of a button soon and near enough is a double
// click (SV_DBLCLKTIME, SV_CXDBLCLK, SV_CYDBLCLK); button 2 pressed and moved
// further than the motion start (SV_CXMOTIONSTART, SV_CYMOTIONSTART) is a
// drag (WM_BEGINDRAG, then WM_ENDDRAG where it is released), and pressed and
// released without that a WM_CONTEXTMENU, as Shift+F10 is; button 1 moved
// so is a selection (WM_BEGINSELECT, WM_ENDSELECT); an end goes to the
// window with the capture, if any, as the raw messages do. The raw button
// messages are posted too. Every window gets them, controls included. A notch of the
// wheel (buttons 4 and 5 of a display) is a WM_VSCROLL line command. A key
// released with no other key or button pressed since it went down carries
// KC_LONEKEY (Alt alone opens a frame's menu so).
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

#include "../help/helprequest.h"
#include "pm.h"

namespace pm {
namespace {

constexpr LONG kKeyDown = 0x8000;
constexpr LONG kKeyToggled = 0x0001;
// The down and up messages of buttons 1 to 3.
constexpr ULONG kButtonMessages[3][2] = {
    {WM_BUTTON1DOWN, WM_BUTTON1UP}, {WM_BUTTON2DOWN, WM_BUTTON2UP}, {WM_BUTTON3DOWN, WM_BUTTON3UP}};

// A button held down: where, on which window, and whether it became a drag.
struct Press {
  HWND hwnd = NULLHANDLE;
  POINTL at{0, 0};  // desktop
  bool moved = false;
};

struct InputState {
  std::atomic<bool> expected{false};
  std::mutex mutex;
  std::array<LONG, 256> keys{};
  USHORT loneKey = 0;  // the key down with nothing pressed after it; 0 for none
  POINTL pointer{0, 0};
  std::array<Press, 3> pressed{};
  // The last press, for double clicks.
  int lastButton = 0;
  HWND lastWindow = NULLHANDLE;
  POINTL lastAt{0, 0};
  ULONG lastTime = 0;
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

// Keeps the key state, and returns the flags with KC_LONEKEY added where
// they are due.
ULONG TrackKey(ULONG fs, USHORT vk) {
  std::lock_guard guard(Input().mutex);
  InputState& input = Input();
  // A key is known by its virtual key, or by its character.
  const USHORT key = fs & KC_VIRTUALKEY ? vk : 0x100;
  if (fs & KC_KEYUP) {
    if (input.loneKey == key) fs |= KC_LONEKEY;
    input.loneKey = 0;
  } else if (!(fs & KC_PREVDOWN)) {
    input.loneKey = key;
  } else if (input.loneKey != key) {  // a held key's repeats keep it alone; another's do not
    input.loneKey = 0;
  }
  if (!(fs & KC_VIRTUALKEY) || vk >= 256) return fs;
  LONG& state = input.keys[vk];
  if (fs & KC_KEYUP) {
    state &= ~kKeyDown;
  } else {
    if (!(state & kKeyDown)) state ^= kKeyToggled;
    state |= kKeyDown;
  }
  return fs;
}

}  // namespace

bool InputExpected() { return Input().expected; }

namespace {

MPARAM PointIn(HWND hwnd, POINTL desktop) {
  WinMapWindowPoints(HWND_DESKTOP, hwnd, &desktop, 1);
  return MPFROM2SHORT(desktop.x, desktop.y);
}

bool Near(POINTL a, POINTL b, LONG cxValue, LONG cyValue) {
  return std::abs(a.x - b.x) <= WinQuerySysValue(HWND_DESKTOP, cxValue) &&
         std::abs(a.y - b.y) <= WinQuerySysValue(HWND_DESKTOP, cyValue);
}

// A press soon after the last one of the same button, near it, over the
// same window (whichever holds the capture): a click that closes a menu and
// one on the window the menu covered are two clicks, not a double click.
bool IsDoubleClick(int button, POINTL at, HWND under) {
  const ULONG now = Now();
  std::lock_guard guard(Input().mutex);
  InputState& input = Input();
  const bool dbl = input.lastButton == button && input.lastWindow == under &&
                   now - input.lastTime <= ULONG(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME)) &&
                   Near(input.lastAt, at, SV_CXDBLCLK, SV_CYDBLCLK);
  input.lastButton = dbl ? 0 : button;  // a third press starts anew
  input.lastWindow = under;
  input.lastAt = at;
  input.lastTime = now;
  return dbl;
}

// What a press, a move and a release of buttons 1 and 2 mean beyond
// themselves.
// A pressed button 1 or 2 that the pointer took beyond the motion start
// begins a selection or a drag, where it was pressed.
void BeginIfMoved(int button, POINTL desktop) {
  Press& press = Input().pressed[button - 1];
  if (!press.hwnd || press.moved || Near(press.at, desktop, SV_CXMOTIONSTART, SV_CYMOTIONSTART)) return;
  press.moved = true;
  PostInput(press.hwnd, button == 2 ? WM_BEGINDRAG : WM_BEGINSELECT, PointIn(press.hwnd, press.at),
            MPFROMSHORT(TRUE));
}

void Gesture(HWND target, POINTL desktop, int button, bool down) {
  if (button == 0) {
    for (int b : {1, 2}) BeginIfMoved(b, desktop);
    return;
  }
  if (button > 2) return;
  Press& press = Input().pressed[button - 1];
  if (down) {
    press = Press{target, desktop, false};
    return;
  }
  if (!press.hwnd) return;
  // A display may report the release far away without a move between.
  if (WindowOf(press.hwnd)) BeginIfMoved(button, desktop);
  const Press was = std::exchange(press, Press{});
  if (!WindowOf(was.hwnd)) return;
  if (was.moved) {
    // As every pointer message, the end goes to the window that holds the
    // capture (a drag that captured it on its way), else where it began.
    const HWND end = WinQueryCapture(HWND_DESKTOP) ? target : was.hwnd;
    PostInput(end, button == 2 ? WM_ENDDRAG : WM_ENDSELECT, PointIn(end, desktop), MPFROMSHORT(TRUE));
  } else if (button == 2)
    PostInput(was.hwnd, WM_CONTEXTMENU, PointIn(was.hwnd, desktop), MPFROMSHORT(FALSE));
}

}  // namespace

bool RawKey(ULONG fs, UCHAR scan, USHORT ch, USHORT vk) {
  fs = TrackKey(fs, vk);
  // F1 is the help key of every window that has help: WM_HELP to the
  // active window in place of the key.
  const bool f1 = (fs & KC_VIRTUALKEY) && vk == VK_F1 && !(fs & (KC_KEYUP | KC_SHIFT | KC_CTRL | KC_ALT));
  if (const HWND active = WinQueryActiveWindow(HWND_DESKTOP); f1 && helpmgr::F1AsksForHelp(active))
    return PostInput(active, WM_HELP, MPFROMSHORT(0), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
  HWND target = WinQueryFocus(HWND_DESKTOP);
  if (!target) target = WinQueryActiveWindow(HWND_DESKTOP);
  if (!target) return FALSE;
  if (!PostInput(target, WM_CHAR, MPFROMSH2CH(fs, 1, scan), MPFROM2SHORT(ch, vk))) return FALSE;
  const bool shiftF10 = (fs & KC_VIRTUALKEY) && vk == VK_F10 && (fs & KC_SHIFT) && !(fs & KC_KEYUP);
  if (shiftF10) PostInput(target, WM_CONTEXTMENU, MPFROM2SHORT(0, 0), MPFROMSHORT(TRUE));
  return TRUE;
}

namespace {

// The window that takes the pointer's input at a point of hwnd's (in its
// coordinates): the topmost visible child there, its own children first,
// unless WM_HITTEST says it lets the input through to the window below.
// NULLHANDLE when hwnd and all of its children there let it through.
HWND HitWindow(HWND hwnd, POINTL at) {
  const Window* window = WindowOf(hwnd);
  if (!window) return NULLHANDLE;
  const std::vector<HWND> children = window->children;  // top first; a hit test may change them
  for (HWND child : children) {
    const Window* c = WindowOf(child);
    if (!c || !(c->style & WS_VISIBLE) || at.x < c->x || at.y < c->y || at.x >= c->x + c->cx ||
        at.y >= c->y + c->cy)
      continue;
    if (const HWND hit = HitWindow(child, POINTL{at.x - c->x, at.y - c->y})) return hit;
  }
  if (hwnd == kDesktopHwnd) return NULLHANDLE;
  const LONG answer = static_cast<SHORT>(SHORT1FROMMR(Send(hwnd, WM_HITTEST, MPFROM2SHORT(at.x, at.y))));
  return answer == HT_TRANSPARENT ? NULLHANDLE : hwnd;
}

// The window under the pointer, whichever window holds the capture (in
// top, when the display names the top-level window).
HWND WindowUnder(HWND top, POINTL desktop) {
  HWND under = NULLHANDLE;
  if (top) {
    const Window* window = WindowOf(top);
    if (!window) return NULLHANDLE;
    if (desktop.x >= window->x && desktop.y >= window->y && desktop.x < window->x + window->cx &&
        desktop.y < window->y + window->cy)
      under = HitWindow(top, POINTL{desktop.x - window->x, desktop.y - window->y});
  }
  return under ? under : HitWindow(kDesktopHwnd, desktop);
}

// Outside every window of the process with a button held, the pointer
// stays with the window the button was pressed on, as the display keeps it
// for that window: a move or release that comes before the press's window
// took the capture (input read in one go) is not lost.
HWND PointerTarget(HWND top, POINTL desktop) {
  if (const HWND capture = WinQueryCapture(HWND_DESKTOP)) return capture;
  if (const HWND under = WindowUnder(top, desktop)) return under;
  for (const Press& press : Input().pressed)
    if (press.hwnd && WindowOf(press.hwnd)) return press.hwnd;
  return NULLHANDLE;
}

}  // namespace

bool RawPointer(HWND top, POINTL desktop, int button, bool down, ULONG keyState) {
  {
    std::lock_guard guard(Input().mutex);
    Input().pointer = desktop;
  }
  ULONG msg = button == 0 ? WM_MOUSEMOVE : kButtonMessages[button - 1][down ? 0 : 1];
  const HWND target = PointerTarget(top, desktop);
  if (!target) return false;
  if (button && down) {
    std::lock_guard guard(Input().mutex);
    Input().loneKey = 0;  // a key held over a click is no key alone
  }
  if (button && down && IsDoubleClick(button, desktop, WindowUnder(top, desktop)))
    msg = kButtonMessages[button - 1][0] + 2;  // ...DBLCLK
  if (!PostInput(target, msg, PointIn(target, desktop), MPFROM2SHORT(0, keyState))) return false;
  Gesture(target, desktop, button, down);
  return true;
}

bool RawWheel(HWND top, POINTL desktop, bool away) {
  constexpr USHORT kLineUp = 1, kLineDown = 2;  // WM_VSCROLL's commands
  const HWND target = PointerTarget(top, desktop);
  return target && PostInput(target, WM_VSCROLL, MPFROMSHORT(0), MPFROM2SHORT(0, away ? kLineUp : kLineDown));
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY PmInputKey(ULONG fsFlags, UCHAR ucScan, USHORT usChar, USHORT usVk) {
  return RawKey(fsFlags, ucScan, usChar, usVk);
}

BOOL APIENTRY PmInputWheel(LONG lNotches, LONG x, LONG y) {
  for (LONG i = 0; i < std::abs(lNotches); ++i)
    if (!RawWheel(NULLHANDLE, {x, y}, lNotches > 0)) return FALSE;
  return TRUE;
}

BOOL APIENTRY PmInputMouse(ULONG msg, LONG x, LONG y) {
  for (int button = 1; button <= 3; ++button)
    for (int down = 0; down < 2; ++down)
      if (kButtonMessages[button - 1][down ? 0 : 1] == msg) return RawPointer(NULLHANDLE, {x, y}, button, down, 0);
  if (msg != WM_MOUSEMOVE) return FALSE;
  return RawPointer(NULLHANDLE, {x, y}, 0, false, 0);
}

void APIENTRY PmExpectInput(BOOL fExpect) { Input().expected = fExpect != FALSE; }

BOOL APIENTRY WinQueryPointerPos(HWND, PPOINTL pptl) {
  if (!pptl) return FALSE;
  std::lock_guard guard(Input().mutex);
  *pptl = Input().pointer;
  return TRUE;
}

LONG APIENTRY WinGetKeyState(HWND, LONG vkey) {
  if (vkey < 0 || vkey >= 256) return 0;
  std::lock_guard guard(Input().mutex);
  return Input().keys[vkey];
}

}  // extern "C"
