/*
 * Checks that signals sent to the process reach the exception handlers registered by its main
 * thread, newest first, until one continues execution. The handlers run on another thread, so they
 * write what they saw into a shared, locked record, and the test thread waits there for the
 * expected number of calls. What happens when no handler takes a signal is tried in a child
 * process, since the signal ends it.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "os2.h"
#include "test_env.h"

namespace {

// What the handlers saw, in order: "<handler> <exception> <parameters> <kind>".
struct Seen {
  // Guards calls and threads, which the handlers fill from another thread.
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> calls;
  std::vector<pid_t> threads;

  // Returns a copy made under the lock. After five seconds it gives back whatever has come, so a
  // missing call shows up as a failed comparison and not as a hang.
  std::vector<std::string> WaitFor(size_t count) {
    std::unique_lock guard(lock);
    changed.wait_for(guard, std::chrono::seconds(5), [&] { return calls.size() >= count; });
    return calls;
  }
};

// Handler gets no pointer to the fixture and reaches its record through this; it is set only while
// a test of the fixture runs.
Seen* g_seen = nullptr;

// A registration record with the test's bookkeeping after it, as OS/2
// programs extend theirs.
struct Registration {
  // Has to stay the first member, as Handler casts the record's address back to the whole
  // Registration.
  EXCEPTIONREGISTRATIONRECORD record;
  const char* name;
  ULONG answer;
  bool unsetItself = false;
};

ULONG APIENTRY Handler(PEXCEPTIONREPORTRECORD report, PEXCEPTIONREGISTRATIONRECORD record, PCONTEXTRECORD,
                       PVOID) {
  auto* registration = reinterpret_cast<Registration*>(record);
  // Done before the call is recorded, so once WaitFor has seen the call, the handler is already
  // off the chain.
  if (registration->unsetItself) {
    EXPECT_EQ(DosUnsetExceptionHandler(record), 0u);
  }
  std::lock_guard guard(g_seen->lock);
  g_seen->calls.push_back(std::string(registration->name) + " " + std::to_string(report->ExceptionNum) + " " +
                          std::to_string(report->cParameters) + " " + std::to_string(report->ExceptionInfo[0]));
  g_seen->threads.push_back(gettid());
  g_seen->changed.notify_all();
  return registration->answer;
}

// Registers on construction, unsets (if still set) on the way out.
class Registered {
 public:
  Registered(const char* name, ULONG answer, bool unsetItself = false)
      : registration_{{nullptr, Handler}, name, answer, unsetItself} {
    EXPECT_EQ(DosSetExceptionHandler(&registration_.record), 0u);
  }
  // The result is ignored, as a test or the handler itself may have unset it already.
  ~Registered() { DosUnsetExceptionHandler(&registration_.record); }
  // The chain holds the record's address, so the object must not be copied elsewhere.
  Registered(const Registered&) = delete;
  Registered& operator=(const Registered&) = delete;
  PEXCEPTIONREGISTRATIONRECORD record() { return &registration_.record; }

 private:
  Registration registration_;
};

class Exceptions : public ::testing::Test {
 protected:
  void SetUp() override { g_seen = &seen_; }
  void TearDown() override { g_seen = nullptr; }
  // Builds the line Handler is expected to write; the 1 is the number of parameters, and kind is
  // the first of them.
  static std::string Call(const char* name, int kind) {
    return std::string(name) + " " + std::to_string(XCPT_SIGNAL) + " 1 " + std::to_string(kind);
  }
  Seen seen_;
};

TEST_F(Exceptions, SignalsReachTheMainThreadsHandlersOnAnotherThread) {
  Registered handler("main", XCPT_CONTINUE_EXECUTION);
  const std::pair<int, int> cases[] = {
      {SIGINT, XCPT_SIGNAL_INTR}, {SIGTERM, XCPT_SIGNAL_KILLPROC}, {SIGHUP, XCPT_SIGNAL_KILLPROC}};
  std::vector<std::string> expected;
  for (auto [signal, kind] : cases) {
    // One signal at a time: the next is sent only after this one was recorded, which fixes the
    // order of the calls.
    ASSERT_EQ(kill(getpid(), signal), 0);
    expected.push_back(Call("main", kind));
    EXPECT_EQ(seen_.WaitFor(expected.size()), expected);
  }
  // Each thread id is stored under the same lock as its call, so all three are there by now.
  for (pid_t thread : seen_.threads) EXPECT_NE(thread, gettid());
}

TEST_F(Exceptions, NewestHandlerFirstUntilOneContinuesExecution) {
  Registered oldest("oldest", XCPT_CONTINUE_EXECUTION);
  Registered middle("middle", XCPT_CONTINUE_EXECUTION);
  {
    Registered newest("newest", XCPT_CONTINUE_SEARCH);
    kill(getpid(), SIGTERM);
    // "newest" passes the signal on and "middle" takes it, so "oldest" isn't asked. Kind 3 is
    // XCPT_SIGNAL_KILLPROC.
    EXPECT_EQ(seen_.WaitFor(2), (std::vector{Call("newest", 3), Call("middle", 3)}));
  }
  // Unset from the middle of the chain: the rest stay linked.
  EXPECT_EQ(DosUnsetExceptionHandler(middle.record()), 0u);
  Registered last("last", XCPT_CONTINUE_EXECUTION);
  EXPECT_EQ(DosUnsetExceptionHandler(last.record()), 0u);
  Registered again("again", XCPT_CONTINUE_SEARCH);
  kill(getpid(), SIGINT);
  // The record still holds the first two calls. With "middle" and "last" gone, "again" passes
  // SIGINT on straight to "oldest".
  EXPECT_EQ(seen_.WaitFor(4), (std::vector{Call("newest", 3), Call("middle", 3), Call("again", 1), Call("oldest", 1)}));
}

TEST_F(Exceptions, AHandlerCanUnsetItself) {
  Registered older("older", XCPT_CONTINUE_EXECUTION);
  Registered once("once", XCPT_CONTINUE_EXECUTION, true);
  kill(getpid(), SIGINT);
  ASSERT_EQ(seen_.WaitFor(1).size(), 1u);
  // The handler has taken itself off, so unsetting it a second time is refused.
  EXPECT_EQ(DosUnsetExceptionHandler(once.record()), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  kill(getpid(), SIGINT);
  EXPECT_EQ(seen_.WaitFor(2), (std::vector{Call("once", 1), Call("older", 1)}));
}

TEST_F(Exceptions, OtherThreadsChainsGetNoSignals) {
  Registered main("main", XCPT_CONTINUE_EXECUTION);
  EXCEPTIONREGISTRATIONRECORD other{nullptr, Handler};
  Registration* notRegisteredHere = nullptr;
  std::thread([&] {
    // Static, so that the record is still there to be tried after its thread has ended.
    static Registration registration{{nullptr, Handler}, "other", XCPT_CONTINUE_EXECUTION};
    ASSERT_EQ(DosSetExceptionHandler(&registration.record), 0u);
    notRegisteredHere = &registration;
  }).join();
  // Still null if the registration failed, since the ASSERT in the thread leaves only the lambda.
  ASSERT_TRUE(notRegisteredHere);
  // Each thread has a chain of its own.
  EXPECT_EQ(DosUnsetExceptionHandler(&notRegisteredHere->record), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosUnsetExceptionHandler(&other), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosUnsetExceptionHandler(nullptr), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosSetExceptionHandler(nullptr), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  kill(getpid(), SIGHUP);
  // "other" would have left a call of its own here if its chain were asked.
  EXPECT_EQ(seen_.WaitFor(1), std::vector{Call("main", 3)});
}

// When no handler takes the signal, the process ends by it.
TEST(ExceptionsDefaultAction, SignalNobodyTakesEndsTheProcess) {
  struct Case {
    const char* mode;
    int signal;
    const char* handlerLine;
  };
  const Case cases[] = {
      {"continue", SIGTERM, "handler 3"},
      {"continue", SIGINT, "handler 1"},
      {"unset", SIGHUP, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.signal));
    ChildProcess child({BinPath("base_exceptions_child"), c.mode});
    // The child prints this only after its handler is set or unset, so the signal can't come too
    // early.
    ASSERT_TRUE(child.WaitForLine("ready"));
    child.Kill(c.signal);
    // In "unset" mode no handler is left to print a line, so there is none to read.
    if (c.handlerLine) {
      EXPECT_EQ(child.ReadLine(), c.handlerLine);
    }
    // A child ended by a signal is reported as the negative number, -15 for SIGTERM, which tells
    // it from an exit code.
    EXPECT_EQ(child.Wait(), -c.signal);
  }
}

}  // namespace
