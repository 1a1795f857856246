// The title bar, class "#9": it holds its frame's text, shows whether the
// frame is active (TBM_SETHILITE, sent by the frame on WM_ACTIVATE),
// moves the frame when it is dragged and maximises or restores it on a
// double-click.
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
    case WM_BUTTON1DOWN: {  // a drag of the title bar moves a normal frame
      WinDefWindowProc(hwnd, msg, mp1, mp2);
      const HWND frame = WinQueryWindow(hwnd, QW_PARENT);
      if (!(WinQueryWindowULong(frame, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED)))
        Send(frame, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE));
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DBLCLK: {
      const HWND frame = WinQueryWindow(hwnd, QW_PARENT);
      const bool normal = !(WinQueryWindowULong(frame, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED));
      const USHORT command = normal ? SC_MAXIMIZE : SC_RESTORE;
      if (FrameCommandAllowed(frame, command))
        Send(frame, WM_SYSCOMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
      return MRFROMLONG(TRUE);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
