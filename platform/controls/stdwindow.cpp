// WinCreateStdWindow: a frame with its frame controls and a client window.
#include "controls.h"

using namespace pm;

namespace {

// FCF_SHELLPOSITION: where the shell puts a new window, three quarters of
// the screen, a little in from its bottom left corner.
void PlaceLikeTheShell(HWND frame) {
  const LONG cx = ScreenWidth(), cy = ScreenHeight();
  WinSetWindowPos(frame, NULLHANDLE, cx / 8, cy / 8, cx * 3 / 4, cy * 3 / 4, SWP_MOVE | SWP_SIZE);
}

}  // namespace

extern "C" HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                                           PCSZ pszClientClass, PCSZ pszTitle, ULONG flClientStyle, HMODULE,
                                           ULONG idResources, PHWND phwndClient) {
  if (phwndClient) *phwndClient = NULLHANDLE;
  FRAMECDATA fcd{sizeof(FRAMECDATA), pflCreateFlags ? *pflCreateFlags : 0, 0, static_cast<USHORT>(idResources)};
  HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, flStyle & ~WS_VISIBLE, 0, 0, 0, 0, NULLHANDLE,
                               HWND_TOP, idResources, &fcd, nullptr);
  if (!frame) return NULLHANDLE;
  HWND client = NULLHANDLE;
  if (pszClientClass && *pszClientClass) {
    // The client shows with its frame, like the frame controls.
    client = WinCreateWindow(frame, pszClientClass, nullptr, flClientStyle | WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM,
                             FID_CLIENT, nullptr, nullptr);
    if (!client) {
      WinDestroyWindow(frame);
      return NULLHANDLE;
    }
  }
  if (fcd.flCreateFlags & FCF_SHELLPOSITION) PlaceLikeTheShell(frame);
  if (flStyle & WS_VISIBLE) WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
  if (phwndClient) *phwndClient = client;
  return frame;
}
