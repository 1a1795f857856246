// DosSleep and DosBeep.
#include <sched.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <string>

#include "bell.h"
#include "os2.h"
#include "record.h"

namespace {

constexpr ULONG kLowestFrequency = 0x25;
constexpr ULONG kHighestFrequency = 0x7FFF;

std::atomic<os2::RingBellFn> g_displayBell{nullptr};

}  // namespace

void os2::SetDisplayBell(RingBellFn bell) { g_displayBell = bell; }

extern "C" APIRET APIENTRY DosSleep(ULONG msec) {
  if (msec == 0) {
    sched_yield();
    return NO_ERROR;
  }
  timespec remaining{static_cast<time_t>(msec / 1000), static_cast<long>(msec % 1000) * 1000000L};
  // A signal handled meanwhile does not shorten the sleep.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
  return NO_ERROR;
}

extern "C" APIRET APIENTRY DosBeep(ULONG frequency, ULONG duration) {
  if (frequency < kLowestFrequency || frequency > kHighestFrequency) return ERROR_INVALID_FREQUENCY;
  os2::RecordEvent("DosBeep " + std::to_string(frequency) + " " + std::to_string(duration));
  // The display's bell sounds at its own pitch and length: X sets those for
  // the keyboard of every client, not for one bell.
  if (os2::RingBellFn bell = g_displayBell) bell();
  // A beep holds its caller for as long as it sounds.
  return DosSleep(duration);
}
