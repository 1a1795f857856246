// What the test hook module's procedures count, in the module's data that
// all processes share.
#pragma once

#include <atomic>
#include <cstdint>

#include "os2.h"

// The messages the hooks count: WM_USER to WM_USER + 0xFF.
inline bool IsCountedMessage(ULONG msg) { return msg >= WM_USER && msg < WM_USER + 0x100; }

struct TestHookCounters {
  std::atomic<std::uint32_t> sent;       // counted messages sent
  std::atomic<std::uint32_t> lastSent;
  std::atomic<std::uint32_t> retrieved;  // counted messages retrieved
  std::atomic<std::uint32_t> consumeMsg; // the input hook consumes this message
};

inline TestHookCounters* TestHookShared() {
  return static_cast<TestHookCounters*>(Os2QueryModuleSharedData("TESTHOOK", sizeof(TestHookCounters)));
}
