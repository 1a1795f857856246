// Event and mutex semaphores, named (shared by every process of the user)
// or private to the process.
//
// An event is a word in the object's shared page that waiters sleep on with
// a futex; a mutex is a robust, process-shared, recursive pthread mutex, so
// that a request finding its owner dead gets ERROR_SEM_OWNER_DIED and the
// mutex, as on OS/2.
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>
#include <new>
#include <unordered_map>

#include "namespace.h"
#include "os2/dos.h"

namespace os2 {
namespace {

// Exported calls validate their arguments, then go through one process-wide SemaphoreTable that
// turns a handle into a shared ObjectHold, whose kind area contains the semaphore state. The
// table's lock covers the handle and name maps only, while posting, waiting and locking work
// directly on the shared state after Get has returned. A blocked wait therefore doesn't hold up
// other semaphore calls. Create runs an init function on the kind area before another process can
// open the object, and every successful create or open needs a matching close before the table
// gives up its hold.
constexpr std::string_view kSemPrefix = "\\SEM32\\";
constexpr ULONG kMaxPostCount = 65535;

// posted is the futex word, 0 or 1, and so must stay 32 bits wide. postCount is separate because
// posts keep counting while the event is already posted.
struct EventState {
  std::atomic<std::uint32_t> posted;
  std::atomic<std::uint32_t> postCount;
};

struct MutexState {
  pthread_mutex_t mutex;
  // Owner and nesting, kept beside the mutex and changed only by its owner,
  // so that a close by the owner and a release by another thread are told.
  std::atomic<pid_t> ownerTid;
  // Not atomic: it is read and written only by the thread that has the mutex locked.
  std::uint32_t requests;
};

// The state is built in place in the header page, so a larger one would run into the object's
// data.
static_assert(sizeof(EventState) <= kKindAreaSize && sizeof(MutexState) <= kKindAreaSize);

EventState& EventOf(const ObjectHold& hold) { return *static_cast<EventState*>(hold.kindArea()); }
MutexState& MutexOf(const ObjectHold& hold) { return *static_cast<MutexState*>(hold.kindArea()); }

void InitEventReset(void* area) { new (area) EventState{}; }
void InitEventPosted(void* area) {
  auto* state = new (area) EventState{};
  state->posted = 1;
}

void InitMutex(void* area) {
  auto* state = new (area) MutexState{};
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&state->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

// The calling thread's id, asked of the kernel once per thread rather than at
// every request, release and close of a mutex (the C library does not keep
// it). The child of a fork is a new thread that inherits the forking
// thread's copy, so the child forgets it.
thread_local pid_t t_tid = 0;

// Only the forking thread exists in the child, so clearing this one thread's copy is enough.
void ForgetTidInChild() { t_tid = 0; }

pid_t CurrentTid() {
  if (t_tid == 0) {
    static std::once_flag registered;
    // The handler is registered before the first id is cached, so no fork can pass on a cached id
    // unnoticed.
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, ForgetTidInChild); });
    t_tid = gettid();
  }
  return t_tid;
}

// Call only with the mutex locked. Nested requests by one thread count 1, 2, 3. If the owner died
// at 3, the new owner starts again at 1, because the dead thread's nesting isn't its own to
// release.
void TakeOwnership(MutexState& state, bool ownerDied) {
  state.ownerTid = CurrentTid();
  state.requests = ownerDied ? 1 : state.requests + 1;
}

// The lock is taken by the creating thread during init, so no other process can get the mutex
// first. The zeroed count becomes 1, and one release frees it.
void InitMutexOwned(void* area) {
  InitMutex(area);
  auto* state = static_cast<MutexState*>(area);
  pthread_mutex_lock(&state->mutex);
  TakeOwnership(*state, false);
}

