// InputHook: takes the WM_BUTTONACTION that the recognition hook posted to a
// message box off the box's queue and carries out its action on the button.
#include <atomic>

#include "hookdata.h"
#include "hookprocs.h"

namespace {

// The focus goes to the button once per box: later focus changes of the same
// box leave the focus wherever the user put it.
void MakeDefault(HWND hwndBox, HWND hwndButton) {
  HookDllData* pData = HookData();
  if (pData && std::atomic_ref(pData->hwndLastDefault).load(std::memory_order_relaxed) == hwndBox) return;
  WinSetFocus(WinQueryDesktopWindow(WinQueryAnchorBlock(hwndBox), NULLHANDLE), hwndButton);
  WinPostMsg(hwndButton, BM_SETDEFAULT, MPFROMSHORT(TRUE), MPVOID);
  if (pData) std::atomic_ref(pData->hwndLastDefault).store(hwndBox, std::memory_order_relaxed);
}

void CarryOut(HWND hwndBox, HWND hwndButton, USHORT usAction) {
  switch (usAction) {
    case ACTION_PRESS:
      WinPostMsg(hwndButton, BM_CLICK, MPVOID, MPVOID);
      break;
    case ACTION_DEFAULT:
      MakeDefault(hwndBox, hwndButton);
      break;
    case ACTION_DISABLE:
      WinEnableWindow(hwndButton, FALSE);
      break;
  }
}

}  // namespace

BOOL EXPENTRY InputHook(HAB, PQMSG pqmsg, ULONG) {
  // Both markers: anything else with this message id belongs to the window.
  if (pqmsg->msg != WM_BUTTONACTION || pqmsg->mp1 != MPFROMLONG(WM_BUTTONACTION)) return FALSE;
  const HWND hwndButton = WinWindowFromID(pqmsg->hwnd, SHORT1FROMMP(pqmsg->mp2));
  if (hwndButton) CarryOut(pqmsg->hwnd, hwndButton, SHORT2FROMMP(pqmsg->mp2));
  return TRUE;
}
