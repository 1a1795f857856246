// The list box's items and view, shared by its window procedure and its
// painting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls.h"

namespace pm {

struct ListItem {
  std::string text;
  std::uintptr_t handle = 0;
  bool selected = false;
};

struct ListBoxData {
  std::vector<ListItem> items;
  LONG top = 0;     // the first row shown
  LONG cursor = 0;  // the row the keyboard is on
  LONG anchor = 0;  // where an extended selection by Shift starts
  LONG itemHeight = 0;  // rows' height in pels; 0 until measured
  bool heightSet = false;  // LM_SETITEMHEIGHT gave it
  LONG xOffset = 0;  // horizontal scrolling (LS_HORZSCROLL)
  LONG extent = 0;   // the widest text painted so far
  HWND vscroll = NULLHANDLE;
  HWND hscroll = NULLHANDLE;
  bool tracking = false;  // mouse button 1 is held on the list
  bool redrawAsked = false;  // the whole list is invalid until its next paint
  bool barsStale = false;  // the scroll bars wait for the next paint to show the rows there are
};

ListBoxData* ListBoxDataOf(HWND hwnd);
// The area the rows are drawn in: inside the border, beside the scroll bars.
RECTL ListRowsRect(HWND hwnd, const ListBoxData& data);
LONG ListItemHeight(HWND hwnd, ListBoxData& data);
void PaintListBox(HWND hwnd, ListBoxData& data);

// The inset of the rows from the list box's edges: its border and a pel.
inline constexpr LONG kListInset = 2;

}  // namespace pm
