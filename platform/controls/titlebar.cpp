// The title bar, class "#9": it holds its frame's text and shows whether
// the frame is active (TBM_SETHILITE, sent by the frame on WM_ACTIVATE).
#include "controls.h"
#include "painting.h"

namespace pm {

namespace {
constexpr LONG kHiliteWord = 0;
}  // namespace

MRESULT EXPENTRY TitleBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case TBM_SETHILITE:
      WinSetWindowUShort(hwnd, kHiliteWord, SHORT1FROMMP(mp1) ? TRUE : FALSE);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case WM_PAINT:
      PaintTitleBar(hwnd, WinQueryWindowUShort(hwnd, kHiliteWord));
      return nullptr;
    case TBM_QUERYHILITE:
      return MRFROMLONG(WinQueryWindowUShort(hwnd, kHiliteWord));
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
