// Load, unload and status against the named objects alone: this test
// process plays the running host by holding its semaphores.
#include "hookhostcontrol.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "actionprflist.h"
#include "child_process.h"
#include "eventsem.h"
#include "moltrax_names.h"
#include "os2.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace {

using namespace std::chrono_literals;

class HookHostControl : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(ResetActionPrfList(&data_.pActionPrfList, 1), NO_ERROR); }
  void TearDown() override { DosFreeMem(data_.pActionPrfList); }

  ProfileData data_{};
};

// The waits the command line and the Session page use.
TEST(HookHostTimes, ALoadWaitsAMinuteForTheHostsReport) {
  EXPECT_EQ(kHostStartupTimeout, 60000u);
  EXPECT_EQ(kHostEndTimeout, 30000u);
}

TEST_F(HookHostControl, LoadNeedsARecordWithAList) {
  EXPECT_EQ(LoadHookHost(nullptr), ERROR_INVALID_PARAMETER);
  ProfileData noList{};
  EXPECT_EQ(LoadHookHost(&noList), ERROR_INVALID_PARAMETER);
}

// A running host is left alone: no second host, the shared list untouched.
TEST_F(HookHostControl, LoadWhileAHostRunsChangesNothing) {
  EventSem terminate;
  ASSERT_EQ(terminate.Create(SEM_TERMINATE), NO_ERROR);
  EXPECT_EQ(QueryHookHost(), NO_ERROR);
  EXPECT_EQ(LoadHookHost(&data_), ERROR_ACCESS_DENIED);
  PVOID pv = nullptr;
  EXPECT_EQ(DosGetNamedSharedMem(&pv, SHAREMEM_ACTIONPRFLIST, PAG_READ), ERROR_FILE_NOT_FOUND);
}

// Two loads at once: the second cannot create STARTUP while the first holds it.
TEST_F(HookHostControl, LoadWhileAnotherLoadsFailsWithTheDuplicateName) {
  EventSem startup;
  ASSERT_EQ(startup.Create(SEM_STARTUP), NO_ERROR);
  EXPECT_EQ(LoadHookHost(&data_), ERROR_DUPLICATE_NAME);
}

TEST_F(HookHostControl, WithoutAHostStatusAndUnloadSaySo) {
  EXPECT_EQ(QueryHookHost(), ERROR_SEM_NOT_FOUND);
  EXPECT_EQ(UnloadHookHost(), ERROR_ACCESS_DENIED);
}

// The unload waits as long as the host exists; a second unload meanwhile
// finds the end signal given already.
TEST_F(HookHostControl, UnloadWaitsForTheHostToGoAndASecondOneCannotSignal) {
  auto terminate = std::make_unique<EventSem>();
  ASSERT_EQ(terminate->Create(SEM_TERMINATE), NO_ERROR);
  auto first = std::async(std::launch::async, UnloadHookHost);
  ULONG ulPosts = 0;
  while (DosQueryEventSem(terminate->get(), &ulPosts) == NO_ERROR && ulPosts == 0) DosSleep(10);
  EXPECT_EQ(UnloadHookHost(), 1u);
  EXPECT_EQ(first.wait_for(300ms), std::future_status::timeout) << "the host still exists";
  terminate.reset();  // the host ends
  ASSERT_EQ(first.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(first.get(), NO_ERROR);
}

// A host that unload's post does not end is given up after the wait: the
// host could not be told to end. A host that a load starts meanwhile (a new
// TERMINATE that nobody posted) is not the one told to end, and not waited
// for.
TEST_F(HookHostControl, UnloadEndsWhenItsHostIsGoneOrReplacedOrAfterItsWait) {
  {
    EventSem stubborn;
    ASSERT_EQ(stubborn.Create(SEM_TERMINATE), NO_ERROR);
    EXPECT_EQ(UnloadHookHostWithin(300), 1u);
  }
  auto old = std::make_unique<EventSem>();
  ASSERT_EQ(old->Create(SEM_TERMINATE), NO_ERROR);
  auto unload = std::async(std::launch::async, [] { return UnloadHookHostWithin(60000); });
  ULONG ulPosts = 0;
  while (DosQueryEventSem(old->get(), &ulPosts) == NO_ERROR && ulPosts == 0) DosSleep(10);
  old.reset();  // the old host ends ...
  EventSem replacement;  // ... and another load's host starts at once
  ASSERT_EQ(replacement.Create(SEM_TERMINATE), NO_ERROR);
  ASSERT_EQ(unload.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(unload.get(), NO_ERROR);
  EXPECT_EQ(QueryHookHost(), NO_ERROR) << "the new host is left alone";
}

// A program directory whose hook host is the program given; hosts left
// running are ended with the test.
class HostProgram {
 public:
  HostProgram(ProfileData& data, const std::string& host) {
    for (const char* file : {"MLTRXDLL.DLL", "libos2base.so", "libos2pm.so"})
      std::filesystem::copy_file(BinPath(file), program_ / file);
    std::filesystem::copy_file(host, program_ / "MLTRXHK.BIN");
    Os2Path(program_.path()).copy(data.szCallDir, sizeof data.szCallDir - 1);
  }
  ~HostProgram() {
    for (pid_t pid : ProcessesOf(host())) kill(pid, SIGKILL);
  }
  std::string host() const { return program_ / "MLTRXHK.BIN"; }

 private:
  ScratchDir program_;
};

// A host that fails before it reports (here it is refused the update
// mutex's name, which another process holds, and ends) ends the load as soon
// as it is gone, as a host that cannot be started; the load then leaves
// nothing behind: no host, no STARTUP, no shared block.
TEST_F(HookHostControl, AHostThatEndsWithoutAReportEndsTheLoadAtOnce) {
  HostProgram program(data_, BinPath("MLTRXHK.BIN"));
  ChildProcess holder({BinPath("prflist_child")});
  holder.WriteLine("createmutex");
  ASSERT_EQ(holder.ReadLine(), "0");

  const std::string before = ReadFileText(TestRecordPath());
  EXPECT_EQ(LoadHookHostWithin(&data_, 600000), ERROR_EXE_MARKED_INVALID);
  EXPECT_EQ(ReadFileText(TestRecordPath()).substr(before.size()), "DosBeep 800 100\n") << "the host's failure";
  EXPECT_TRUE(ProcessesOf(program.host()).empty());
  EXPECT_EQ(QueryHookHost(), ERROR_SEM_NOT_FOUND);
  HEV hev = NULLHANDLE;
  EXPECT_EQ(DosOpenEventSem(SEM_STARTUP, &hev), ERROR_SEM_NOT_FOUND);
  PVOID pv = nullptr;
  EXPECT_EQ(DosGetNamedSharedMem(&pv, SHAREMEM_ACTIONPRFLIST, PAG_READ), ERROR_FILE_NOT_FOUND);
}

// A host that runs on without a report is noticed through the time-out.
TEST_F(HookHostControl, AHostThatNeverReportsEndsTheLoadWithTheTimeOut) {
  ScratchDir scripts;
  const std::string silent = scripts / "silent";
  std::ofstream(silent) << "#!/bin/sh\nexec sleep 5\n";  // runs past the wait, ends by itself
  std::filesystem::permissions(silent, std::filesystem::perms::owner_all);
  HostProgram program(data_, silent);
  EXPECT_EQ(LoadHookHostWithin(&data_, 500), ERROR_TIMEOUT);
  HEV hev = NULLHANDLE;
  EXPECT_EQ(DosOpenEventSem(SEM_STARTUP, &hev), ERROR_SEM_NOT_FOUND);
}

}  // namespace
