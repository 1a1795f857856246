// The control program's signal handler and what it leaves for the run.
//
// A signal (Ctrl+Break or Ctrl+C, a request to end the process, a hang-up)
// closes the settings window, so the run ends through its normal end. Without
// the window it ends the run's request instead: the message box on screen and
// any later one end unanswered (WM_QUIT is posted to the run's queue), the
// waits for the hook host give up, and the run goes through its end sequence
// and exits with the status of the signal.
#pragma once

#include "os2.h"

#include <signal.h>

// The signals that end a run's request or close its settings window.
inline constexpr int kRunSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A write to a pipe nobody reads fails with EPIPE instead of ending the
// process. The signal is caught, not ignored, so that the programs the run
// starts get its default back when they are executed.
void IgnoreBrokenPipes();

// Registers the handler for the calling (main) thread while it lives, and
// lets in the run signals, which may have been held since the process began.
class RunSignalHandler {
 public:
  RunSignalHandler();
  ~RunSignalHandler();
  RunSignalHandler(const RunSignalHandler&) = delete;
  RunSignalHandler& operator=(const RunSignalHandler&) = delete;

 private:
  EXCEPTIONREGISTRATIONRECORD registration_;
};

// The queue that a signal without a settings window ends with WM_QUIT; a
// signal that came before the queue existed is delivered to it now.
void SetRunQueue(HMQ hmq);

// The kind of the signal (XCPT_SIGNAL_INTR, XCPT_SIGNAL_KILLPROC, ...) that
// ended the run's request, 0 while none did.
ULONG RunEndedBySignal();
