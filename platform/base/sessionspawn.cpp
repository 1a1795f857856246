/*
 * Builds the posix_spawn file actions and attributes in the constructor and frees both in the
 * destructor. The setup calls are chained, so the first failure skips the rest and leaves ok()
 * false.
 */
#include "sessionspawn.h"

#include <fcntl.h>
#include <signal.h>

namespace os2 {

SessionSpawnSetup::SessionSpawnSetup(const char* pszStandardHandles) {
  posix_spawn_file_actions_init(&actions_);
  posix_spawnattr_init(&attr_);
  // The empty set leaves no signal blocked in the child; the full set restores default actions,
  // since ignored signals would otherwise stay ignored across exec.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // The session begins before the file actions run, so a terminal opened
  // here becomes its controlling terminal.
  ok_ = posix_spawn_file_actions_addopen(&actions_, 0, pszStandardHandles, O_RDWR, 0) == 0 &&
        posix_spawn_file_actions_adddup2(&actions_, 0, 1) == 0 &&
        posix_spawn_file_actions_adddup2(&actions_, 0, 2) == 0 &&
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0 &&
        posix_spawnattr_setsigmask(&attr_, &none) == 0 && posix_spawnattr_setsigdefault(&attr_, &all) == 0 &&
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
}

SessionSpawnSetup::~SessionSpawnSetup() {
  posix_spawnattr_destroy(&attr_);
  posix_spawn_file_actions_destroy(&actions_);
}

}  // namespace os2
