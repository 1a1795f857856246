// The static control, class "#5": text (SS_TEXT with DT_* alignment bits in
// its style, the text kept as its window text), images (SS_ICON, SS_BITMAP,
// SS_SYSICON, whose handle SM_SETHANDLE sets), group boxes and rectangles.
#include "controls.h"
#include "painting.h"

namespace pm {

namespace {

constexpr LONG kHandleWord = 0;
constexpr ULONG kPrimaryStyles = 0x003F;  // the SS_* kind, below SS_AUTOSIZE

bool HoldsImage(HWND hwnd) {
  switch (WinQueryWindowULong(hwnd, QWL_STYLE) & kPrimaryStyles) {
    case SS_ICON:
    case SS_BITMAP:
    case SS_SYSICON:
      return true;
    default:
      return false;
  }
}

bool HoldsText(HWND hwnd) {
  const ULONG kind = WinQueryWindowULong(hwnd, QWL_STYLE) & kPrimaryStyles;
  return kind == SS_TEXT || kind == SS_GROUPBOX;
}

}  // namespace

MRESULT EXPENTRY StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case SM_SETHANDLE:
      if (!HoldsImage(hwnd)) return MRFROMLONG(FALSE);
      WinSetWindowULong(hwnd, kHandleWord, LONGFROMMP(mp1));
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case WM_PAINT:
      PaintStatic(hwnd);
      return nullptr;
    case SM_QUERYHANDLE:
      return MRFROMLONG(HoldsImage(hwnd) ? WinQueryWindowULong(hwnd, kHandleWord) : 0);
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_STATIC);
    case WM_MATCHMNEMONIC:
      return MRFROMLONG(HoldsText(hwnd) && MnemonicMatches(TextOf(hwnd), SHORT1FROMMP(mp1)));
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
