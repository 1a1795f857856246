// The registry of system hooks that all PM processes of the user share, and
// the lifetime of its entries: a hook lives until it is released or its
// installer dies.
//
// The deaths of installers are events. A process that has seen system hooks
// keeps one watcher thread that sleeps in a single poll on a process file
// descriptor of each installer and on a wake-up pipe: it runs only when an
// installer dies (its hooks are then removed for every process) or when this
// process saw the registry change (so that it watches new installers too).
// Nothing wakes it while nothing happens.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "os2.h"
#include "shared.h"

namespace pm {

// The registry's mutex, held for the object's life.
class RegistryLock {
 public:
  RegistryLock();
  ~RegistryLock();
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;
  bool owned() const { return owned_; }

 private:
  bool owned_;
};

// The start time of a process in clock ticks since boot, which tells a
// process from a later one that got its pid; nothing when it is gone.
std::optional<std::uint64_t> ProcessStartTime(int pid);
bool InstallerAlive(const SystemHook& hook);

// Says that this process saw the registry change: the watcher, started the
// first time, looks at the installers again.
void WatchHookInstallers(PmShared* shared);

}  // namespace pm
