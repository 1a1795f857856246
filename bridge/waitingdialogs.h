// The desktop dialogs that wait for their user: those no profile pressed,
// entered in the user's record of waiting boxes, where the Sniffer lists
// them beside PM's message boxes. An entry goes when its dialog is closed or
// hidden, its application ends, or the bridge ends.
#pragma once

#include <atspi/atspi.h>
#include <glib.h>

#include <memory>
#include <vector>

#include "dialogcontent.h"
#include "glibguards.h"
#include "os2/types.h"

class WaitingDialogs {
 public:
  WaitingDialogs();
  ~WaitingDialogs();
  WaitingDialogs(const WaitingDialogs&) = delete;
  WaitingDialogs& operator=(const WaitingDialogs&) = delete;

  // Enters a dialog that waits, once: not when none of its buttons is one a
  // profile can name, nor when its text is one no profile can hold.
  void Enter(AtspiAccessible* dialog, const DialogContent& content);
  // Takes a dialog that has just been answered out of the record.
  void Leave(AtspiAccessible* dialog);
  // Looks at every entered dialog again: those gone leave the record.
  void Review();

 private:
  struct Waiting;
  static gboolean OnReviewTime(gpointer pDialogs);
  // While dialogs wait the bridge looks at them every second, as a closed
  // dialog need not tell the bus; with none, nothing runs.
  void FollowReviewTime();

  std::vector<std::unique_ptr<Waiting>> waiting_;
  guint reviewTimer_ = 0;
};
