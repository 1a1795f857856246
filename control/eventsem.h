// A named event semaphore of the control program, closed on every way out.
#pragma once

#include "os2.h"

class EventSem {
 public:
  EventSem() = default;
  ~EventSem() {
    if (hev_) DosCloseEventSem(hev_);
  }
  EventSem(const EventSem&) = delete;
  EventSem& operator=(const EventSem&) = delete;

  // Created reset, with no attribute flags; some only mark by existing.
  APIRET Create(PCSZ pszName) { return DosCreateEventSem(pszName, &hev_, 0, FALSE); }
  APIRET Open(PCSZ pszName) { return DosOpenEventSem(pszName, &hev_); }
  HEV get() const { return hev_; }

 private:
  HEV hev_ = NULLHANDLE;
};