// The semaphores this process has open. Opening an open semaphore again
// gives the same handle and counts the opens, as OS/2 does.
class SemaphoreTable {
 public:
  APIRET Create(PCSZ pszName, ObjectKind kind, ObjectHold::InitFn init, PULONG phandle) {
    std::shared_ptr<ObjectHold> hold;
    // Held across the lookup, the creation and the insert, so two threads can't both register the
    // same name.
    std::lock_guard guard(mutex_);
    APIRET rc;
    if (!pszName) {
      rc = ObjectHold::CreateUnnamed(kind, 0, init, hold);
    } else {
      std::string name = CanonicalObjectName(pszName, kSemPrefix);
      if (name.empty()) return ERROR_INVALID_NAME;
      if (byName_.count(name)) return ERROR_DUPLICATE_NAME;
      rc = ObjectHold::Create(name, kind, 0, init, hold);
      // The name is held by another process here; the caller gets the same error as for a
      // duplicate within this process.
      if (rc == ERROR_ALREADY_EXISTS) rc = ERROR_DUPLICATE_NAME;
    }
    if (rc != NO_ERROR) return rc;
    *phandle = Insert(std::move(hold));
    return NO_ERROR;
  }

  APIRET Open(PCSZ pszName, ObjectKind kind, PULONG phandle) {
    std::lock_guard guard(mutex_);
    // Without a name, *phandle is input: the handle to reopen, which stays unchanged.
    if (!pszName) {  // reopen by handle
      auto it = byHandle_.find(*phandle);
      if (it == byHandle_.end() || it->second.hold->kind() != kind) return ERROR_INVALID_HANDLE;
      ++it->second.opens;
      return NO_ERROR;
    }
    std::string name = CanonicalObjectName(pszName, kSemPrefix);
    if (name.empty()) return ERROR_INVALID_NAME;
    if (auto known = byName_.find(name); known != byName_.end()) {
      Entry& entry = byHandle_.at(known->second);
      // Events and mutexes share one set of names, so a known name may belong to the other kind.
      if (entry.hold->kind() != kind) return ERROR_INVALID_HANDLE;
      ++entry.opens;
      *phandle = known->second;
      return NO_ERROR;
    }
    std::shared_ptr<ObjectHold> hold;
    APIRET rc = ObjectHold::Open(name, kind, hold);
    if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SEM_NOT_FOUND;
    if (rc != NO_ERROR) return rc;
    *phandle = Insert(std::move(hold));
    return NO_ERROR;
  }

  // The returned reference keeps the object mapped during a call, even if another thread closes
  // the handle meanwhile.
  std::shared_ptr<ObjectHold> Get(ULONG handle, ObjectKind kind) {
    std::lock_guard guard(mutex_);
    auto it = byHandle_.find(handle);
    if (it == byHandle_.end() || it->second.hold->kind() != kind) return nullptr;
    return it->second.hold;
  }

  // The hold is given back by the caller, outside the table's lock.
  APIRET Close(ULONG handle, ObjectKind kind, std::shared_ptr<ObjectHold>& released) {
    std::lock_guard guard(mutex_);
    auto it = byHandle_.find(handle);
    if (it == byHandle_.end() || it->second.hold->kind() != kind) return ERROR_INVALID_HANDLE;
    // Checked before the open count is touched, so a refused close changes nothing. An unowned
    // mutex has ownerTid 0, which matches no thread.
    if (kind == ObjectKind::MutexSem && MutexOf(*it->second.hold).ownerTid == CurrentTid())
      return ERROR_SEM_BUSY;
    if (--it->second.opens > 0) return NO_ERROR;
    released = std::move(it->second.hold);
    // The name is read through released, since the entry's own pointer has just been moved from.
    if (!released->name().empty()) byName_.erase(released->name());
    byHandle_.erase(it);
    return NO_ERROR;
  }

 private:
  struct Entry {
    std::shared_ptr<ObjectHold> hold;
    ULONG opens;
  };

  ULONG Insert(std::shared_ptr<ObjectHold> hold) {
    // Handles count upwards and closed ones are not put back, so a stale handle is refused rather
    // than reaching a newer semaphore.
    ULONG handle = nextHandle_++;
    // The name must be recorded before the next line moves hold away.
    if (!hold->name().empty()) byName_[hold->name()] = handle;
    byHandle_[handle] = Entry{std::move(hold), 1};
    return handle;
  }

