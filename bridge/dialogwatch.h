// The bridge's watch over the desktop: every dialog that appears, in a new
// application or in one already running, and the dialogs already waiting
// when it starts, is read; a dialog whose text an active profile has gets
// that profile's action on its button, and one left waiting is entered in
// the record of waiting boxes. Events only: idle, nothing runs.
#pragma once

#include <atspi/atspi.h>

#include <string>

#include "dialogcontent.h"
#include "dialogprofile.h"
#include "glibguards.h"
#include "waitingdialogs.h"

class DialogWatch {
 public:
  DialogWatch() = default;
  ~DialogWatch();
  DialogWatch(const DialogWatch&) = delete;
  DialogWatch& operator=(const DialogWatch&) = delete;

  // Listens for new windows and applications, then answers the dialogs
  // already waiting: an empty result, or why the desktop cannot be watched.
  std::string Start();

 private:
  static void OnEvent(AtspiEvent* event, void* pWatch);
  void ExamineApplication(AtspiAccessible* application);
  void ExamineWindow(AtspiAccessible* window);
  // A dialog whose text matched a profile: whether its button was pressed,
  // which ends it.
  bool Answer(AtspiAccessible* dialog, const DialogContent& content, const ProfileAction& action);

  GRef<AtspiAccessible> desktop_;
  GRef<AtspiEventListener> listener_;
  // The dialog whose button was last given the focus: the focus is given
  // once per dialog, so that the user stays free to move it when the dialog
  // is activated again.
  GRef<AtspiAccessible> lastDefault_;
  WaitingDialogs waiting_;
};
