// The menu control, class "#4", as a pop-up menu: its items come from a
// menu template (WinLoadMenu, or the template as creation data), and
// WinPopupMenu shows it as a top-level window of its own (a popup that no
// window manager decorates) and returns at once. While it shows it has the
// focus and the mouse: arrows, Home and End move the highlight, Enter or an
// item's mnemonic chooses, Escape closes it; a click on an item chooses it,
// a click anywhere else closes it, as does the focus going elsewhere. When
// it goes it sends WM_MENUEND to its owner, and a chosen item that is not
// disabled arrives after that as a posted WM_COMMAND (CMDSRC_MENU), or
// WM_SYSCOMMAND for an item of style MIS_SYSCOMMAND. A double-click outside
// the menu on its owner goes on to the owner once the menu has gone (the
// system menu's button closes its frame so).
#include "menu.h"

#include <cctype>
#include <cstring>
#include <memory>

#include "resourcedata.h"
#include "windowrecord.h"

namespace pm {
namespace {

// Window words: QWL_USER (0) stays the application's; the data behind 4.
constexpr LONG kMenuDataIndex = 4;
constexpr ULONG kSelectButtons = PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_MOUSEBUTTON3;
constexpr ULONG kButtonsDownMask = 0x0018;

MRESULT Create(HWND hwnd, const OS2MENUTEMPLATE* menu) {
  auto data = std::make_unique<MenuData>();
  if (menu) {
    for (ULONG i = 0; i < menu->cItems; ++i) {
      const OS2MENUITEM& item = menu->aItems[i];
      data->items.push_back(MenuItem{item.afStyle, item.afAttribute & ~ULONG{MIA_HILITED}, static_cast<USHORT>(item.id),
                                     item.pszText ? item.pszText : ""});
    }
    if (menu->pszFont)
      WinSetPresParam(hwnd, PP_FONTNAMESIZE, std::strlen(menu->pszFont) + 1, const_cast<PSZ>(menu->pszFont));
  }
  KeepWindowRecord(hwnd, kMenuDataIndex, std::move(data));
  return MRFROMLONG(FALSE);
}

void Destroy(HWND hwnd) {
  const std::unique_ptr<MenuData> data = TakeWindowRecord<MenuData>(hwnd, kMenuDataIndex);
  if (data && data->showing && WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

LONG PositionOf(const MenuData& data, USHORT id) {
  for (size_t i = 0; i < data.items.size(); ++i)
    if (data.items[i].id == id) return static_cast<LONG>(i);
  return -1;
}

MenuItem* ItemOf(MenuData& data, MPARAM mp1) {
  const LONG at = PositionOf(data, SHORT1FROMMP(mp1));
  return at < 0 ? nullptr : &data.items[at];
}

bool Selectable(const MenuItem& item) { return !(item.style & MIS_SEPARATOR) && !(item.attribute & MIA_DISABLED); }

void SetHilite(HWND hwnd, MenuData& data, LONG at) {
  if (data.hilite == at) return;
  data.hilite = at;
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// The menu goes: hidden, its capture and the focus given back, WM_MENUEND
// to its owner, then the chosen item (none: -1) as a command.
void End(HWND hwnd, MenuData& data, LONG chosen, bool byPointer) {
  if (!data.showing) return;
  data.showing = false;
  const USHORT id = chosen >= 0 ? data.items[chosen].id : 0;
  const ULONG command = chosen >= 0 && (data.items[chosen].style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
  data.hilite = -1;
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  WinShowWindow(hwnd, FALSE);
  if (WinQueryFocus(HWND_DESKTOP) == hwnd) {
    const HWND back =
        data.previousFocus && WinIsWindow(NULLHANDLE, data.previousFocus) ? data.previousFocus : NULLHANDLE;
    WinFocusChange(HWND_DESKTOP, back, FC_NOSETACTIVE | FC_NOLOSEACTIVE);
  }
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  Send(owner, WM_MENUEND, MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), MPFROMHWND(hwnd));
  if (chosen >= 0) WinPostMsg(owner, command, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, byPointer));
}

void Choose(HWND hwnd, MenuData& data, LONG at, bool byPointer) {
  if (at >= 0 && Selectable(data.items[at])) End(hwnd, data, at, byPointer);
}

// The next item from the highlighted one in the direction, round the ends,
// skipping separators.
LONG Step(const MenuData& data, LONG from, int direction) {
  const LONG count = static_cast<LONG>(data.items.size());
  LONG at = from;
  for (LONG n = 0; n < count; ++n) {
    at = at < 0 ? (direction > 0 ? 0 : count - 1) : (at + direction + count) % count;
    if (!(data.items[at].style & MIS_SEPARATOR)) return at;
  }
  return -1;
}

// The item whose mnemonic is the character, case-insensitive; -1 for none.
LONG MnemonicItem(const MenuData& data, UCHAR ch) {
  for (size_t i = 0; i < data.items.size(); ++i) {
    const std::string& text = data.items[i].text;
    const size_t tilde = text.find('~');
    if (tilde != std::string::npos && tilde + 1 < text.size() &&
        std::toupper(static_cast<UCHAR>(text[tilde + 1])) == std::toupper(ch))
      return static_cast<LONG>(i);
  }
  return -1;
}

MRESULT Char(HWND hwnd, MenuData& data, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  if (!data.showing || (fs & KC_KEYUP)) return MRFROMLONG(TRUE);
  const USHORT vk = fs & KC_VIRTUALKEY ? SHORT2FROMMP(mp2) : 0;
  if (vk == VK_ESC) {
    End(hwnd, data, -1, false);
    return MRFROMLONG(TRUE);
  }
  if (!(data.flags & PU_KEYBOARD)) return MRFROMLONG(TRUE);
  switch (vk) {
    case VK_UP:
      SetHilite(hwnd, data, Step(data, data.hilite, -1));
      return MRFROMLONG(TRUE);
    case VK_DOWN:
      SetHilite(hwnd, data, Step(data, data.hilite, +1));
      return MRFROMLONG(TRUE);
    case VK_HOME:
      SetHilite(hwnd, data, Step(data, -1, +1));
      return MRFROMLONG(TRUE);
    case VK_END:
      SetHilite(hwnd, data, Step(data, -1, -1));
      return MRFROMLONG(TRUE);
    case VK_ENTER:
    case VK_NEWLINE:
      Choose(hwnd, data, data.hilite, false);
      return MRFROMLONG(TRUE);
    default:
      break;
  }
  if ((fs & KC_CHAR) && !(fs & KC_CTRL)) {
    const LONG at = MnemonicItem(data, static_cast<UCHAR>(SHORT1FROMMP(mp2)));
    if (at >= 0) SetHilite(hwnd, data, at);
    Choose(hwnd, data, at, false);
  }
  return MRFROMLONG(TRUE);
}

// The item under a point of the menu; -1 for none (outside, or a separator).
LONG ItemAt(const MenuData& data, MPARAM mp1) {
  const SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  for (size_t i = 0; i < data.items.size(); ++i) {
    const RECTL& r = data.items[i].rect;
    if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop)
      return data.items[i].style & MIS_SEPARATOR ? -1 : static_cast<LONG>(i);
  }
  return -1;
}

bool Inside(HWND hwnd, MPARAM mp1) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  const SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

// The PU_MOUSEBUTTONn flag of button 1 to 3, and its PU_MOUSEBUTTONnDOWN value.
ULONG SelectFlag(int button) { return PU_MOUSEBUTTON1 << (button - 1); }
ULONG DownValue(int button) { return PU_MOUSEBUTTON1DOWN * button; }

bool IsDoubleClick(ULONG msg) {
  return msg == WM_BUTTON1DBLCLK || msg == WM_BUTTON2DBLCLK || msg == WM_BUTTON3DBLCLK;
}

// A double-click outside the menu that is on its owner: the owner gets it,
// at its own point.
void PassOnToOwner(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  POINTL at{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &at, 1);
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!IsDoubleClick(msg) || !owner || WinWindowFromPoint(HWND_DESKTOP, &at, TRUE) != owner) return;
  WinMapWindowPoints(HWND_DESKTOP, owner, &at, 1);
  WinPostMsg(owner, msg, MPFROM2SHORT(at.x, at.y), mp2);
}

MRESULT ButtonDown(HWND hwnd, MenuData& data, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!data.showing) return MRFROMLONG(TRUE);
  if (!Inside(hwnd, mp1)) {
    End(hwnd, data, -1, true);
    PassOnToOwner(hwnd, msg, mp1, mp2);
    return MRFROMLONG(TRUE);
  }
  SetHilite(hwnd, data, ItemAt(data, mp1));
  return MRFROMLONG(TRUE);
}

MRESULT ButtonUp(HWND hwnd, MenuData& data, int button, MPARAM mp1) {
  if (!data.showing) return MRFROMLONG(TRUE);
  const bool heldSinceOpen = data.buttonsDown == DownValue(button);
  if (heldSinceOpen) data.buttonsDown = 0;
  const ULONG selecting = data.flags & kSelectButtons ? data.flags & kSelectButtons : PU_MOUSEBUTTON1;
  if (heldSinceOpen || (selecting & SelectFlag(button))) Choose(hwnd, data, ItemAt(data, mp1), true);
  return MRFROMLONG(TRUE);
}

MRESULT MouseMove(HWND hwnd, MenuData& data, MPARAM mp1) {
  if (data.showing && Inside(hwnd, mp1)) SetHilite(hwnd, data, ItemAt(data, mp1));
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  return MRFROMLONG(TRUE);
}

MRESULT SetItemAttr(HWND hwnd, MenuData& data, MPARAM mp1, MPARAM mp2) {
  MenuItem* item = ItemOf(data, mp1);
  if (!item) return MRFROMLONG(FALSE);
  const USHORT mask = SHORT1FROMMP(mp2), value = SHORT2FROMMP(mp2);
  item->attribute = (item->attribute & ~ULONG{mask}) | (value & mask);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

MRESULT QueryItemText(MenuData& data, MPARAM mp1, MPARAM mp2) {
  const MenuItem* item = ItemOf(data, mp1);
  const USHORT cchMax = SHORT2FROMMP(mp1);
  auto* buffer = static_cast<PCHAR>(PVOIDFROMMP(mp2));
  if (!item || !buffer || cchMax == 0) return MRFROMLONG(0);
  const size_t n = std::min<size_t>(cchMax - 1, item->text.size());
  std::memcpy(buffer, item->text.data(), n);
  buffer[n] = '\0';
  return MRFROMLONG(n);
}

MRESULT MenuMessage(HWND hwnd, MenuData& data, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case MM_QUERYITEMCOUNT:
      return MRFROMLONG(data.items.size());
    case MM_QUERYITEMATTR: {
      const LONG at = PositionOf(data, SHORT1FROMMP(mp1));
      if (at < 0) return MRFROMLONG(0);
      const ULONG hilited = at == data.hilite ? MIA_HILITED : 0;
      return MRFROMLONG((data.items[at].attribute | hilited) & SHORT1FROMMP(mp2));
    }
    case MM_SETITEMATTR:
      return SetItemAttr(hwnd, data, mp1, mp2);
    case MM_ITEMPOSITIONFROMID:
      return MRFROMSHORT(static_cast<SHORT>(PositionOf(data, SHORT1FROMMP(mp1))));
    case MM_ITEMIDFROMPOSITION: {
      const SHORT at = static_cast<SHORT>(SHORT1FROMMP(mp1));
      return MRFROMSHORT(at >= 0 && static_cast<size_t>(at) < data.items.size() ? data.items[at].id : MIT_ERROR);
    }
    case MM_QUERYITEMTEXT:
      return QueryItemText(data, mp1, mp2);
    case MM_QUERYITEMRECT: {
      const MenuItem* item = ItemOf(data, mp1);
      auto* rect = static_cast<RECTL*>(PVOIDFROMMP(mp2));
      if (!item || !rect) return MRFROMLONG(FALSE);
      *rect = item->rect;
      return MRFROMLONG(TRUE);
    }
    default:
      return nullptr;
  }
}

// Where the menu goes: its bottom left at x, y, or the item under x, y;
// kept inside the parent where asked.
POINTL Place(HWND parent, const MenuData& data, LONG x, LONG y, LONG at, ULONG fs, LONG cx, LONG cy) {
  POINTL p{x, y};
  if ((fs & PU_POSITIONONITEM) && at >= 0) {
    const RECTL& r = data.items[at].rect;
    p = POINTL{x - (r.xLeft + r.xRight) / 2, y - (r.yBottom + r.yTop) / 2};
  }
  RECTL bounds;
  WinQueryWindowRect(parent, &bounds);
  if (fs & PU_HCONSTRAIN) p.x = std::max(bounds.xLeft, std::min(p.x, bounds.xRight - cx));
  if (fs & PU_VCONSTRAIN) p.y = std::max(bounds.yBottom, std::min(p.y, bounds.yTop - cy));
  return p;
}

}  // namespace

