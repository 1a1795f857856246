// The context menus of the Actions page's profile lists: which of their
// items a line allows, and where they open.
#pragma once

#include "os2.h"

// Enables the items of the list's menu for the line sItem (-1: none, which
// also clears the list's selection), selects that line and opens the menu
// with the page as owner: centred on the list when the keyboard asked,
// otherwise with the default item under the pointer. The result of
// WinPopupMenu.
BOOL ShowProfileMenu(HWND hwndPage, HWND hwndMenu, HMODULE hmodResource, ULONG ulListId, ULONG ulDefaultItem,
                     SHORT sItem, BOOL fKeyboard);
