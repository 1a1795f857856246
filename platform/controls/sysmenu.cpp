// The system menu of a frame (FCF_SYSMENU): the button at the left of its
// title bar, child FID_SYSMENU, and the pop-up menu of the frame's commands
// that it opens (the menu control): Restore, Move, Size, Minimize, Maximize
// and Close. Button 1 pressed on the button opens the menu, and released
// on an item chooses it, as a click on an item does; a double-click on the
// button closes the frame. Every time the menu opens, the items that the
// frame's state does not allow are disabled; a chosen item comes to the
// frame as WM_SYSCOMMAND (CMDSRC_MENU). The menu's item messages (MM_*)
// sent to the button reach the menu, so an application can disable Close
// there.
#include <algorithm>
#include <iterator>

#include "menu.h"

namespace pm {
namespace {

constexpr LONG kMenuWord = 0;  // the static's handle word holds the pop-up menu

constexpr ULONG kCommand = MIS_TEXT | MIS_SYSCOMMAND;
constexpr OS2MENUITEM kItems[] = {
    {kCommand, 0, SC_RESTORE, "~Restore\tAlt+F5"},   {kCommand, 0, SC_MOVE, "~Move\tAlt+F7"},
    {kCommand, 0, SC_SIZE, "~Size\tAlt+F8"},         {kCommand, 0, SC_MINIMIZE, "Mi~nimize\tAlt+F9"},
    {kCommand, 0, SC_MAXIMIZE, "Ma~ximize\tAlt+F10"}, {MIS_SEPARATOR, 0, 0, nullptr},
    {kCommand, 0, SC_CLOSE, "~Close\tAlt+F4"},
};
constexpr OS2MENUTEMPLATE kTemplate = {437, nullptr, kItems, std::size(kItems)};

// The commands whose items follow the frame's state.
constexpr USHORT kStateCommands[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE};

bool FollowsState(USHORT command) {
  return std::find(std::begin(kStateCommands), std::end(kStateCommands), command) != std::end(kStateCommands);
}

// Restore a minimised or maximised frame; move and size a normal one, size
// it only by a sizing border; minimise and maximise by the frame's buttons,
// maximise only with a sizing border too.
bool StateAllows(HWND frame, USHORT command) {
  const ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  const bool minimized = style & WS_MINIMIZED, maximized = style & WS_MAXIMIZED;
  const bool normal = !minimized && !maximized, sizeable = style & FS_SIZEBORDER;
  const FrameData* data = FrameDataOf(frame);
  const ULONG fcf = data ? data->flCreateFlags : 0;
  switch (command) {
    case SC_RESTORE:
      return !normal;
    case SC_MOVE:
      return normal;
    case SC_SIZE:
      return normal && sizeable;
    case SC_MINIMIZE:
      return !minimized && (fcf & FCF_MINBUTTON);
    case SC_MAXIMIZE:
      return !maximized && sizeable && (fcf & FCF_MAXBUTTON);
    default:
      return true;
  }
}

// The pop-up menu of a frame's system menu button; null for none.
HWND MenuOf(HWND frame) {
  const HWND button = WinWindowFromID(frame, FID_SYSMENU);
  const HWND menu = button ? WinQueryWindowULong(button, kMenuWord) : NULLHANDLE;
  return MenuDataOf(menu) ? menu : NULLHANDLE;
}

void UpdateItems(HWND frame, HWND menu) {
  for (USHORT command : kStateCommands)
    Send(menu, MM_SETITEMATTR, MPFROM2SHORT(command, TRUE),
         MPFROM2SHORT(MIA_DISABLED, StateAllows(frame, command) ? 0 : MIA_DISABLED));
}

// The first item that can be chosen; MIT_NONE for none.
USHORT FirstEnabled(HWND menu) {
  for (const OS2MENUITEM& item : kItems) {
    const auto id = static_cast<USHORT>(item.id);
    if ((item.afStyle & MIS_TEXT) &&
        !LONGFROMMR(Send(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_DISABLED))))
      return id;
  }
  return static_cast<USHORT>(MIT_NONE);
}

MRESULT EXPENTRY SysMenuButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND frame = WinQueryWindow(hwnd, QW_PARENT);
  switch (msg) {
    case WM_BUTTON1DOWN:
      WinDefWindowProc(hwnd, msg, mp1, mp2);  // activates the frame
      ShowSystemMenu(frame, false);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
      if (FrameCommandAllowed(frame, SC_CLOSE))
        Send(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
      return MRFROMLONG(TRUE);
    case WM_SYSCOMMAND:  // an item chosen in the menu, which the button owns
      return Send(frame, msg, mp1, mp2);
    case WM_DESTROY:
      WinDestroyWindow(WinQueryWindowULong(hwnd, kMenuWord));
      return StaticWndProc(hwnd, msg, mp1, mp2);
    default:
      if (msg >= MM_QUERYITEMCOUNT && msg <= MM_QUERYITEMRECT)
        return Send(WinQueryWindowULong(hwnd, kMenuWord), msg, mp1, mp2);
      return StaticWndProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

HWND CreateSystemMenu(HWND frame) {
  const HWND button = WinCreateWindow(frame, WC_STATIC, nullptr, WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP,
                                      FID_SYSMENU, nullptr, nullptr);
  if (!button) return NULLHANDLE;
  WinSubclassWindow(button, SysMenuButtonProc);
  // Until it pops up the menu waits hidden among the object windows.
  const HWND menu = WinCreateWindow(HWND_OBJECT, WC_MENU, nullptr, 0, 0, 0, 0, 0, button, HWND_BOTTOM, FID_SYSMENU,
                                    const_cast<OS2MENUTEMPLATE*>(&kTemplate), nullptr);
  WinSetWindowULong(button, kMenuWord, menu);
  return button;
}

// The menu opens below the button (above it where the screen ends), held
// inside the screen.
void ShowSystemMenu(HWND frame, bool keyboard) {
  const HWND menu = MenuOf(frame);
  if (!menu) return;
  const HWND button = WinWindowFromID(frame, FID_SYSMENU);
  UpdateItems(frame, menu);
  LayOutMenu(menu, *MenuDataOf(menu));
  SWP size, buttonSize;
  WinQueryWindowPos(menu, &size);
  WinQueryWindowPos(button, &buttonSize);
  POINTL at{0, 0};
  WinMapWindowPoints(button, HWND_DESKTOP, &at, 1);
  const LONG y = at.y - size.cy >= 0 ? at.y - size.cy : at.y + buttonSize.cy;
  const ULONG fs = PU_HCONSTRAIN | PU_VCONSTRAIN | PU_KEYBOARD | PU_MOUSEBUTTON1 |
                   (keyboard ? PU_SELECTITEM : PU_MOUSEBUTTON1DOWN);
  // Opened by the mouse, no item is highlighted until the pointer is on one.
  const USHORT hilite = keyboard ? FirstEnabled(menu) : static_cast<USHORT>(MIT_NONE);
  WinPopupMenu(HWND_DESKTOP, button, menu, at.x, y, hilite, fs);
}

bool FrameCommandAllowed(HWND frame, USHORT command) {
  if (FollowsState(command)) return StateAllows(frame, command);
  const HWND menu = MenuOf(frame);
  return !menu || !LONGFROMMR(Send(menu, MM_QUERYITEMATTR, MPFROM2SHORT(command, TRUE), MPFROMSHORT(MIA_DISABLED)));
}

}  // namespace pm
