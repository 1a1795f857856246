// The hook host's life: its end on TERMINATE, its failures and their exit
// codes and beep, and the faults it must survive.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "hookhost_run.h"
#include "moltrax_names.h"
#include "test_env.h"
#include "thread_waits.h"

namespace {

constexpr char kFailureBeep[] = "DosBeep 800 100";
const std::vector<ProfileSpec> kCloseYes = {{"Close the session?", MBID_YES}};

// The times the threads of process pid were switched out, by themselves or
// by the scheduler: every wake-up counts at least once.
long ContextSwitches(pid_t pid) {
  long switches = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.find("ctxt_switches:") != std::string::npos) switches += std::stol(line.substr(line.find(':') + 1));
  }
  return switches;
}

TEST(HookHostTest, TerminateEndsTheHostAndBoxesAreLeftAlone) {
  HookHostRun run(kCloseYes);
  ASSERT_EQ(run.Start(), NO_ERROR);
  EXPECT_TRUE(TerminateExists());
  ASSERT_EQ(PostTerminate(), NO_ERROR);
  EXPECT_EQ(run.host().Wait(), 0);
  EXPECT_FALSE(TerminateExists());
  BoxProbe probe("Close the session?");
  EXPECT_EQ(probe.Ask("state"), kUntouchedYesNo);
  EXPECT_EQ(CountRecordLines(kFailureBeep), 0);
}

TEST(HookHostTest, StartedByHandEndsWithSemNotFoundAndOneBeep) {
  ChildProcess host({BinPath("MLTRXHK.BIN")});
  EXPECT_EQ(host.Wait(), ERROR_SEM_NOT_FOUND);
  EXPECT_EQ(CountRecordLines(kFailureBeep), 1);
}

TEST(HookHostTest, WithoutPublishedListEndsWithTheAttachErrorAndOneBeep) {
  HEV hevStartup = NULLHANDLE;
  ASSERT_EQ(DosCreateEventSem(SEM_STARTUP, &hevStartup, 0, FALSE), NO_ERROR);
  ChildProcess host({BinPath("MLTRXHK.BIN")});
  EXPECT_EQ(host.Wait(), ERROR_FILE_NOT_FOUND);
  ULONG ulPosts = 0;
  EXPECT_EQ(DosQueryEventSem(hevStartup, &ulPosts), NO_ERROR);
  EXPECT_EQ(ulPosts, 0u);
  EXPECT_FALSE(TerminateExists());
  EXPECT_EQ(CountRecordLines(kFailureBeep), 1);
  DosCloseEventSem(hevStartup);
}

TEST(HookHostTest, KilledHostLeavesBoxesAloneAndANewHostAnswersThem) {
  HookHostRun first(kCloseYes);
  ASSERT_EQ(first.Start(), NO_ERROR);
  // A PM program that has the hook library loaded, and keeps its shared data
  // (the attached flag of the killed host among it) alive.
  BoxProbe bystander("No profile has this text");
  EXPECT_EQ(bystander.Ask("state"), kUntouchedYesNo);

  first.host().Kill(SIGKILL);
  EXPECT_EQ(first.host().Wait(), -SIGKILL);
  EXPECT_FALSE(TerminateExists());
  BoxProbe waiting("Close the session?");
  EXPECT_EQ(waiting.Ask("state"), kUntouchedYesNo);

  HookHostRun second(kCloseYes);
  ASSERT_EQ(second.Start(), NO_ERROR);
  EXPECT_EQ(StartPmMsgBox("Close the session?")->Wait(), MBID_YES);
  // The box left alone before is answered when it gets the focus again.
  EXPECT_EQ(waiting.Ask("away"), "ok");
  waiting.process().WriteLine("back");
  EXPECT_EQ(waiting.Result(), MBID_YES);
}

// A PM program with the hooks loaded and nothing to do is not woken at all:
// each of its threads waits for an event, none with a time-out. The death of
// the host is such an event, and wakes it at once.
TEST(HookHostTest, AnIdleProcessWithTheHooksSleepsUntilTheHostDies) {
  using namespace std::chrono_literals;
  HookHostRun run(kCloseYes);
  ASSERT_EQ(run.Start(), NO_ERROR);
  BoxProbe idle("No profile has this text");
  EXPECT_EQ(idle.Ask("state"), kUntouchedYesNo);  // the hooks are loaded, and watched
  ASSERT_TRUE(WaitUntilIdle(idle.process().pid())) << ThreadWaits(idle.process().pid());
  const long before = ContextSwitches(idle.process().pid());
  run.host().Kill(SIGKILL);
  EXPECT_EQ(run.host().Wait(), -SIGKILL);
  long after = before;
  for (auto end = std::chrono::steady_clock::now() + 5s; after == before && std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(1ms))
    after = ContextSwitches(idle.process().pid());
  EXPECT_GT(after, before) << "the watcher saw the host die";
}

TEST(HookHostTest, KilledOwnerOfTheUpdateMutexDoesNotStopTheAnswers) {
  HookHostRun run(kCloseYes);
  ASSERT_EQ(run.Start(), NO_ERROR);
  ChildProcess holder({BinPath("prflist_child")});
  holder.WriteLine("hold");
  ASSERT_EQ(holder.ReadLine(), "0");
  holder.Kill(SIGKILL);
  holder.Wait();
  // The first look-up inherits the mutex from the dead owner; every later one
  // must still get it.
  EXPECT_EQ(StartPmMsgBox("Close the session?")->Wait(), MBID_YES);
  EXPECT_EQ(StartPmMsgBox("Close the session?")->Wait(), MBID_YES);
}

}  // namespace
