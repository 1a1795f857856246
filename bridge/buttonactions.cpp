/*
 * Both functions fetch the interface they need from the button and return false when it is absent,
 * so a caller can try one and then the other.
 */
#include "buttonactions.h"


#include "glibguards.h"

namespace {

// GTK names the action "click", Qt "Press".
bool IsClickAction(const char* pszName) {
  return g_ascii_strcasecmp(pszName, "click") == 0 || g_ascii_strcasecmp(pszName, "press") == 0;
}

}  // namespace

bool PressButton(AtspiAccessible* button) {
  GRef<AtspiAction> action(atspi_accessible_get_action_iface(button));
  if (!action) return false;
  GErrorSlot error;
  const gint cActions = atspi_action_get_n_actions(action.get(), error.out());
  for (gint i = 0; i < cActions; ++i) {
    OwnedString name(atspi_action_get_action_name(action.get(), i, error.out()));
    // The first action with a matching name decides: if it fails, no later one is tried, so the
    // button is not pressed twice.
    if (IsClickAction(name.get())) return atspi_action_do_action(action.get(), i, error.out()) && !error.failed();
  }
  return false;
}

bool FocusButton(AtspiAccessible* button) {
  GRef<AtspiComponent> component(atspi_accessible_get_component_iface(button));
  if (!component) return false;
  GErrorSlot error;
  return atspi_component_grab_focus(component.get(), error.out()) && !error.failed();
}
