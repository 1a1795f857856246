/*
 * Sorts result codes and signal kinds into exit statuses. ERROR_INTERRUPT has no case of its own
 * and would come out as kLoadFailed.
 */
#include "exitstatus.h"

ExitStatus ExitStatusOfLoad(APIRET rc) {
  switch (rc) {
    case NO_ERROR: return ExitStatus::kDone;
    case ERROR_ACCESS_DENIED: return ExitStatus::kActiveAlready;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_EXE_MARKED_INVALID:
    case ERROR_BAD_EXE_FORMAT: return ExitStatus::kHostNotStarted;
    case ERROR_TIMEOUT: return ExitStatus::kHostSilent;
    case ERROR_DUPLICATE_NAME: return ExitStatus::kLoadUnderWay;
    default: return ExitStatus::kLoadFailed;
  }
}

ExitStatus ExitStatusOfSignal(ULONG ulSignalKind) {
  // Every kind other than XCPT_SIGNAL_INTR counts as a request to end.
  return ulSignalKind == XCPT_SIGNAL_INTR ? ExitStatus::kInterrupted : ExitStatus::kTerminated;
}
