// The data that all PM processes of the user share: the window handle
// counter and the registry of system-wide hooks.
#pragma once

#include <atomic>
#include <cstdint>

#include "os2.h"

namespace pm {

inline constexpr int kMaxSystemHooks = 64;

struct SystemHook {
  std::uint32_t serial;  // 0: free slot
  std::int32_t kind;     // HK_SENDMSG or HK_INPUT
  std::int32_t installerPid;
  std::uint64_t installerStart;  // start time of the installer, against reuse of its pid
  ULONG ordinal;                 // the procedure's export ordinal in its module
  char module[CCHMAXPATH];       // OS/2 path of the module
};

struct PmShared {
  std::atomic<std::uint32_t> nextHwnd;
  // Bumped on every change of the hooks; a process rebuilds its list of hook
  // procedures when the value differs from the one it last saw.
  std::atomic<std::uint32_t> hookGeneration;
  std::uint32_t nextHookSerial;
  SystemHook hooks[kMaxSystemHooks];
};

// This process's view of the shared data; null when it cannot be had.
PmShared* Shared();

// Screen size of the display.
LONG ScreenWidth();
LONG ScreenHeight();

}  // namespace pm
