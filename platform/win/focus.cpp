// Focus, activation and capture of the process's desktop.
//
// A focus change sends WM_FOCUSCHANGE to the window losing the focus (low
// word of mp2 FALSE) and then to the window receiving it (TRUE), each with
// the other window in mp1. The default window procedure passes the message
// up to the top-level window, which turns it into WM_ACTIVATE and
// WM_SETFOCUS: so a frame sees WM_FOCUSCHANGE whenever the focus enters or
// leaves it, which is how the system recognises a message box taking the
// focus.
#include <algorithm>

#include "display.h"
#include "pm.h"

namespace pm {
namespace {

struct FocusState {
  std::mutex mutex;
  HWND focus = NULLHANDLE;
  HWND active = NULLHANDLE;
  HWND capture = NULLHANDLE;
};

FocusState& State() {
  static auto* state = new FocusState;
  return *state;
}

HWND Get(HWND FocusState::*field) {
  std::lock_guard guard(State().mutex);
  return State().*field;
}

void Set(HWND FocusState::*field, HWND value) {
  std::lock_guard guard(State().mutex);
  State().*field = value;
}

HWND Normalize(HWND hwnd) { return hwnd == HWND_DESKTOP || hwnd == kDesktopHwnd ? NULLHANDLE : hwnd; }

void BringToTop(HWND top) {
  Window* window = WindowOf(top);
  Window* parent = window ? WindowOf(window->parent) : nullptr;
  if (!parent) return;
  std::erase(parent->children, top);
  parent->children.insert(parent->children.begin(), top);
}

}  // namespace

void ForgetFocus(HWND hwnd) {
  std::lock_guard guard(State().mutex);
  for (HWND FocusState::*field : {&FocusState::focus, &FocusState::active, &FocusState::capture})
    if (State().*field && IsDescendant(State().*field, hwnd)) State().*field = NULLHANDLE;
}

// The top-level part of WM_FOCUSCHANGE's default processing.
void ActivateOnFocusChange(HWND top, MPARAM mp1, MPARAM mp2) {
  const bool receiving = SHORT1FROMMP(mp2);
  const USHORT fl = SHORT2FROMMP(mp2);
  const HWND focus = Get(&FocusState::focus);
  if (receiving) {
    if (!(fl & FC_NOSETACTIVE)) Send(top, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(top));
    if (!(fl & FC_NOSETFOCUS) && focus) Send(focus, WM_SETFOCUS, mp1, MPFROMSHORT(TRUE));
  } else {
    if (!(fl & FC_NOLOSEFOCUS) && focus) Send(focus, WM_SETFOCUS, mp1, MPFROMSHORT(FALSE));
    if (!(fl & FC_NOLOSEACTIVE)) Send(top, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(top));
  }
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY WinFocusChange(HWND, HWND hwndSetFocus, ULONG flFocusChange) {
  HWND target = Normalize(hwndSetFocus);
  if (target && !WindowOf(target)) return FALSE;
  HWND old = Get(&FocusState::focus);
  if (old == target) return TRUE;
  HWND oldTop = old ? TopLevelOf(old) : NULLHANDLE;
  HWND newTop = target ? TopLevelOf(target) : NULLHANDLE;
  USHORT fl = static_cast<USHORT>(flFocusChange);
  if (oldTop == newTop) fl |= FC_NOLOSEACTIVE | FC_NOSETACTIVE;

  if (old) Send(old, WM_FOCUSCHANGE, MPFROMHWND(target), MPFROM2SHORT(FALSE, fl));
  if (target && !WindowOf(target)) return FALSE;  // destroyed while losing the focus
  {
    std::lock_guard guard(State().mutex);
    State().focus = target;
    // FC_NOSETACTIVE keeps the active window: a pop-up menu takes the
    // focus while its owner's window stays the active one.
    if (!(flFocusChange & FC_NOSETACTIVE)) State().active = newTop;
  }
  if (Window* top = WindowOf(newTop); top && newTop) {
    top->focusSave = target;
    BringToTop(newTop);
  }
  if (target) Send(target, WM_FOCUSCHANGE, MPFROMHWND(old), MPFROM2SHORT(TRUE, fl));
  return TRUE;
}

BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus) {
  return WinFocusChange(hwndDesktop, hwndSetFocus, 0);
}

HWND APIENTRY WinQueryFocus(HWND) { return Get(&FocusState::focus); }

BOOL APIENTRY WinSetActiveWindow(HWND hwndDesktop, HWND hwnd) {
  HWND top = TopLevelOf(hwnd);
  Window* window = WindowOf(top);
  if (!window) return FALSE;
  HWND target = window->focusSave && IsDescendant(window->focusSave, top) ? window->focusSave : top;
  return WinFocusChange(hwndDesktop, target, 0);
}

HWND APIENTRY WinQueryActiveWindow(HWND) { return Get(&FocusState::active); }

BOOL APIENTRY WinSetCapture(HWND, HWND hwnd) {
  hwnd = Normalize(hwnd);
  if (hwnd && !WindowOf(hwnd)) return FALSE;
  Set(&FocusState::capture, hwnd);
  DisplayDriver().SetCapture(hwnd ? TopLevelOf(hwnd) : NULLHANDLE);  // the pointer stays ours outside too
  return TRUE;
}

HWND APIENTRY WinQueryCapture(HWND) { return Get(&FocusState::capture); }

}  // extern "C"
