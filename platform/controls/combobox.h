// The combo box's state, shared by its window procedure and its painting.
#pragma once

#include <string>

#include "controls.h"

namespace pm {

struct ComboBoxData {
  HWND list = NULLHANDLE;  // the drop-down list: a popup list box owned by the combo box
  PFNWP listProc = nullptr;  // the list box's own procedure, under the combo box's subclass
  bool showing = false;
  bool choosing = false;  // button 1 went down on a row of the showing list
  std::string shown;  // the text the field shows: the selected row's
  LONG cyGiven = 0;   // the height it was given, field and list together: the list drops at least that far
};

// The field at the top of the combo box: its height and the button at its right.
LONG FieldHeightWithin(HWND hwnd, LONG cy);  // the field's height in a combo box given cy
LONG ComboFieldHeight(HWND hwnd);
RECTL ComboFieldRect(HWND hwnd);
RECTL ComboButtonRect(HWND hwnd);
void PaintComboBox(HWND hwnd, const ComboBoxData& data);

}  // namespace pm
