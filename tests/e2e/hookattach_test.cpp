// The hook library's attach and detach: one host attached at a time, and a
// detached library whose hooks are still installed leaves boxes alone.
#include <gtest/gtest.h>

#include "actionprflist.h"
#include "eventsem.h"
#include "hookhost_run.h"
#include "mltrxdll.h"
#include "moltrax_names.h"
#include "test_env.h"

namespace {

const std::vector<ProfileSpec> kCloseYes = {{"Close the session?", MBID_YES}};

// The hook library loaded into this process, which plays the hook host: its
// entry points, a message queue for the hooks, and the hooks installed on
// request. Everything is released, and the library detached, however the
// test leaves.
class HookLibraryHere {
 public:
  HookLibraryHere() {
    rc_ = DosLoadModule(nullptr, 0, Os2Path(BinPath("MLTRXDLL.DLL")).c_str(), &hmod_);
    for (ULONG ordinal : {ORD_INITHOOKDLL, ORD_TERMHOOKDLL, ORD_SENDMSGHOOK, ORD_INPUTHOOK})
      if (rc_ == NO_ERROR) rc_ = DosQueryProcAddr(hmod_, ordinal, nullptr, &procs_[ordinal - 1]);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
  }
  ~HookLibraryHere() {
    if (rc_ == NO_ERROR) Term();
    ReleaseHooks();
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    if (hmod_) DosFreeModule(hmod_);
  }
  HookLibraryHere(const HookLibraryHere&) = delete;
  HookLibraryHere& operator=(const HookLibraryHere&) = delete;

  APIRET rc() const { return rc_; }
  ULONG Init() { return reinterpret_cast<PFNINITHOOKDLL>(procs_[0])(); }
  ULONG Term() { return reinterpret_cast<PFNTERMHOOKDLL>(procs_[1])(); }
  bool InstallHooks() {
    fInstalled_ = WinSetHook(hab_, NULLHANDLE, HK_SENDMSG, procs_[2], hmod_);
    if (fInstalled_ && !WinSetHook(hab_, NULLHANDLE, HK_INPUT, procs_[3], hmod_)) ReleaseHooks();
    return fInstalled_;
  }
  void ReleaseHooks() {
    if (!fInstalled_) return;
    WinReleaseHook(hab_, NULLHANDLE, HK_INPUT, procs_[3], hmod_);
    WinReleaseHook(hab_, NULLHANDLE, HK_SENDMSG, procs_[2], hmod_);
    fInstalled_ = false;
  }

 private:
  APIRET rc_;
  HMODULE hmod_ = NULLHANDLE;
  PFN procs_[4] = {};
  HAB hab_;
  HMQ hmq_;
  bool fInstalled_ = false;
};

// This process's access to the published list, given up however the test leaves.
struct PublishedList {
  explicit PublishedList(const ProfileList& list) : rc(PublishActionPrfList(list.get(), &pShared, TRUE)) {}
  ~PublishedList() {
    if (pShared) DosFreeMem(pShared);
  }
  PActionPrfList pShared = nullptr;
  APIRET rc;
};

bool UpdateMutexExists() {
  HMTX hmtx = NULLHANDLE;
  if (DosOpenMutexSem(SEM_UPDATE, &hmtx) != NO_ERROR) return false;
  DosCloseMutexSem(hmtx);
  return true;
}

// A second host finds the update mutex made by the first: its attach fails,
// and its clean-up, which detaches the library, leaves the first attached.
TEST(HookAttachTest, ASecondHostIsRefusedAndTheRunningOneGoesOnAnswering) {
  HookHostRun first(kCloseYes);
  ASSERT_EQ(first.Start(), NO_ERROR);
  // The running host keeps STARTUP open: the second one finds it.
  EventSem startup;
  ASSERT_EQ(startup.Open(SEM_STARTUP), NO_ERROR);
  ULONG ulPostsBefore = 0, ulPosts = 0;
  ASSERT_EQ(DosQueryEventSem(startup.get(), &ulPostsBefore), NO_ERROR);
  ChildProcess second({BinPath("MLTRXHK.BIN")});
  EXPECT_EQ(second.Wait(), ERROR_DUPLICATE_NAME & 0xFF) << "the low 8 bits the process can carry";
  EXPECT_EQ(DosQueryEventSem(startup.get(), &ulPosts), NO_ERROR);
  EXPECT_EQ(ulPosts, ulPostsBefore) << "the second host never reports";
  EXPECT_EQ(CountRecordLines("DosBeep 800 100"), 1);

  EXPECT_TRUE(TerminateExists());
  EXPECT_TRUE(UpdateMutexExists());
  EXPECT_EQ(StartPmMsgBox("Close the session?")->Wait(), MBID_YES);
}

// Detaching comes before the hooks are released: from then on the
// recognition hook, still called, does nothing, while the input hook still
// takes its private message.
TEST(HookAttachTest, ADetachedLibraryLeavesBoxesAloneWhileItsHooksAreInstalled) {
  ProfileList profiles(kCloseYes);
  PublishedList published(profiles);
  ASSERT_EQ(published.rc, NO_ERROR);
  HookLibraryHere library;
  ASSERT_EQ(library.rc(), NO_ERROR);
  ASSERT_EQ(library.Init(), NO_ERROR);
  EXPECT_EQ(library.Init(), NO_ERROR) << "attached already: nothing is made twice";
  ASSERT_TRUE(library.InstallHooks());
  EXPECT_EQ(StartPmMsgBox("Close the session?")->Wait(), MBID_YES);

  // The block and the mutex outlive the detach, held by others: only the
  // library's state can keep the recognition hook from acting.
  ChildProcess other({BinPath("prflist_child")});
  other.WriteLine("openmutex");
  ASSERT_EQ(other.ReadLine(), "0");
  EXPECT_EQ(library.Term(), NO_ERROR);
  ASSERT_TRUE(UpdateMutexExists());
  BoxProbe probe("Close the session?");
  EXPECT_EQ(probe.Ask("state"), kUntouchedYesNo);
  EXPECT_EQ(probe.Ask("post FEDC FEDC"), "consumed");
  library.ReleaseHooks();
  EXPECT_EQ(probe.Ask("post FEDC FEDC"), "received");
  EXPECT_EQ(probe.Ask("click 7"), "ok");
  EXPECT_EQ(probe.Result(), MBID_NO);
}

}  // namespace
