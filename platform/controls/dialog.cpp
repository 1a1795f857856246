// The dialog manager's default behaviour: WinDefDlgProc (Enter, Escape and
// Tab for the dialog's controls, WM_COMMAND ends the dialog, WM_CLOSE is
// Cancel), WinDismissDlg and WinProcessDlg's modal loop. A dialog is a frame
// window, so what WinDefDlgProc leaves goes to the frame's class procedure.
#include <vector>

#include "controls.h"

namespace pm {
namespace {

ULONG DlgCode(HWND hwnd) { return LONGFROMMR(Send(hwnd, WM_QUERYDLGCODE)); }

// The child of the dialog that holds window hwnd (hwnd itself or its ancestor).
HWND DialogItemOf(HWND dialog, HWND hwnd) {
  for (HWND h = hwnd; h && h != dialog; h = WinQueryWindow(h, QW_PARENT))
    if (WinQueryWindow(h, QW_PARENT) == dialog) return h;
  return NULLHANDLE;
}

// The push button that Enter clicks: the focused one, else the default one.
HWND EnterButton(HWND dialog) {
  HWND focusItem = DialogItemOf(dialog, WinQueryFocus(HWND_DESKTOP));
  if (focusItem && (DlgCode(focusItem) & DLGC_PUSHBUTTON)) return focusItem;
  for (HWND h = WinQueryWindow(dialog, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    if ((DlgCode(h) & (DLGC_PUSHBUTTON | DLGC_DEFAULT)) == (DLGC_PUSHBUTTON | DLGC_DEFAULT)) return h;
  return NULLHANDLE;
}

bool TakesTab(HWND hwnd) {
  return (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_TABSTOP) && WinIsWindowEnabled(hwnd) &&
         WinIsWindowVisible(hwnd);
}

// Tab and Backtab: the next (previous) tab stop in the dialog's item order,
// round the end.
void MoveTabFocus(HWND dialog, bool forward) {
  std::vector<HWND> items;
  for (HWND h = WinQueryWindow(dialog, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) items.push_back(h);
  if (items.empty()) return;
  const HWND current = DialogItemOf(dialog, WinQueryFocus(HWND_DESKTOP));
  size_t at = items.size() - 1;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == current) at = i;
  if (!forward && !current) at = 0;
  for (size_t step = 1; step <= items.size(); ++step) {
    const size_t i = forward ? (at + step) % items.size() : (at + items.size() - step) % items.size();
    if (TakesTab(items[i])) {
      WinSetFocus(HWND_DESKTOP, items[i]);
      return;
    }
  }
}

MRESULT DialogChar(HWND dialog, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  if (!(fs & KC_VIRTUALKEY) || (fs & KC_KEYUP)) return MRFROMLONG(FALSE);
  switch (SHORT2FROMMP(mp2)) {
    case VK_ENTER:
    case VK_NEWLINE:
      if (HWND button = EnterButton(dialog)) Send(button, BM_CLICK, MPFROMSHORT(FALSE));
      return MRFROMLONG(TRUE);
    case VK_ESC:
      Send(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return MRFROMLONG(TRUE);
    case VK_TAB:
    case VK_BACKTAB:
      MoveTabFocus(dialog, SHORT2FROMMP(mp2) == VK_TAB);
      return MRFROMLONG(TRUE);
    default:
      return MRFROMLONG(FALSE);
  }
}

MRESULT ClassDefault(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* window = WindowOf(hwnd);
  if (!window || window->cls->pfnwp == WinDefDlgProc) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  return window->cls->pfnwp(hwnd, msg, mp1, mp2);
}

}  // namespace

OwnerDisabled::OwnerDisabled(HWND dialog) {
  HWND owner = WinQueryWindow(dialog, QW_OWNER);
  if (owner && owner != WinQueryDesktopWindow(NULLHANDLE, NULLHANDLE) && WinIsWindowEnabled(owner)) {
    owner_ = owner;
    WinEnableWindow(owner_, FALSE);
  }
}

OwnerDisabled::~OwnerDisabled() {
  if (owner_) WinEnableWindow(owner_, TRUE);
}

}  // namespace pm

using namespace pm;

extern "C" {

MRESULT EXPENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CHAR:
      return DialogChar(hwndDlg, mp1, mp2);
    case WM_COMMAND:
      WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_CLOSE:
      Send(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return nullptr;
    case WM_INITDLG:
      return MRFROMLONG(FALSE);
    default:
      return ClassDefault(hwndDlg, msg, mp1, mp2);
  }
}

BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  FrameData* data = FrameDataOf(hwndDlg);
  if (!data) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  data->dismissed = true;
  data->result = usResult;
  WinShowWindow(hwndDlg, FALSE);
  return TRUE;
}

ULONG APIENTRY WinProcessDlg(HWND hwndDlg) {
  FrameData* data = FrameDataOf(hwndDlg);
  if (!data) {
    SetLastError(PMERR_INVALID_HWND);
    return DID_ERROR;
  }
  if (!WinIsWindowVisible(hwndDlg)) WinShowWindow(hwndDlg, TRUE);
  OwnerDisabled ownerDisabled(hwndDlg);
  const HAB hab = WinQueryAnchorBlock(hwndDlg);
  QMSG qmsg;
  while (!data->dismissed) {
    if (!WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
      // WM_QUIT ends the dialog and stays for the application's own loop.
      WinPostMsg(qmsg.hwnd, WM_QUIT, qmsg.mp1, qmsg.mp2);
      return DID_ERROR;
    }
    WinDispatchMsg(hab, &qmsg);
    data = FrameDataOf(hwndDlg);
    if (!data) return DID_ERROR;  // destroyed while it ran
  }
  data->dismissed = false;  // the end is taken: the dialog can be run again
  return data->result;
}

}  // extern "C"
