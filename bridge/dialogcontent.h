// What the bridge reads of a desktop dialog through the accessibility bus:
// its message text and its push buttons.
#pragma once

#include <atspi/atspi.h>

#include <optional>
#include <string>
#include <vector>

#include "glibguards.h"

struct DialogContent {
  // The texts of its labels in reading order (the order of the dialog's
  // tree), joined by LF; the title is no label and not part of it.
  std::string text;
  std::vector<GRef<AtspiAccessible>> buttons;
};

// Whether the window is a dialog or an alert.
bool IsDialog(AtspiAccessible* window);

// The dialog's labels and push buttons, read from its tree.
DialogContent ReadDialog(AtspiAccessible* dialog);

// The accessible's name; empty when it has none or cannot be asked.
std::string AccessibleName(AtspiAccessible* accessible);

// The application that shows a dialog: its name and process, as far as the
// bus tells them.
struct DialogOrigin {
  std::string program;
  std::optional<guint> pid;
};
DialogOrigin OriginOf(AtspiAccessible* dialog);
