#include "waitingdialogs.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "buttonnames.h"
#include "cp437text.h"
#include "os2/pmwaitingboxes.h"

// One dialog's entry, taken out of the record when it goes.
struct WaitingDialogs::Waiting {
  Waiting(AtspiAccessible* pDialog, ULONG hEntryMade)
      : dialog(GRef<AtspiAccessible>::Share(pDialog)), hEntry(hEntryMade) {}
  ~Waiting() { Os2LeaveWaitingBox(hEntry); }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;

  GRef<AtspiAccessible> dialog;
  ULONG hEntry;
};

namespace {

bool HasState(AtspiAccessible* accessible, AtspiStateType state) {
  GRef<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
  return states && atspi_state_set_contains(states.get(), state);
}

// The button a profile made from the dialog names: the dialog's default
// one (the toolkit's default, else the one with the focus) when a profile
// can name it, else the first one a profile can name; 0 when there is none.
ULONG DefaultButtonId(const DialogContent& content) {
  ULONG idFirst = 0;
  for (AtspiStateType chosen : {ATSPI_STATE_IS_DEFAULT, ATSPI_STATE_FOCUSED})
    for (const GRef<AtspiAccessible>& button : content.buttons) {
      const ULONG id = ButtonIdNamed(AccessibleName(button.get()));
      if (id && HasState(button.get(), chosen)) return id;
      if (!idFirst) idFirst = id;
    }
  return idFirst;
}

template <size_t N>
void CopyField(CHAR (&field)[N], const std::string& text) {
  const size_t cb = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), cb);
  field[cb] = '\0';
}

// The dialog as the record keeps it; nothing when no profile could answer it.
std::optional<WAITINGBOX> BoxOf(AtspiAccessible* dialog, const DialogContent& content) {
  const std::optional<std::string> text = Cp437FromUtf8(content.text);
  const ULONG idDefButton = DefaultButtonId(content);
  if (!text || text->empty() || !idDefButton) return std::nullopt;
  const DialogOrigin origin = OriginOf(dialog);
  WAITINGBOX box{};
  box.pid = origin.pid.value_or(0);
  box.idDefButton = idDefButton;
  CopyField(box.szProgram, Cp437Shown(origin.program));
  CopyField(box.szTitle, Cp437Shown(AccessibleName(dialog)));
  CopyField(box.szText, *text);
  return box;
}

// Whether the dialog still waits: its application answers for it and it
// shows. What the library remembers of it is dropped first, as a closed
// dialog's last known states would say it shows.
bool StillWaits(AtspiAccessible* dialog) {
  atspi_accessible_clear_cache(dialog);
  GRef<AtspiStateSet> states(atspi_accessible_get_state_set(dialog));
  return states && !atspi_state_set_contains(states.get(), ATSPI_STATE_DEFUNCT) &&
         atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING);
}

}  // namespace

WaitingDialogs::WaitingDialogs() = default;

WaitingDialogs::~WaitingDialogs() {
  if (reviewTimer_) g_source_remove(reviewTimer_);
}

void WaitingDialogs::Enter(AtspiAccessible* dialog, const DialogContent& content) {
  for (const auto& waiting : waiting_)
    if (waiting->dialog.get() == dialog) return;
  const std::optional<WAITINGBOX> box = BoxOf(dialog, content);
  if (!box) return;
  if (const ULONG hEntry = Os2EnterWaitingBox(&*box)) waiting_.push_back(std::make_unique<Waiting>(dialog, hEntry));
  FollowReviewTime();
}

void WaitingDialogs::Leave(AtspiAccessible* dialog) {
  std::erase_if(waiting_, [dialog](const auto& waiting) { return waiting->dialog.get() == dialog; });
  FollowReviewTime();
}

void WaitingDialogs::Review() {
  std::erase_if(waiting_, [](const auto& waiting) { return !StillWaits(waiting->dialog.get()); });
  FollowReviewTime();
}

gboolean WaitingDialogs::OnReviewTime(gpointer pDialogs) {
  auto& dialogs = *static_cast<WaitingDialogs*>(pDialogs);
  // This run is the timer's last: the review sets the next while dialogs wait.
  dialogs.reviewTimer_ = 0;
  dialogs.Review();
  return G_SOURCE_REMOVE;
}

void WaitingDialogs::FollowReviewTime() {
  if (waiting_.empty() && reviewTimer_) {
    g_source_remove(reviewTimer_);
    reviewTimer_ = 0;
  } else if (!waiting_.empty() && !reviewTimer_) {
    reviewTimer_ = g_timeout_add_seconds(1, &WaitingDialogs::OnReviewTime, this);
  }
}
