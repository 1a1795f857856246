// The text sessions a test started, found as processes: the text session
// windows (pmvio) of the test's own namespace of named objects, in the order
// they were started, their shells, and a guard that kills whatever is left
// of them on every way out of the test.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct SessionProcess {
  pid_t pid;
  int type;                     // the session type of its command line
  std::string title;            // its window's title
  unsigned long long ullStart;  // clock ticks since boot
};

// The windows started from the program at pmvio whose environment names
// this test's namespace, the earliest started first.
std::vector<SessionProcess> SessionsOfThisTest(const std::string& pmvio);

// The processes whose parent is parent.
std::vector<pid_t> ChildrenOf(pid_t parent);

// Whether the process runs (a zombie does not).
bool ProcessAlive(pid_t pid);
// Waits, ten seconds at most, until the process is gone.
bool ProcessGone(pid_t pid);

// Kills the windows of this test's sessions, their process groups and their
// shells' when it goes.
class SessionGuard {
 public:
  explicit SessionGuard(std::string pmvio) : pmvio_(std::move(pmvio)) {}
  ~SessionGuard();
  SessionGuard(const SessionGuard&) = delete;
  SessionGuard& operator=(const SessionGuard&) = delete;

 private:
  std::string pmvio_;
};