MenuData* MenuDataOf(HWND hwnd) { return WindowRecord<MenuData>(hwnd, kMenuDataIndex, "#4"); }

MRESULT EXPENTRY MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return Create(hwnd, static_cast<const OS2MENUTEMPLATE*>(PVOIDFROMMP(mp1)));
  if (msg == WM_DESTROY) {
    Destroy(hwnd);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  MenuData* data = MenuDataOf(hwnd);
  if (!data) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      PaintMenu(hwnd, *data);
      return nullptr;
    case WM_CHAR:
      return Char(hwnd, *data, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK:
    case WM_BUTTON3DBLCLK:
      return ButtonDown(hwnd, *data, msg, mp1, mp2);
    case WM_BUTTON1UP:
      return ButtonUp(hwnd, *data, 1, mp1);
    case WM_BUTTON2UP:
      return ButtonUp(hwnd, *data, 2, mp1);
    case WM_BUTTON3UP:
      return ButtonUp(hwnd, *data, 3, mp1);
    case WM_MOUSEMOVE:
      return MouseMove(hwnd, *data, mp1);
    case WM_SETFOCUS:  // the focus went elsewhere: the menu goes too
      if (!SHORT1FROMMP(mp2)) End(hwnd, *data, -1, false);
      return nullptr;
    case WM_CONTEXTMENU:
    case WM_BEGINDRAG:
    case WM_ENDDRAG:
    case WM_BEGINSELECT:
    case WM_ENDSELECT:
      return MRFROMLONG(TRUE);  // a menu's own buttons are no gestures for its owner
    default:
      if (msg >= MM_QUERYITEMCOUNT && msg <= MM_QUERYITEMRECT) return MenuMessage(hwnd, *data, msg, mp1, mp2);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm

using namespace pm;

extern "C" {

HWND APIENTRY WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
  ResourceData resource(hmod, RT_MENU, idMenu);
  if (!resource || resource.size() != sizeof(OS2MENUTEMPLATE)) {
    SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  // Until it pops up the menu waits hidden among the object windows: it is
  // no child that its owner's painting or layout would meet.
  const auto* menu = static_cast<const OS2MENUTEMPLATE*>(resource.data());
  return WinCreateWindow(HWND_OBJECT, WC_MENU, nullptr, 0, 0, 0, 0, 0, hwndFrame, HWND_BOTTOM, idMenu,
                         const_cast<OS2MENUTEMPLATE*>(menu), nullptr);
}

BOOL APIENTRY WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem, ULONG fs) {
  MenuData* data = MenuDataOf(hwndMenu);
  if (!data) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  if (data->showing) End(hwndMenu, *data, -1, false);
  const HWND parent = hwndParent == HWND_DESKTOP ? WinQueryDesktopWindow(NULLHANDLE, NULLHANDLE) : hwndParent;
  if (!WinSetParent(hwndMenu, parent, FALSE) || !WinSetOwner(hwndMenu, hwndOwner)) return FALSE;
  LayOutMenu(hwndMenu, *data);
  const LONG at = PositionOf(*data, static_cast<USHORT>(idItem));
  SWP size;
  WinQueryWindowPos(hwndMenu, &size);
  const POINTL p = Place(parent, *data, x, y, at, fs, size.cx, size.cy);
  data->flags = fs;
  data->buttonsDown = fs & kButtonsDownMask;
  data->hilite = fs & (PU_POSITIONONITEM | PU_SELECTITEM | PU_KEYBOARD) ? at : -1;
  data->previousFocus = WinQueryFocus(HWND_DESKTOP);
  data->showing = true;
  WinSetWindowPos(hwndMenu, HWND_TOP, p.x, p.y, 0, 0, SWP_MOVE | SWP_ZORDER | SWP_SHOW);
  WinInvalidateRect(hwndMenu, nullptr, FALSE);
  // The owner's window stays the active one (so its title bar stays lit
  // and the display keeps its keyboard there); the menu takes the keys and
  // the mouse while it shows.
  WinFocusChange(HWND_DESKTOP, hwndMenu, FC_NOSETACTIVE | FC_NOLOSEACTIVE);
  WinSetCapture(HWND_DESKTOP, hwndMenu);
  return TRUE;
}

}  // extern "C"
