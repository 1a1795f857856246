// The anchor block and message queue of a PM program, released on every
// way out.
#pragma once

#include "os2.h"

class PmSession {
 public:
  PmSession() : hab_(WinInitialize(0)), hmq_(hab_ ? WinCreateMsgQueue(hab_, 0) : NULLHANDLE) {}
  ~PmSession() {
    if (hmq_) WinDestroyMsgQueue(hmq_);
    if (hab_) WinTerminate(hab_);
  }
  PmSession(const PmSession&) = delete;
  PmSession& operator=(const PmSession&) = delete;
  bool ok() const { return hmq_ != NULLHANDLE; }
  HAB hab() const { return hab_; }

 private:
  HAB hab_;
  HMQ hmq_;
};
