// Exception handlers, and the signals they receive.
//
// Every thread has a chain of registration records, newest first, linked
// through prev_structure. Signals are turned into XCPT_SIGNAL exceptions for
// the chain of the process's main thread. Handlers post window messages, so
// they never run in signal context: the signal handler only writes the signal
// number to a pipe, and a dispatcher thread of the platform calls the chain.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "os2.h"

namespace {

struct SignalKind {
  int signal;
  ULONG kind;
};

constexpr SignalKind kSignals[] = {
    {SIGINT, XCPT_SIGNAL_INTR},
    {SIGTERM, XCPT_SIGNAL_KILLPROC},
    {SIGHUP, XCPT_SIGNAL_KILLPROC},
};

struct Chains {
  std::mutex lock;
  std::condition_variable handlerDone;
  std::map<pid_t, PEXCEPTIONREGISTRATIONRECORD> newest;  // by thread id
  PEXCEPTIONREGISTRATIONRECORD running = nullptr;        // the handler being called for a signal
};

// Never destroyed: the dispatcher thread may use it until the process ends.
Chains& TheChains() {
  static Chains* chains = new Chains;
  return *chains;
}

int g_signalPipe[2] = {-1, -1};

// Handlers run on the dispatcher on behalf of the main thread, so there they
// set and unset records of the main thread's chain.
thread_local bool t_isDispatcher = false;

pid_t ChainOwner() { return t_isDispatcher ? getpid() : gettid(); }

extern "C" void WriteSignalToPipe(int signal) {
  int savedErrno = errno;
  unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] ssize_t written = write(g_signalPipe[1], &number, 1);
  errno = savedErrno;
}

// Marks a record as being called, so that its owner cannot unset it (and let
// it go out of scope) until the call returns.
class RunningHandler {
 public:
  RunningHandler(Chains& chains, PEXCEPTIONREGISTRATIONRECORD record) : chains_(chains) {
    chains_.running = record;
  }
  ~RunningHandler() {
    std::lock_guard guard(chains_.lock);
    chains_.running = nullptr;
    chains_.handlerDone.notify_all();
  }
  RunningHandler(const RunningHandler&) = delete;
  RunningHandler& operator=(const RunningHandler&) = delete;

 private:
  Chains& chains_;
};

bool InChain(PEXCEPTIONREGISTRATIONRECORD newest, PEXCEPTIONREGISTRATIONRECORD record) {
  for (PEXCEPTIONREGISTRATIONRECORD r = newest; r; r = r->prev_structure) {
    if (r == record) return true;
  }
  return false;
}

std::vector<PEXCEPTIONREGISTRATIONRECORD> MainChain(Chains& chains) {
  std::lock_guard guard(chains.lock);
  std::vector<PEXCEPTIONREGISTRATIONRECORD> records;
  auto it = chains.newest.find(getpid());
  for (PEXCEPTIONREGISTRATIONRECORD r = it == chains.newest.end() ? nullptr : it->second; r; r = r->prev_structure) {
    records.push_back(r);
  }
  return records;
}

// Calls the main thread's handlers, newest first, until one continues
// execution; records unset meanwhile are passed over.
bool Handled(ULONG kind) {
  Chains& chains = TheChains();
  for (PEXCEPTIONREGISTRATIONRECORD record : MainChain(chains)) {
    std::unique_lock guard(chains.lock);
    auto it = chains.newest.find(getpid());
    if (it == chains.newest.end() || !InChain(it->second, record)) continue;
    RunningHandler running(chains, record);
    guard.unlock();
    EXCEPTIONREPORTRECORD report{};
    report.ExceptionNum = XCPT_SIGNAL;
    report.cParameters = 1;
    report.ExceptionInfo[0] = kind;
    CONTEXTRECORD context{};
    if (record->ExceptionHandler(&report, record, &context, nullptr) == XCPT_CONTINUE_EXECUTION) return true;
  }
  return false;
}

// What the signal does when no handler takes it: the process ends by it.
void TakeDefaultAction(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

void Dispatch() {
  t_isDispatcher = true;
  for (;;) {
    unsigned char number;
    ssize_t got = read(g_signalPipe[0], &number, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1) return;
    for (const SignalKind& s : kSignals) {
      if (s.signal == number && !Handled(s.kind)) TakeDefaultAction(s.signal);
    }
  }
}

bool StartDispatcher() {
  if (pipe2(g_signalPipe, O_CLOEXEC) != 0) return false;
  // A burst of signals must never block the thread it interrupts.
  fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
  std::thread(Dispatch).detach();
  struct sigaction action {};
  action.sa_handler = WriteSignalToPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const SignalKind& s : kSignals) sigaction(s.signal, &action, nullptr);
  return true;
}

bool DispatcherStarted() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] { started = StartDispatcher(); });
  return started;
}

}  // namespace

extern "C" APIRET APIENTRY DosSetExceptionHandler(PEXCEPTIONREGISTRATIONRECORD pERegRec) {
  if (!pERegRec) return ERROR_INVALID_PARAMETER;
  if (!DispatcherStarted()) return ERROR_NOT_ENOUGH_MEMORY;
  Chains& chains = TheChains();
  std::lock_guard guard(chains.lock);
  PEXCEPTIONREGISTRATIONRECORD& newest = chains.newest[ChainOwner()];
  pERegRec->prev_structure = newest;
  newest = pERegRec;
  return NO_ERROR;
}

extern "C" APIRET APIENTRY DosUnsetExceptionHandler(PEXCEPTIONREGISTRATIONRECORD pERegRec) {
  if (!pERegRec) return ERROR_INVALID_PARAMETER;
  Chains& chains = TheChains();
  std::unique_lock guard(chains.lock);
  auto it = chains.newest.find(ChainOwner());
  if (it == chains.newest.end()) return ERROR_INVALID_PARAMETER;
  PEXCEPTIONREGISTRATIONRECORD* link = &it->second;
  while (*link && *link != pERegRec) link = &(*link)->prev_structure;
  if (!*link) return ERROR_INVALID_PARAMETER;
  *link = pERegRec->prev_structure;
  if (!it->second) chains.newest.erase(it);
  // A handler may unset itself; anyone else waits until its call is over.
  if (!t_isDispatcher) chains.handlerDone.wait(guard, [&] { return chains.running != pERegRec; });
  return NO_ERROR;
}
