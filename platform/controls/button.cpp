// The button control, class "#3": push buttons, check boxes and radio
// buttons. A click (BM_CLICK, mouse button 1 pressed and released on it, or
// the space bar) makes a push button post WM_COMMAND (WM_HELP for BS_HELP)
// to its owner, and a check box or radio button send WM_CONTROL BN_CLICKED,
// the automatic kinds changing their check state first. A disabled button
// ignores clicks and input.
#include "controls.h"
#include "painting.h"

namespace pm {
namespace {

// Window words: the check state, the highlight, and whether mouse button 1
// went down on the button.
constexpr LONG kCheckWord = 0;
constexpr LONG kHiliteWord = 2;
constexpr LONG kPressedWord = 4;

ULONG Style(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }
ULONG Kind(HWND hwnd) { return Style(hwnd) & BS_PRIMARYSTYLES; }
bool IsRadio(HWND hwnd) { return Kind(hwnd) == BS_RADIOBUTTON || Kind(hwnd) == BS_AUTORADIOBUTTON; }

// A change of what the button shows (its check state, its highlight) is
// painted.
void SetState(HWND hwnd, LONG word, USHORT value) {
  if (WinQueryWindowUShort(hwnd, word) == value) return;
  WinSetWindowUShort(hwnd, word, value);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

bool IsButton(HWND hwnd) {
  Window* window = WindowOf(hwnd);
  return window && window->cls->name == "#3";
}

// The siblings of an automatic radio button that form its group: from the
// nearest WS_GROUP window at or before it to the next one after it.
void UncheckGroupOf(HWND hwnd) {
  HWND first = hwnd;
  while (!(Style(first) & WS_GROUP)) {
    HWND prev = WinQueryWindow(first, QW_PREV);
    if (!prev) break;
    first = prev;
  }
  for (HWND h = first; h; h = WinQueryWindow(h, QW_NEXT)) {
    if (h != first && (Style(h) & WS_GROUP)) break;
    if (h != hwnd && IsButton(h) && Kind(h) == BS_AUTORADIOBUTTON) SetState(h, kCheckWord, 0);
  }
}

void Notify(HWND hwnd, USHORT code) {
  Send(WinQueryWindow(hwnd, QW_OWNER), WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code),
       MPFROMHWND(hwnd));
}

MRESULT Click(HWND hwnd) {
  if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(FALSE);
  const USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  switch (Kind(hwnd)) {
    case BS_PUSHBUTTON:
      WinPostMsg(WinQueryWindow(hwnd, QW_OWNER), Style(hwnd) & BS_HELP ? WM_HELP : WM_COMMAND, MPFROMSHORT(id),
                 MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
      break;
    case BS_AUTOCHECKBOX:
      SetState(hwnd, kCheckWord, WinQueryWindowUShort(hwnd, kCheckWord) ? 0 : 1);
      Notify(hwnd, BN_CLICKED);
      break;
    case BS_AUTORADIOBUTTON:
      UncheckGroupOf(hwnd);
      SetState(hwnd, kCheckWord, 1);
      Notify(hwnd, BN_CLICKED);
      break;
    default:
      Notify(hwnd, BN_CLICKED);
      break;
  }
  return MRFROMLONG(TRUE);
}

// BM_SETDEFAULT: one default push button among its siblings.
MRESULT SetDefault(HWND hwnd, bool set) {
  if (set) {
    for (HWND h = WinQueryWindow(WinQueryWindow(hwnd, QW_PARENT), QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      if (h != hwnd && IsButton(h) && Kind(h) == BS_PUSHBUTTON && (Style(h) & BS_DEFAULT)) {
        WinSetWindowBits(h, QWL_STYLE, 0, BS_DEFAULT);
        WinInvalidateRect(h, nullptr, FALSE);
      }
  }
  WinSetWindowBits(hwnd, QWL_STYLE, set ? BS_DEFAULT : 0, BS_DEFAULT);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

MRESULT Swap(HWND hwnd, LONG word, USHORT value) {
  USHORT previous = WinQueryWindowUShort(hwnd, word);
  SetState(hwnd, word, value);
  return MRFROMLONG(previous);
}

MRESULT DlgCode(HWND hwnd) {
  switch (Kind(hwnd)) {
    case BS_PUSHBUTTON:
      return MRFROMLONG(DLGC_BUTTON | DLGC_PUSHBUTTON | (Style(hwnd) & BS_DEFAULT ? DLGC_DEFAULT : 0));
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
      return MRFROMLONG(DLGC_BUTTON | DLGC_CHECKBOX);
    default:
      return MRFROMLONG(IsRadio(hwnd) ? DLGC_BUTTON | DLGC_RADIOBUTTON : DLGC_BUTTON);
  }
}

MRESULT ButtonDown(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
  WinDefWindowProc(hwnd, WM_BUTTON1DOWN, mp1, mp2);  // activates the frame
  if (!(Style(hwnd) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
  WinSetCapture(HWND_DESKTOP, hwnd);
  WinSetWindowUShort(hwnd, kPressedWord, TRUE);
  SetState(hwnd, kHiliteWord, TRUE);
  return MRFROMLONG(TRUE);
}

// Released over the button, the press is a click; elsewhere it is not.
MRESULT ButtonUp(HWND hwnd, MPARAM mp1) {
  if (!WinQueryWindowUShort(hwnd, kPressedWord)) return MRFROMLONG(TRUE);
  WinSetWindowUShort(hwnd, kPressedWord, FALSE);
  SetState(hwnd, kHiliteWord, FALSE);
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  const SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  if (x >= rect.xLeft && x < rect.xRight && y >= rect.yBottom && y < rect.yTop) Click(hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT Char(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  const bool space = (fs & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE;
  if (!space || (fs & (KC_CTRL | KC_ALT))) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  if (!(fs & KC_KEYUP)) Click(hwnd);
  return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT EXPENTRY ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case BM_CLICK:
      return Click(hwnd);
    case BM_SETDEFAULT:
      return SetDefault(hwnd, SHORT1FROMMP(mp1));
    case BM_SETCHECK:
      return Swap(hwnd, kCheckWord, SHORT1FROMMP(mp1));
    case BM_QUERYCHECK:
      return MRFROMLONG(WinQueryWindowUShort(hwnd, kCheckWord));
    case BM_SETHILITE:
      return Swap(hwnd, kHiliteWord, SHORT1FROMMP(mp1) ? TRUE : FALSE);
    case BM_QUERYHILITE:
      return MRFROMLONG(WinQueryWindowUShort(hwnd, kHiliteWord));
    case WM_QUERYDLGCODE:
      return DlgCode(hwnd);
    case WM_MATCHMNEMONIC:
      return MRFROMLONG(MnemonicMatches(TextOf(hwnd), SHORT1FROMMP(mp1)));
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return ButtonDown(hwnd, mp1, mp2);
    case WM_BUTTON1UP:
      return ButtonUp(hwnd, mp1);
    case WM_PAINT:
      PaintButton(hwnd, WinQueryWindowUShort(hwnd, kCheckWord), WinQueryWindowUShort(hwnd, kHiliteWord));
      return nullptr;
    case WM_SETFOCUS:  // the focus dots come and go
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CHAR:
      if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
      return Char(hwnd, mp1, mp2);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
