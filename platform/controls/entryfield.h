// What the entry field's behaviour and its painting share: the text, the
// selection and the part of the text in view.
#pragma once

#include <string>

#include "controls.h"
#include "os2/gpi.h"

namespace pm {

struct EntryFieldData {
  std::string text;  // code page 437, every byte
  ULONG limit = 32;  // what typing and pasting may make it
  LONG anchor = 0;   // the selection runs from the anchor to the cursor
  LONG cursor = 0;
  LONG firstChar = 0;  // the first character in view
  bool changed = false;
  bool insert = true;     // insert mode; overwrite when not
  bool dragging = false;  // mouse button 1 held down, extending the selection
};

// The text area: the field less its margin at the sides.
RECTL EntryTextArea(HWND hwnd);

// Widths of texts in the field's font, through one presentation space
// held for the object's life.
class TextMeasure {
 public:
  explicit TextMeasure(HWND hwnd);
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  LONG Width(std::string_view text) const;

 private:
  HPS hps_;
};

void PaintEntryField(HWND hwnd, const EntryFieldData& data);

}  // namespace pm
