// Load, unload and status against the named objects alone: this test
// process plays the running host by holding its semaphores.
#include "hookhostcontrol.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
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

// A host that fails before it reports (here it is refused the update
// mutex's name, which another process holds, and ends) is noticed through the
// time-out alone; the load then leaves nothing behind: no host, no STARTUP,
// no shared block.
TEST_F(HookHostControl, AHostThatNeverReportsEndsTheLoadWithTheTimeOut) {
  ScratchDir program;
  for (const char* file : {"MLTRXHK.BIN", "MLTRXDLL.DLL", "libos2base.so", "libos2pm.so"})
    std::filesystem::copy_file(BinPath(file), program / file);
  Os2Path(program.path()).copy(data_.szCallDir, sizeof data_.szCallDir - 1);
  // A host that does not end by itself is ended with the test.
  struct EndHosts {
    ~EndHosts() {
      for (pid_t pid : ProcessesOf(path)) kill(pid, SIGKILL);
    }
    std::string path;
  } endHosts{program / "MLTRXHK.BIN"};
  ChildProcess holder({BinPath("prflist_child")});
  holder.WriteLine("createmutex");
  ASSERT_EQ(holder.ReadLine(), "0");

  const std::string before = ReadFileText(TestRecordPath());
  EXPECT_EQ(LoadHookHost(&data_), ERROR_TIMEOUT);
  EXPECT_EQ(ReadFileText(TestRecordPath()).substr(before.size()), "DosBeep 800 100\n") << "the host's failure";
  EXPECT_TRUE(ProcessesOf(program / "MLTRXHK.BIN").empty());
  EXPECT_EQ(QueryHookHost(), ERROR_SEM_NOT_FOUND);
  HEV hev = NULLHANDLE;
  EXPECT_EQ(DosOpenEventSem(SEM_STARTUP, &hev), ERROR_SEM_NOT_FOUND);
  PVOID pv = nullptr;
  EXPECT_EQ(DosGetNamedSharedMem(&pv, SHAREMEM_ACTIONPRFLIST, PAG_READ), ERROR_FILE_NOT_FOUND);
}

}  // namespace
