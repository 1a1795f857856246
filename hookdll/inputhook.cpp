// InputHook: takes the WM_BUTTONACTION that the recognition hook posted to a
// message box off the box's queue, carries out its action on the button and
// has the answer journalled.
#include <atomic>

#include "hookdata.h"
#include "journalanswer.h"
#include "hookprocs.h"

namespace {

// The focus goes to the button once per box: later focus changes of the same
// box leave the focus wherever the user put it. False when the box had it
// already.
bool MakeDefault(HWND hwndBox, HWND hwndButton) {
  HookDllData* pData = HookData();
  if (pData && std::atomic_ref(pData->hwndLastDefault).load(std::memory_order_relaxed) == hwndBox) return false;
  WinSetFocus(WinQueryDesktopWindow(WinQueryAnchorBlock(hwndBox), NULLHANDLE), hwndButton);
  WinPostMsg(hwndButton, BM_SETDEFAULT, MPFROMSHORT(TRUE), MPVOID);
  if (pData) std::atomic_ref(pData->hwndLastDefault).store(hwndBox, std::memory_order_relaxed);
  return true;
}

// Whether the action changed the box: only that is journalled, so a box
// whose button is disabled again at every focus change is recorded once.
bool CarryOut(HWND hwndBox, HWND hwndButton, USHORT usAction) {
  switch (usAction) {
    case ACTION_PRESS:
      return WinPostMsg(hwndButton, BM_CLICK, MPVOID, MPVOID);
    case ACTION_DEFAULT:
      return MakeDefault(hwndBox, hwndButton);
    case ACTION_DISABLE: {
      const bool fWasEnabled = WinIsWindowEnabled(hwndButton);
      WinEnableWindow(hwndButton, FALSE);
      return fWasEnabled;
    }
    default:
      return false;
  }
}

}  // namespace

BOOL EXPENTRY InputHook(HAB, PQMSG pqmsg, ULONG) {
  // Both markers: anything else with this message id belongs to the window.
  if (pqmsg->msg != WM_BUTTONACTION || pqmsg->mp1 != MPFROMLONG(WM_BUTTONACTION)) return FALSE;
  const USHORT usButtonId = SHORT1FROMMP(pqmsg->mp2), usAction = SHORT2FROMMP(pqmsg->mp2);
  const HWND hwndButton = WinWindowFromID(pqmsg->hwnd, usButtonId);
  if (hwndButton && CarryOut(pqmsg->hwnd, hwndButton, usAction))
    JournalAnswer(pqmsg->hwnd, hwndButton, usButtonId, usAction);
  return TRUE;
}
