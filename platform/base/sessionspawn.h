// How a session's program is made with posix_spawn, without a copy of the
// process that starts it: a session of its own, whose standard handles are
// one file opened after the session began (/dev/null, or a terminal, which
// then becomes the session's controlling terminal), no other descriptor of
// the starter, default signal handling with nothing blocked. Prepared
// before any process is made; released on every way out.
#pragma once

#include <spawn.h>

namespace os2 {

class SessionSpawnSetup {
 public:
  explicit SessionSpawnSetup(const char* pszStandardHandles);
  ~SessionSpawnSetup();
  SessionSpawnSetup(const SessionSpawnSetup&) = delete;
  SessionSpawnSetup& operator=(const SessionSpawnSetup&) = delete;

  bool ok() const { return ok_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attr() const { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
  bool ok_ = false;
};

}  // namespace os2
