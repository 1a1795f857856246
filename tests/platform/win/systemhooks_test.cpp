// System-wide hooks across real processes: an installer process puts the
// test module's hooks into the registry; another PM process, already running,
// passes its messages through them until they are released or the installer
// dies.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "child_process.h"
#include "modules/testhook.h"
#include "test_env.h"

namespace {

// Base of the messages used here; the small offsets added to it stay within the range that
// IsCountedMessage accepts.
constexpr ULONG kUser = WM_USER;

// Gives the module's full OS/2 path, with the slashes turned into backslashes throughout.
std::string Os2PathOfTestHook() {
  std::string path = "Z:" + std::string(WIN_TEST_MODULE_DIR) + "/TESTHOOK.DLL";
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// Drives one win_child process. That program answers each command with exactly one line, so
// reading one line per command keeps the two in step.
class PmProcess {
 public:
  PmProcess() : child_({BinPath("win_child")}) {}
  std::string Do(const std::string& command) {
    child_.WriteLine(command);
    // When the output has ended, this text stands in for the answer and makes the caller's
    // comparison fail.
    return child_.ReadLine().value_or("(no answer)");
  }
  ChildProcess& process() { return child_; }

 private:
  ChildProcess child_;
};

class SystemHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    counters_ = TestHookShared();
    ASSERT_NE(counters_, nullptr);
    // The counters live in memory shared between processes, so a value from another test could
    // still be there. The counts are not reset; the tests compare them with a value read just
    // before.
    counters_->consumeMsg = 0;
    ASSERT_EQ(other_.Do("send 1"), "ok") << "the other process runs before the hooks exist";
  }
  // Whether one message sent (or posted) in the other process reached the hook.
  bool SendReachesHook(ULONG msg) {
    // The child answers only after WinSendMsg has returned, so the hook has already counted by the
    // time the counter is read again. Exactly one more is expected, which requires that no other
    // process sends a counted message meanwhile.
    std::uint32_t before = counters_->sent;
    EXPECT_EQ(other_.Do("send " + std::to_string(msg)), "ok");
    return counters_->sent == before + 1 && counters_->lastSent == msg;
  }
  std::string Post(ULONG msg) { return other_.Do("post " + std::to_string(msg)); }

  TestHookCounters* counters_ = nullptr;
  // Started with the fixture, hence before any installer a test creates.
  PmProcess other_;
};

TEST_F(SystemHooks, ReachEveryProcessUntilReleased) {
  PmProcess installer;
  ASSERT_EQ(installer.Do("install " + Os2PathOfTestHook()), "ok");

  struct Step {
    const char* what;
    ULONG msg;
    bool post;
    const char* expected;  // for posts: delivered or consumed
    bool reaches;          // for sends: the hook saw it
  } steps[] = {
      {"a sent message passes the send hook", kUser + 1, false, "", true},
      {"a retrieved message passes the input hook", kUser + 2, true, "delivered", true},
      {"an input hook returning TRUE consumes it", kUser + 3, true, "consumed", true},
  };
  counters_->consumeMsg = kUser + 3;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.post) {
      std::uint32_t before = counters_->retrieved;
      EXPECT_EQ(Post(step.msg), step.expected);
      // The child posts a second message to end its loop, but WM_USER + 0x777 lies outside the
      // counted range, so the count rises by one only.
      EXPECT_EQ(counters_->retrieved, before + 1);
    } else {
      EXPECT_EQ(SendReachesHook(step.msg), step.reaches);
    }
  }

  ASSERT_EQ(installer.Do("release"), "ok");
  EXPECT_FALSE(SendReachesHook(kUser + 4)) << "released hooks are gone from every process";
  // consumeMsg still names this message, so its delivery shows that the input hook is gone as
  // well.
  EXPECT_EQ(Post(kUser + 3), "delivered");
}

TEST_F(SystemHooks, GoAwayWhenTheInstallerIsKilled) {
  PmProcess installer;
  ASSERT_EQ(installer.Do("install " + Os2PathOfTestHook()), "ok");
  ASSERT_TRUE(SendReachesHook(kUser + 1));
  // SIGKILL cannot be caught, so the installer has no chance to release its hooks.
  installer.process().Kill(SIGKILL);
  ASSERT_EQ(installer.process().Wait(), -SIGKILL);

  // Removal may take a moment, so a message is sent about every 20 ms until one no longer reaches
  // the hook or the second is over.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  bool reached = true;
  while (reached && std::chrono::steady_clock::now() < deadline) {
    reached = SendReachesHook(kUser + 2);
    if (reached) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(reached) << "the hooks of a dead installer must stop within a second";
  EXPECT_FALSE(SendReachesHook(kUser + 3));

  PmProcess next;
  EXPECT_EQ(next.Do("install " + Os2PathOfTestHook()), "ok") << "a new installer can install again";
  EXPECT_TRUE(SendReachesHook(kUser + 5));
}

TEST_F(SystemHooks, RefusedForAProcedureOutsideTheModulesExports) {
  HAB hab = WinInitialize(0);
  HMODULE hmod = NULLHANDLE;
  ASSERT_EQ(DosLoadModule(nullptr, 0, Os2PathOfTestHook().c_str(), &hmod), 0u);
  // The module is really loaded, but the procedure is a function of this test program, so the
  // procedure is what gets refused.
  EXPECT_FALSE(WinSetHook(hab, NULLHANDLE, HK_SENDMSG, reinterpret_cast<PFN>(&TestHookShared), hmod));
  EXPECT_FALSE(WinSetHook(hab, NULLHANDLE, 7, reinterpret_cast<PFN>(&TestHookShared), hmod));
  DosFreeModule(hmod);
  WinTerminate(hab);
}

}  // namespace
