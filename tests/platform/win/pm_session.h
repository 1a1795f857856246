// The anchor block and message queue a test thread needs to use PM, ended
// however the test leaves.
#pragma once

#include "os2.h"

class PmSession {
 public:
  PmSession() : hab_(WinInitialize(0)), hmq_(WinCreateMsgQueue(hab_, 0)) {}
  ~PmSession() {
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  PmSession(const PmSession&) = delete;
  PmSession& operator=(const PmSession&) = delete;

  HAB hab() const { return hab_; }
  // The code of the last error (its low word), cleared by the query.
  USHORT LastError() const { return ERRORIDERROR(WinGetLastError(hab_)); }

 private:
  HAB hab_;
  HMQ hmq_;
};
