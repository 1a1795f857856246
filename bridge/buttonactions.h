// What can be done to a dialog's push button through the accessibility bus.
#pragma once

#include <atspi/atspi.h>

// Presses the button with its click action; false when it has none or the
// toolkit refused.
bool PressButton(AtspiAccessible* button);

// Gives the button the focus, so that Enter presses it; false when the
// toolkit refused.
bool FocusButton(AtspiAccessible* button);
