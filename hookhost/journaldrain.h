// The hook host's journal writer: it creates the ring that the hooks put the
// records of answered boxes into and the event semaphore they post, and a
// thread of its own that sleeps on the semaphore and appends every record
// to the journal file, so that the host's main thread still only waits for
// TERMINATE.
#pragma once

#include <atomic>
#include <thread>

#include "journalring.h"

class JournalDrain {
 public:
  // Without the ring or the semaphore (ok() false) the host runs without a
  // journal: answering the boxes does not depend on it.
  JournalDrain();
  // Writes what the hooks put in before, then gives everything back.
  ~JournalDrain();
  JournalDrain(const JournalDrain&) = delete;
  JournalDrain& operator=(const JournalDrain&) = delete;
  bool ok() const { return thread_.joinable(); }

 private:
  void Run();
  // Appends the records that are ready; false when there were none.
  bool WriteReady();

  JournalRing* pRing_ = nullptr;
  HEV hev_ = NULLHANDLE;
  std::atomic<bool> fStop_{false};
  ULONG cUnwritten_ = 0;  // lost, and records whose write failed, not yet told in the file
  std::thread thread_;
};
