/*
 * Tests event and mutex semaphores between threads and between processes, and the private
 * directory that their names live in. The test calls the Dos functions itself and lets an
 * OtherProcess do the same on command; the child answers with the return code in decimal, so "640"
 * there is ERROR_TIMEOUT here. The tests share two names, so a semaphore left open by one would
 * make the next creation fail as a duplicate. Where one side must already be blocked or dead, the
 * test waits for that state instead of sleeping for a guessed time.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "named_objects.h"
#include "scratch_dir.h"
#include "thread_waits.h"

namespace {

constexpr const char* kEvent = "\\SEM32\\TEST\\EVENT";
constexpr const char* kMutex = "\\SEM32\\TEST\\MUTEX";

// Joins the parts with single spaces, as in "wait-event \SEM32\TEST\EVENT 20000"; an empty rest
// adds no space at the end.
std::string Cmd(const std::string& verb, const char* name, const std::string& rest = {}) {
  return verb + " " + name + (rest.empty() ? "" : " " + rest);
}

TEST(EventSem, PostResetAndTheirErrors) {
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(kEvent, &hev, 0, FALSE), 0u);
  ULONG count = 99;
  EXPECT_EQ(DosResetEventSem(hev, &count), ULONG{ERROR_ALREADY_RESET});
  EXPECT_EQ(DosWaitEventSem(hev, SEM_IMMEDIATE_RETURN), ULONG{ERROR_TIMEOUT});
  EXPECT_EQ(DosPostEventSem(hev), 0u);
  EXPECT_EQ(DosPostEventSem(hev), ULONG{ERROR_ALREADY_POSTED});
  EXPECT_EQ(DosWaitEventSem(hev, SEM_INDEFINITE_WAIT), 0u);
  EXPECT_EQ(DosResetEventSem(hev, &count), 0u);
  // Both posts are counted, also the one answered with ERROR_ALREADY_POSTED, and the wait in
  // between neither resets the event nor changes the count.
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(DosCloseEventSem(hev), 0u);
  EXPECT_EQ(DosPostEventSem(hev), ULONG{ERROR_INVALID_HANDLE});
}

TEST(EventSem, PostInOneProcessWakesAWaiterInAnother) {
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(kEvent, &hev, 0, FALSE), 0u);
  OtherProcess other;
  ASSERT_EQ(other.Do(Cmd("open-event", kEvent)), "0");
  // Sent without reading the answer, since Do() would block here until the post that this same
  // thread still has to make.
  other.Send(Cmd("wait-event", kEvent, "20000"));
  // Makes sure that the post meets a sleeping waiter; posted earlier, the event would let the wait
  // return at once and no wake-up would be tested.
  ASSERT_TRUE(WaitUntilAsleepIn(other.process().pid(), SYS_futex)) << ThreadWaits(other.process().pid());
  EXPECT_FALSE(other.process().ReadLine(std::chrono::milliseconds(0))) << "the waiter must block";
  ASSERT_EQ(DosPostEventSem(hev), 0u);
  EXPECT_EQ(other.Answer(), "0");
  DosCloseEventSem(hev);
}

TEST(EventSem, WaitTimesOut) {
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(kEvent, &hev, 0, FALSE), 0u);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DosWaitEventSem(hev, 300), ULONG{ERROR_TIMEOUT});
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  DosCloseEventSem(hev);
}

TEST(NamedSem, CreateOpenAndNameErrors) {
  HEV hev = 0, second = 0;
  HMTX hmtx = 0;
  ASSERT_EQ(DosCreateEventSem(kEvent, &hev, 0, FALSE), 0u);
  OtherProcess other;
  // The answers are OS/2 error codes: 285 is a duplicate name, here in another case, 187 a
  // semaphore not found, and 6 an invalid handle, given when an event is opened as a mutex.
  EXPECT_EQ(other.Do(Cmd("create-event", "\\sem32\\test\\event")), "285");
  EXPECT_EQ(other.Do(Cmd("create-mutex", kEvent)), "285") << "events and mutexes share one name space";
  EXPECT_EQ(other.Do(Cmd("open-event", "\\SEM32\\TEST\\NONE")), "187");
  EXPECT_EQ(other.Do(Cmd("open-mutex", kEvent)), "6");
  EXPECT_EQ(DosCreateEventSem(kEvent, &second, 0, FALSE), ULONG{ERROR_DUPLICATE_NAME});
  // Opening an open semaphore again gives the same handle; each open is closed.
  ASSERT_EQ(DosOpenEventSem(kEvent, &second), 0u);
  // One handle now stands for two opens, which is why it survives the first close below and needs
  // a second.
  EXPECT_EQ(second, hev);
  EXPECT_EQ(DosCloseEventSem(hev), 0u);
  EXPECT_EQ(DosPostEventSem(hev), 0u) << "one open is left";
  EXPECT_EQ(DosCloseEventSem(hev), 0u);
  EXPECT_EQ(DosCreateEventSem("\\SHAREMEM\\X", &hev, 0, FALSE), ULONG{ERROR_INVALID_NAME});
  EXPECT_EQ(DosCreateMutexSem("NOPREFIX", &hmtx, 0, FALSE), ULONG{ERROR_INVALID_NAME});
}

TEST(NamedSem, VanishesWithTheLastHolderClosedOrKilled) {
  OtherProcess other;
  ASSERT_EQ(other.Do(Cmd("create-event", kEvent)), "0");
  HEV hev = 0;
  ASSERT_EQ(DosOpenEventSem(kEvent, &hev), 0u);
  ASSERT_EQ(other.Do(Cmd("close-event", kEvent)), "0");
  ASSERT_EQ(DosPostEventSem(hev), 0u) << "still held here";
  ASSERT_EQ(DosCloseEventSem(hev), 0u);
  EXPECT_EQ(DosOpenEventSem(kEvent, &hev), ULONG{ERROR_SEM_NOT_FOUND});

  ASSERT_EQ(other.Do(Cmd("create-mutex", kMutex)), "0");
  // SIGKILL leaves the process no chance to clean up, so the name has to become free without its
  // help.
  other.process().Kill(SIGKILL);
  // Waits until the process is really gone before looking for the name; a death by signal is
  // reported as the negative signal number.
  ASSERT_EQ(other.process().Wait(), -SIGKILL);
  HMTX hmtx = 0;
  EXPECT_EQ(DosOpenMutexSem(kMutex, &hmtx), ULONG{ERROR_SEM_NOT_FOUND});
  EXPECT_EQ(DosCreateMutexSem(kMutex, &hmtx, 0, FALSE), 0u) << "the name is free again";
  DosCloseMutexSem(hmtx);
}

TEST(MutexSem, OwnershipNestingAndErrors) {
  HMTX hmtx = 0;
  // Created owned, and requested once more below, so the mutex takes two releases before the other
  // process can get it.
  ASSERT_EQ(DosCreateMutexSem(kMutex, &hmtx, 0, TRUE), 0u);
  OtherProcess other;
  ASSERT_EQ(other.Do(Cmd("open-mutex", kMutex)), "0");
  EXPECT_EQ(other.Do(Cmd("request-mutex", kMutex, "0")), "640") << "created owned";
  EXPECT_EQ(other.Do(Cmd("release-mutex", kMutex)), "288");
  EXPECT_EQ(DosRequestMutexSem(hmtx, 0), 0u) << "the owner may request again";
  EXPECT_EQ(DosCloseMutexSem(hmtx), ULONG{ERROR_SEM_BUSY});
  EXPECT_EQ(DosReleaseMutexSem(hmtx), 0u);
  EXPECT_EQ(other.Do(Cmd("request-mutex", kMutex, "0")), "640") << "still owned once";
  EXPECT_EQ(DosReleaseMutexSem(hmtx), 0u);
  EXPECT_EQ(DosReleaseMutexSem(hmtx), ULONG{ERROR_NOT_OWNER});
  EXPECT_EQ(other.Do(Cmd("request-mutex", kMutex, "2000")), "0");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DosRequestMutexSem(hmtx, 300), ULONG{ERROR_TIMEOUT});
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  // Closing works now because the other process is the owner; the attempt above failed as busy
  // while this thread owned it.
  EXPECT_EQ(DosCloseMutexSem(hmtx), 0u);
}

TEST(MutexSem, RequestAfterTheOwnerDiedOwnsIt) {
  HMTX hmtx = 0;
  ASSERT_EQ(DosCreateMutexSem(kMutex, &hmtx, 0, FALSE), 0u);
  {
    OtherProcess owner;
    ASSERT_EQ(owner.Do(Cmd("open-mutex", kMutex)), "0");
    ASSERT_EQ(owner.Do(Cmd("request-mutex", kMutex, "0")), "0");
    owner.process().Kill(SIGKILL);
    ASSERT_EQ(owner.process().Wait(), -SIGKILL);
  }
  // The error tells that the owner died, but the request has still succeeded: the mutex is owned
  // here and must be released like any other.
  EXPECT_EQ(DosRequestMutexSem(hmtx, 2000), ULONG{ERROR_SEM_OWNER_DIED});
  OtherProcess third;
  ASSERT_EQ(third.Do(Cmd("open-mutex", kMutex)), "0");
  EXPECT_EQ(third.Do(Cmd("request-mutex", kMutex, "0")), "640") << "the parent owns it now";
  ASSERT_EQ(DosReleaseMutexSem(hmtx), 0u);
  EXPECT_EQ(third.Do(Cmd("request-mutex", kMutex, "2000")), "0");
  EXPECT_EQ(third.Do(Cmd("release-mutex", kMutex)), "0");
  DosCloseMutexSem(hmtx);
}

// A forked child is a thread of its own: what it owns is not its parent's,
// though the parent's thread had used the mutex before the fork.
TEST(MutexSem, AForkedChildOwnsItAsAThreadOfItsOwn) {
  HMTX hmtx = 0;
  ASSERT_EQ(DosCreateMutexSem(kMutex, &hmtx, 0, FALSE), 0u);
  // Uses the mutex before the fork, so that anything remembered about this thread's identity is
  // carried into the child.
  ASSERT_EQ(DosRequestMutexSem(hmtx, 0), 0u);
  ASSERT_EQ(DosReleaseMutexSem(hmtx), 0u);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit ends the child without running the rest of the tests or the exit handlers of the copied
  // process; its status tells whether the request succeeded.
  if (child == 0) _exit(DosRequestMutexSem(hmtx, 0) == NO_ERROR ? 0 : 1);  // ends owning it
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Had the child requested it under the parent's identity, the mutex would count as owned by this
  // thread and the close would return ERROR_SEM_BUSY.
  EXPECT_EQ(DosCloseMutexSem(hmtx), 0u) << "the dead child owns it, not this thread";
}

TEST(PrivateSem, UnnamedSemaphoresWorkAcrossThreads) {
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, FALSE), 0u);
  // Taken here, on the thread that will wait; inside the lambda it would be the poster's own id.
  const pid_t waiter = gettid();
  std::thread poster([hev, waiter] {
    // Posted once the waiter sleeps in DosWaitEventSem.
    WaitUntilAsleep(waiter, [] { return false; });
    DosPostEventSem(hev);
  });
  EXPECT_EQ(DosWaitEventSem(hev, 10000), 0u);
  // Joined before the close, so the handle stays valid for as long as the poster may use it.
  poster.join();
  EXPECT_EQ(DosCloseEventSem(hev), 0u);
}

// The namespace must be private to the user: a directory that others can
// enter, or a symbolic link, is refused rather than used.
TEST(Namespace, RefusesADirectoryThatIsNotPrivate) {
  ScratchDir dir;
  ASSERT_EQ(mkdir((dir / "open").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "private").c_str(), 0700), 0);
  // The link leads to a directory that is private itself, so being a link is the reason for the
  // refusal.
  ASSERT_EQ(symlink((dir / "private").c_str(), (dir / "link").c_str()), 0);
  for (const char* name : {"open", "link"}) {
    setenv("OS2_NAMESPACE", (dir / name).c_str(), 1);
    HEV hev = 0;
    EXPECT_EQ(DosCreateEventSem(kEvent, &hev, 0, FALSE), ULONG{ERROR_ACCESS_DENIED}) << name;
  }
  // Does not exist yet: creating the semaphore has to make the directory, open to its owner alone.
  setenv("OS2_NAMESPACE", (dir / "fresh").c_str(), 1);
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(kEvent, &hev, 0, FALSE), 0u);
  struct stat st;
  ASSERT_EQ(stat((dir / "fresh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  DosCloseEventSem(hev);
}

}  // namespace
