/*
 * Checks DosBeep and DosSleep by their return codes, their elapsed time and the text recorded for
 * each beep. The fixture points OS2_RECORD at a file in a scratch directory, and the beep tests
 * compare that file's whole contents with what they expect.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "os2.h"
#include "process_state.h"
#include "scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Each test records into a file of its own.
class Sound : public ::testing::Test {
 protected:
  std::string Recorded() const { return ReadFileText(record_); }

 private:
  ScratchDir dir_;
  std::string record_ = dir_ / "record";
  // Must stay last: members are built in declaration order, and this one needs the finished path
  // in record_.
  ScopedEnv env_{"OS2_RECORD", record_};
};

TEST_F(Sound, BeepIsRecordedAndLastsItsDuration) {
  auto start = Clock::now();
  ASSERT_EQ(DosBeep(440, 60), 0u);
  EXPECT_GE(Clock::now() - start, milliseconds(60));
  // 0x25 and 0x7FFF are the lowest and highest frequencies accepted; the record shows them in
  // decimal, as 37 and 32767.
  ASSERT_EQ(DosBeep(0x25, 0), 0u);
  ASSERT_EQ(DosBeep(0x7FFF, 1), 0u);
  EXPECT_EQ(Recorded(), "DosBeep 440 60\nDosBeep 37 0\nDosBeep 32767 1\n");
}

TEST_F(Sound, FrequencyOutsideTheAudibleRangeIsRefused) {
  // 0x24 and 0x8000 lie just one step outside the accepted range.
  for (ULONG frequency : {0u, 0x24u, 0x8000u}) {
    EXPECT_EQ(DosBeep(frequency, 10), static_cast<APIRET>(ERROR_INVALID_FREQUENCY)) << frequency;
  }
  EXPECT_EQ(Recorded(), "");
}

// Lines recorded at once by several writers arrive whole.
TEST_F(Sound, ConcurrentBeepsAreRecordedWhole) {
  constexpr ULONG kThreads = 4, kBeeps = 200, kLowest = 0x25;
  std::vector<std::thread> threads;
  std::multiset<std::string> expected;
  for (ULONG t = 0; t < kThreads; ++t) {
    // Every beep has its own frequency, from 37 up to 37 + 3 * 200 + 199 = 836. A torn, lost or
    // doubled line therefore makes the sets differ, while the order of the threads does not
    // matter.
    for (ULONG i = 0; i < kBeeps; ++i) expected.insert("DosBeep " + std::to_string(kLowest + t * kBeeps + i) + " 0");
    threads.emplace_back([t] {
      for (ULONG i = 0; i < kBeeps; ++i) DosBeep(kLowest + t * kBeeps + i, 0);
    });
  }
  for (std::thread& t : threads) t.join();
  std::istringstream record(Recorded());
  std::multiset<std::string> lines;
  for (std::string line; std::getline(record, line);) lines.insert(line);
  EXPECT_EQ(lines, expected);
}

extern "C" void IgnoreSignal(int) {}

TEST_F(Sound, SleepIsNotCutShortBySignals) {
  struct sigaction action {};
  action.sa_handler = IgnoreSignal;  // no SA_RESTART: the sleep sees EINTR
  struct sigaction old;
  ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
  pthread_t sleeper = pthread_self();
  std::thread interrupter([sleeper] {
    // The five signals are sent about 20 to 100 ms after the thread starts, well within the 200 ms
    // sleep.
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(milliseconds(20));
      pthread_kill(sleeper, SIGUSR1);
    }
  });
  auto start = Clock::now();
  EXPECT_EQ(DosSleep(200), 0u);
  EXPECT_GE(Clock::now() - start, milliseconds(200));
  // Join before restoring the old handler: a late SIGUSR1 under the default action would end the
  // test program.
  interrupter.join();
  sigaction(SIGUSR1, &old, nullptr);
}

}  // namespace

