// What the menu control's behaviour and its painting share: the items, the
// highlight and the layout of one menu window.
#pragma once

#include <string>
#include <vector>

#include "controls.h"

namespace pm {

struct MenuItem {
  ULONG style;      // MIS_TEXT or MIS_SEPARATOR
  ULONG attribute;  // MIA_*
  USHORT id;
  std::string text;
  RECTL rect{};  // in the menu's coordinates, set by the layout
};

struct MenuData {
  std::vector<MenuItem> items;
  LONG hilite = -1;  // the highlighted item's position, -1 for none
  // While it pops up: how (PU_*), and where the focus goes back to.
  bool showing = false;
  ULONG flags = 0;
  HWND previousFocus = NULLHANDLE;
  ULONG buttonsDown = 0;  // PU_MOUSEBUTTONnDOWN: buttons held down since it opened
};

// The data of a window of class "#4"; null for any other window.
MenuData* MenuDataOf(HWND hwnd);

// Sizes the menu to its items, one below the other, and sets their
// rectangles, in the menu's font.
void LayOutMenu(HWND hwnd, MenuData& data);
void PaintMenu(HWND hwnd, const MenuData& data);

}  // namespace pm