  std::mutex mutex_;
  std::unordered_map<ULONG, Entry> byHandle_;
  std::unordered_map<std::string, ULONG> byName_;
  ULONG nextHandle_ = 0x00010001;
};

SemaphoreTable& Semaphores() {
  static SemaphoreTable* table = new SemaphoreTable;  // lives until the process ends
  return *table;
}

APIRET CloseSemaphore(ULONG handle, ObjectKind kind) {
  // Destroyed on return, after Close has dropped the table's lock; the object itself goes when its
  // last reference does.
  std::shared_ptr<ObjectHold> released;
  return Semaphores().Close(handle, kind, released);
}

// The kernel sleeps only if word still equals expected, so a post between the caller's check and
// this call isn't missed. The private futex flag is left out because waiters may be in other
// processes. The timeout is relative.
long FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, const timespec* timeout) {
  return syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT, expected, timeout, nullptr, 0);
}

void FutexWakeAll(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
}

// Expects a value that isn't negative: 1500 ms gives 1 s and 500000000 ns.
timespec ToTimespec(std::chrono::nanoseconds ns) {
  return timespec{static_cast<time_t>(ns.count() / 1000000000), static_cast<long>(ns.count() % 1000000000)};
}

}  // namespace
}  // namespace os2

using namespace os2;

extern "C" {

APIRET APIENTRY DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL32 fState) {
  // DC_SEM_SHARED is accepted but not passed on; whether a name is given decides if the object is
  // shared.
  if (!phev || (flAttr & ~ULONG{DC_SEM_SHARED})) return ERROR_INVALID_PARAMETER;
  return Semaphores().Create(pszName, ObjectKind::EventSem, fState ? InitEventPosted : InitEventReset, phev);
}

APIRET APIENTRY DosOpenEventSem(PCSZ pszName, PHEV phev) {
  if (!phev) return ERROR_INVALID_PARAMETER;
  return Semaphores().Open(pszName, ObjectKind::EventSem, phev);
}

APIRET APIENTRY DosCloseEventSem(HEV hev) { return CloseSemaphore(hev, ObjectKind::EventSem); }

APIRET APIENTRY DosPostEventSem(HEV hev) {
  auto hold = Semaphores().Get(hev, ObjectKind::EventSem);
  if (!hold) return ERROR_INVALID_HANDLE;
  EventState& event = EventOf(*hold);
  if (event.postCount >= kMaxPostCount) return ERROR_TOO_MANY_POSTS;
  ++event.postCount;
  // Only the change from 0 to 1 wakes waiters. Two posts after a reset return NO_ERROR, then
  // ERROR_ALREADY_POSTED, and both are counted.
  if (event.posted.exchange(1) != 0) return ERROR_ALREADY_POSTED;
  FutexWakeAll(event.posted);
  return NO_ERROR;
}

APIRET APIENTRY DosResetEventSem(HEV hev, PULONG pulPostCt) {
  if (!pulPostCt) return ERROR_INVALID_PARAMETER;
  auto hold = Semaphores().Get(hev, ObjectKind::EventSem);
  if (!hold) return ERROR_INVALID_HANDLE;
  EventState& event = EventOf(*hold);
  bool wasPosted = event.posted.exchange(0) != 0;
  *pulPostCt = event.postCount.exchange(0);
  // The count is handed out and cleared in either case, even with ERROR_ALREADY_RESET.
  return wasPosted ? NO_ERROR : ERROR_ALREADY_RESET;
}

APIRET APIENTRY DosQueryEventSem(HEV hev, PULONG pulPostCt) {
  if (!pulPostCt) return ERROR_INVALID_PARAMETER;
  auto hold = Semaphores().Get(hev, ObjectKind::EventSem);
  if (!hold) return ERROR_INVALID_HANDLE;
  *pulPostCt = EventOf(*hold).postCount;
  return NO_ERROR;
}

