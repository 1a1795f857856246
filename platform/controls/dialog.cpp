// The dialog manager's default behaviour: WinDefDlgProc (Enter, Escape,
// Tab, the arrow keys within a group and the mnemonics for the dialog's
// controls, WM_COMMAND ends the dialog, WM_CLOSE is Cancel), WinDismissDlg
// and WinProcessDlg's modal loop. A dialog is a frame
// window, so what WinDefDlgProc leaves goes to the frame's class procedure.
#include <cctype>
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

bool TakesFocus(HWND hwnd) { return WinIsWindowEnabled(hwnd) && WinIsWindowVisible(hwnd); }
bool TakesTab(HWND hwnd) { return (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_TABSTOP) && TakesFocus(hwnd); }
bool StartsGroup(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE) & WS_GROUP; }

std::vector<HWND> ItemsOf(HWND dialog) {
  std::vector<HWND> items;
  for (HWND h = WinQueryWindow(dialog, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) items.push_back(h);
  return items;
}

size_t IndexOf(const std::vector<HWND>& items, HWND item) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return i;
  return items.size();
}

// Tab and Backtab: the next (previous) tab stop in the dialog's item order,
// round the end.
void MoveTabFocus(HWND dialog, bool forward) {
  const std::vector<HWND> items = ItemsOf(dialog);
  if (items.empty()) return;
  size_t at = IndexOf(items, DialogItemOf(dialog, WinQueryFocus(HWND_DESKTOP)));
  if (at == items.size()) at = forward ? items.size() - 1 : 0;
  for (size_t step = 1; step <= items.size(); ++step) {
    const size_t i = forward ? (at + step) % items.size() : (at + items.size() - step) % items.size();
    if (TakesTab(items[i])) {
      WinSetFocus(HWND_DESKTOP, items[i]);
      return;
    }
  }
}

// The arrow keys: the next (previous) control of the focus's group, round
// the group's end; a radio button so reached is chosen.
bool MoveGroupFocus(HWND dialog, bool forward) {
  const std::vector<HWND> items = ItemsOf(dialog);
  const size_t at = IndexOf(items, DialogItemOf(dialog, WinQueryFocus(HWND_DESKTOP)));
  if (at == items.size()) return false;
  size_t first = at;
  while (first > 0 && !StartsGroup(items[first])) --first;
  size_t last = at + 1;
  while (last < items.size() && !StartsGroup(items[last])) ++last;
  const size_t count = last - first;
  for (size_t step = 1; step < count; ++step) {
    const size_t offset = forward ? (at - first + step) % count : (at - first + count - step) % count;
    const HWND item = items[first + offset];
    if (!TakesFocus(item) || (DlgCode(item) & DLGC_STATIC)) continue;
    WinSetFocus(HWND_DESKTOP, item);
    if (DlgCode(item) & DLGC_RADIOBUTTON) Send(item, BM_CLICK, MPFROMSHORT(FALSE));
    return true;
  }
  return true;
}

// A mnemonic: the first control after the focus (round the end) whose text
// marks the character. A button is clicked; a static text passes the focus
// to the next control that takes it.
bool MatchMnemonic(HWND dialog, USHORT ch) {
  const std::vector<HWND> items = ItemsOf(dialog);
  if (items.empty()) return false;
  size_t at = IndexOf(items, DialogItemOf(dialog, WinQueryFocus(HWND_DESKTOP)));
  if (at == items.size()) at = items.size() - 1;
  for (size_t step = 1; step <= items.size(); ++step) {
    const size_t i = (at + step) % items.size();
    const HWND item = items[i];
    if (!TakesFocus(item) || !LONGFROMMR(Send(item, WM_MATCHMNEMONIC, MPFROMSHORT(ch)))) continue;
    if (DlgCode(item) & DLGC_STATIC) {
      for (size_t next = i + 1; next < items.size(); ++next)
        if (TakesFocus(items[next]) && !(DlgCode(items[next]) & DLGC_STATIC)) {
          WinSetFocus(HWND_DESKTOP, items[next]);
          break;
        }
      return true;
    }
    WinSetFocus(HWND_DESKTOP, item);
    if (DlgCode(item) & DLGC_BUTTON) Send(item, BM_CLICK, MPFROMSHORT(FALSE));
    return true;
  }
  return false;
}

