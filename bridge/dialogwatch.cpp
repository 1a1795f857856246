#include "dialogwatch.h"

#include <cstring>
#include <utility>

#include "actionprf.h"
#include "buttonactions.h"
#include "buttonnames.h"
#include "dialogjournal.h"

namespace {

// A running application's new dialog comes as window:create (GTK) or as
// window:activate (Qt, and any dialog the user comes back to); a new
// application's first dialog comes only with the application, as a child
// the desktop gains.
constexpr const char* kWindowEvents[] = {"window:create", "window:activate"};
constexpr char kApplicationEvent[] = "object:children-changed:add";
// A dialog that ends may say so (a window destroyed or deactivated, its
// application gone); the waiting dialogs are looked at again then.
constexpr const char* kWindowEndEvents[] = {"window:destroy", "window:deactivate"};
constexpr char kApplicationEndEvent[] = "object:children-changed:remove";

// The event is the listener's to free.
struct EventOwner {
  AtspiEvent* pEvent;
  ~EventOwner() { g_boxed_free(ATSPI_TYPE_EVENT, pEvent); }
};

AtspiAccessible* ButtonNamed(const DialogContent& content, ULONG ulButtonId) {
  const std::vector<std::string> names = ButtonNames(ulButtonId);
  for (const GRef<AtspiAccessible>& button : content.buttons)
    if (IsButtonNamed(AccessibleName(button.get()), names)) return button.get();
  return nullptr;
}

// Whether the event is of the type (an event's type may go on with a
// detail).
bool IsEventOf(const AtspiEvent* pEvent, const char* pszType) {
  return std::strncmp(pEvent->type, pszType, std::strlen(pszType)) == 0;
}

bool IsActive(AtspiAccessible* window) {
  GRef<AtspiStateSet> states(atspi_accessible_get_state_set(window));
  return states && atspi_state_set_contains(states.get(), ATSPI_STATE_ACTIVE);
}

}  // namespace

std::string DialogWatch::Start() {
  desktop_ = GRef<AtspiAccessible>(atspi_get_desktop(0));
  if (!desktop_) return "the accessibility bus has no desktop";
  listener_ = GRef<AtspiEventListener>(atspi_event_listener_new(&DialogWatch::OnEvent, this, nullptr));
  GErrorSlot error;
  for (const char* pszEvent : kWindowEvents)
    if (!atspi_event_listener_register(listener_.get(), pszEvent, error.out()))
      return std::string("the accessibility bus refused its events: ") + error.message();
  for (const char* pszEvent : kWindowEndEvents)
    if (!atspi_event_listener_register(listener_.get(), pszEvent, error.out()))
      return std::string("the accessibility bus refused its events: ") + error.message();
  // Only the desktop's own children: every application's would wake the
  // bridge whenever any list anywhere changes.
  for (const char* pszEvent : {kApplicationEvent, kApplicationEndEvent})
    if (!atspi_event_listener_register_with_app(listener_.get(), pszEvent, nullptr, desktop_.get(), error.out()))
      return std::string("the accessibility bus refused its events: ") + error.message();
  const gint cApplications = atspi_accessible_get_child_count(desktop_.get(), error.out());
  for (gint i = 0; i < cApplications; ++i) {
    GRef<AtspiAccessible> application(atspi_accessible_get_child_at_index(desktop_.get(), i, error.out()));
    if (application) ExamineApplication(application.get());
  }
  return {};
}

DialogWatch::~DialogWatch() {
  if (!listener_) return;
  for (const char* pszEvent : kWindowEvents) atspi_event_listener_deregister(listener_.get(), pszEvent, nullptr);
  for (const char* pszEvent : kWindowEndEvents) atspi_event_listener_deregister(listener_.get(), pszEvent, nullptr);
  atspi_event_listener_deregister(listener_.get(), kApplicationEvent, nullptr);
  atspi_event_listener_deregister(listener_.get(), kApplicationEndEvent, nullptr);
}

void DialogWatch::OnEvent(AtspiEvent* pEvent, void* pWatch) {
  const EventOwner owner{pEvent};
  DialogWatch& watch = *static_cast<DialogWatch*>(pWatch);
  if (!pEvent->source) return;
  if (IsEventOf(pEvent, kApplicationEndEvent) || IsEventOf(pEvent, kWindowEndEvents[0]) ||
      IsEventOf(pEvent, kWindowEndEvents[1])) {
    watch.waiting_.Review();
    return;
  }
  if (IsEventOf(pEvent, kApplicationEvent)) {
    if (pEvent->source != watch.desktop_.get() || !G_VALUE_HOLDS(&pEvent->any_data, ATSPI_TYPE_ACCESSIBLE)) return;
    if (auto* application = static_cast<AtspiAccessible*>(g_value_get_object(&pEvent->any_data)))
      watch.ExamineApplication(application);
    return;
  }
  watch.ExamineWindow(pEvent->source);
}

void DialogWatch::ExamineApplication(AtspiAccessible* application) {
  GErrorSlot error;
  const gint cWindows = atspi_accessible_get_child_count(application, error.out());
  for (gint i = 0; i < cWindows; ++i) {
    GRef<AtspiAccessible> window(atspi_accessible_get_child_at_index(application, i, error.out()));
    if (window) ExamineWindow(window.get());
  }
}

void DialogWatch::ExamineWindow(AtspiAccessible* window) {
  if (!IsDialog(window)) return;
  const DialogContent content = ReadDialog(window);
  const std::optional<ProfileAction> action = FindDialogProfile(content.text);
  if (action && Answer(window, content, *action))
    waiting_.Leave(window);
  else
    waiting_.Enter(window, content);
}

bool DialogWatch::Answer(AtspiAccessible* dialog, const DialogContent& content, const ProfileAction& action) {
  AtspiAccessible* button = ButtonNamed(content, action.ulButtonId);
  if (!button) return false;
  switch (action.ulAction) {
    case ACTION_PRESS: {
      JournalEntry entry = DescribeDialogAnswer(dialog, content, button, "press");
      if (!PressButton(button)) return false;
      JournalDialogAnswer(std::move(entry));
      return true;
    }
    case ACTION_DEFAULT:
      // The toolkit puts the focus on its own default button when the
      // dialog becomes active, so the button takes it only then: on the
      // dialog's window:activate, if it is not active yet.
      if (lastDefault_.get() == dialog || !IsActive(dialog)) break;
      if (FocusButton(button)) {
        lastDefault_ = GRef<AtspiAccessible>::Share(dialog);
        JournalDialogAnswer(DescribeDialogAnswer(dialog, content, button, "default"));
      }
      break;
    default:
      // A button cannot be disabled through the bus: a disable profile, like
      // any other action, leaves the dialog alone.
      break;
  }
  return false;
}
