// Follows the journal's directory with inotify while the Journal page shows:
// a thread of its own sleeps in poll until the kernel reports a change of a
// file there, and posts one message to the page, which reads the journal on
// the window thread. A change that comes while that message waits adds no
// second one.
#pragma once

#include <atomic>
#include <thread>

#include "os2.h"

class JournalWatch {
 public:
  // Watches and posts msg to hwnd; ok() false when the directory cannot be
  // watched (the page then shows the journal as it was when turned to).
  JournalWatch(HWND hwnd, ULONG msg);
  // Stops the thread and closes the watch.
  ~JournalWatch();
  JournalWatch(const JournalWatch&) = delete;
  JournalWatch& operator=(const JournalWatch&) = delete;

  bool ok() const { return thread_.joinable(); }
  // The page took the message: the next change posts another.
  void Taken() { fPosted_.store(false); }

 private:
  void Run();

  HWND hwnd_;
  ULONG msg_;
  int inotifyFd_ = -1;
  int stopFd_ = -1;  // an eventfd: written to end the thread
  std::atomic<bool> fPosted_{false};
  std::thread thread_;
};