APIRET APIENTRY DosWaitEventSem(HEV hev, ULONG ulTimeout) {
  auto hold = Semaphores().Get(hev, ObjectKind::EventSem);
  if (!hold) return ERROR_INVALID_HANDLE;
  EventState& event = EventOf(*hold);
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(ulTimeout);
  // The futex result is ignored: a signal, a changed word or a timeout all lead back to this test.
  // With a timeout of 0, a posted event succeeds and a reset one times out without sleeping.
  while (event.posted == 0) {
    if (ulTimeout == SEM_INDEFINITE_WAIT) {
      FutexWait(event.posted, 0, nullptr);
      continue;
    }
    // Recomputed on each round, so early wake-ups don't lengthen the total wait.
    auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return ERROR_TIMEOUT;
    timespec timeout = ToTimespec(left);
    FutexWait(event.posted, 0, &timeout);
  }
  return NO_ERROR;
}

APIRET APIENTRY DosCreateMutexSem(PCSZ pszName, PHMTX phmtx, ULONG flAttr, BOOL32 fState) {
  if (!phmtx || (flAttr & ~ULONG{DC_SEM_SHARED})) return ERROR_INVALID_PARAMETER;
  return Semaphores().Create(pszName, ObjectKind::MutexSem, fState ? InitMutexOwned : InitMutex, phmtx);
}

APIRET APIENTRY DosOpenMutexSem(PCSZ pszName, PHMTX phmtx) {
  if (!phmtx) return ERROR_INVALID_PARAMETER;
  return Semaphores().Open(pszName, ObjectKind::MutexSem, phmtx);
}

APIRET APIENTRY DosCloseMutexSem(HMTX hmtx) { return CloseSemaphore(hmtx, ObjectKind::MutexSem); }

APIRET APIENTRY DosRequestMutexSem(HMTX hmtx, ULONG ulTimeout) {
  auto hold = Semaphores().Get(hmtx, ObjectKind::MutexSem);
  if (!hold) return ERROR_INVALID_HANDLE;
  MutexState& state = MutexOf(*hold);
  int rc;
  if (ulTimeout == SEM_INDEFINITE_WAIT) {
    rc = pthread_mutex_lock(&state.mutex);
  } else if (ulTimeout == SEM_IMMEDIATE_RETURN) {
    rc = pthread_mutex_trylock(&state.mutex);
  } else {
    timespec now;
    // pthread_mutex_clocklock takes an absolute time, so the clock read here must be the one named
    // in that call. At 10.8 s, a timeout of 500 ms gives 11.3 s.
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto deadline = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) +
                    std::chrono::milliseconds(ulTimeout);
    timespec abs = ToTimespec(deadline);
    rc = pthread_mutex_clocklock(&state.mutex, CLOCK_MONOTONIC, &abs);
  }
  switch (rc) {
    case 0:
      TakeOwnership(state, false);
      return NO_ERROR;
    case EOWNERDEAD:
      // Must come before the unlock; otherwise the robust mutex becomes unusable for everyone.
      pthread_mutex_consistent(&state.mutex);
      TakeOwnership(state, true);
      return ERROR_SEM_OWNER_DIED;
    case EBUSY:
    case ETIMEDOUT:
      return ERROR_TIMEOUT;
    // The recursive lock count has reached its limit; the mutex keeps its earlier nesting.
    case EAGAIN:
      return ERROR_TOO_MANY_SEM_REQUESTS;
    default:
      return ERROR_INVALID_HANDLE;
  }
}

APIRET APIENTRY DosReleaseMutexSem(HMTX hmtx) {
  auto hold = Semaphores().Get(hmtx, ObjectKind::MutexSem);
  if (!hold) return ERROR_INVALID_HANDLE;
  MutexState& state = MutexOf(*hold);
  if (state.ownerTid != CurrentTid()) return ERROR_NOT_OWNER;
  // Cleared while the mutex is still locked. After the unlock, this store could wipe out the id of
  // the next owner.
  if (--state.requests == 0) state.ownerTid = 0;
  return pthread_mutex_unlock(&state.mutex) == 0 ? NO_ERROR : ERROR_NOT_OWNER;
}

}  // extern "C"