// A letter alone is a mnemonic unless the focus control takes typing.
bool IsMnemonicKey(HWND dialog, USHORT fs, USHORT ch) {
  if (!(fs & KC_CHAR) || ch == 0 || ch == ' ' || (fs & KC_CTRL)) return false;
  if (fs & KC_ALT) return true;
  const HWND focusItem = DialogItemOf(dialog, WinQueryFocus(HWND_DESKTOP));
  return !focusItem || !(DlgCode(focusItem) & DLGC_ENTRYFIELD);
}

MRESULT ClassDefault(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The dialog's keys; a key it does not use goes on (to its owner).
MRESULT DialogChar(HWND dialog, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  if (fs & KC_KEYUP) return ClassDefault(dialog, WM_CHAR, mp1, mp2);
  const bool plain = !(fs & (KC_ALT | KC_CTRL));
  if ((fs & KC_VIRTUALKEY) && plain) {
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
        MoveTabFocus(dialog, SHORT2FROMMP(mp2) == VK_TAB && !(fs & KC_SHIFT));
        return MRFROMLONG(TRUE);
      case VK_UP:
      case VK_LEFT:
      case VK_DOWN:
      case VK_RIGHT:
        if (MoveGroupFocus(dialog, SHORT2FROMMP(mp2) == VK_DOWN || SHORT2FROMMP(mp2) == VK_RIGHT))
          return MRFROMLONG(TRUE);
        break;
      default:
        break;
    }
  }
  if (IsMnemonicKey(dialog, fs, SHORT1FROMMP(mp2)) && MatchMnemonic(dialog, SHORT1FROMMP(mp2)))
    return MRFROMLONG(TRUE);
  return ClassDefault(dialog, WM_CHAR, mp1, mp2);
}

MRESULT ClassDefault(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* window = WindowOf(hwnd);
  if (!window || window->cls->pfnwp == WinDefDlgProc) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  return window->cls->pfnwp(hwnd, msg, mp1, mp2);
}

// When a modal dialog ends holding the keys, its owner's window is made the
// active one again and takes up the focus it had before, as the window under
// a dialog does when the dialog goes; the keys never go nowhere.
class OwnerActivatedAfter {
 public:
  explicit OwnerActivatedAfter(HWND dialog) : dialog_(dialog) {}
  ~OwnerActivatedAfter() {
    if (!WindowOf(dialog_)) return;
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (focus && !IsDescendant(focus, dialog_)) return;  // the keys went elsewhere meanwhile
    const HWND owner = WinQueryWindow(dialog_, QW_OWNER);
    const HWND top = owner ? TopLevelOf(owner) : NULLHANDLE;
    if (top && top != dialog_ && WinIsWindowVisible(top) && WinIsWindowEnabled(top))
      WinSetActiveWindow(HWND_DESKTOP, top);
  }
  OwnerActivatedAfter(const OwnerActivatedAfter&) = delete;
  OwnerActivatedAfter& operator=(const OwnerActivatedAfter&) = delete;

 private:
  HWND dialog_;
};

}  // namespace

bool MnemonicMatches(std::string_view text, USHORT ch) {
  const size_t tilde = text.find('~');
  if (tilde == std::string_view::npos || tilde + 1 >= text.size() || ch > 0xFF) return false;
  return std::toupper(static_cast<unsigned char>(text[tilde + 1])) == std::toupper(static_cast<int>(ch));
}

// The whole top-level window of the owner takes no input, not only the
// control or page that owns the dialog.
OwnerDisabled::OwnerDisabled(HWND dialog) {
  const HWND owner = WinQueryWindow(dialog, QW_OWNER);
  const HWND top = owner ? TopLevelOf(owner) : NULLHANDLE;
  if (top && WinIsWindowEnabled(top)) {
    owner_ = top;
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
  GiveDialogFocus(hwndDlg);
  OwnerActivatedAfter ownerActivated(hwndDlg);  // once the owner is enabled again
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
