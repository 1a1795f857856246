/*
 * Tells from /proc whether threads are asleep, and in which system call. StateOf and SyscallOf
 * each read one file of a thread, WaitsForEver judges the call, and Idle combines them over the
 * threads of a process. The waiting functions poll these every millisecond until the condition
 * holds or kMostWait has passed.
 */
#include "thread_waits.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

constexpr auto kMostWait = std::chrono::seconds(10);

std::string TaskPath(pid_t pid, pid_t tid) {
  return "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid);
}

// The state letter of the thread's stat line; 0 when it is gone.
char StateOf(pid_t pid, pid_t tid) {
  std::ifstream stat(TaskPath(pid, tid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // The command name stands in parentheses and may itself hold spaces or ')', so the last one
  // counts: in "12 (a) b) S 1" the state is two characters after it.
  const size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() ? line[paren + 2] : 0;
}

// The system call the thread is blocked in and its six arguments; empty
// when it runs or is in none.
std::vector<unsigned long long> SyscallOf(pid_t pid, pid_t tid) {
  std::ifstream file(TaskPath(pid, tid) + "/syscall");
  std::string first;
  // The file holds "running" for a thread that is not blocked, and -1 for one blocked outside a
  // system call.
  if (!(file >> first) || first == "running" || first.front() == '-') return {};
  std::vector<unsigned long long> call{std::stoull(first)};
  // The call's number is decimal, its arguments hexadecimal. Seven entries are the number and six
  // arguments; the stack pointer and program counter behind them are left unread.
  for (std::string arg; call.size() < 7 && file >> arg;) call.push_back(std::stoull(arg, nullptr, 16));
  return call;
}

// Whether the call waits for an event with no time-out; a call not known
// here counts as one that may end by itself.
bool WaitsForEver(const std::vector<unsigned long long>& call) {
  if (call.size() < 7) return false;
  // Entry 0 is the call's number, so arg(1) is the first argument.
  const auto arg = [&](int i) { return call[i]; };
  // The time-out is an int in a 64-bit register, so -1 may show as 0xffffffff; the cast keeps the
  // low 32 bits and finds it negative.
  const auto infinite = [](unsigned long long timeout) { return static_cast<int>(timeout) < 0; };
  switch (call[0]) {
    case SYS_read:
    case SYS_readv:
    case SYS_recvfrom:
    case SYS_recvmsg:
    case SYS_wait4:
    case SYS_waitid:
    case SYS_rt_sigsuspend:
#ifdef SYS_pause
    case SYS_pause:
#endif
      return true;
    case SYS_futex:
      // The fourth argument points to the time-out; a null pointer means no limit. The ppoll,
      // select and pselect6 cases test their pointers likewise.
      return arg(4) == 0;
#ifdef SYS_poll
    case SYS_poll:
      return infinite(arg(3));
#endif
    case SYS_ppoll:
      return arg(3) == 0;
#ifdef SYS_epoll_wait
    case SYS_epoll_wait:
      return infinite(arg(4));
#endif
    case SYS_epoll_pwait:
      return infinite(arg(4));
#ifdef SYS_select
    case SYS_select:
      return arg(5) == 0;
#endif
    case SYS_pselect6:
      return arg(5) == 0;
    default:
      return false;
  }
}

std::vector<pid_t> ThreadsOf(pid_t pid) {
  std::vector<pid_t> threads;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
    threads.push_back(static_cast<pid_t>(std::stol(task.path().filename())));
  return threads;
}

bool Idle(pid_t pid) {
  const std::vector<pid_t> threads = ThreadsOf(pid);
  // A process that is gone has no threads, and the loop below would pass it as idle.
  if (threads.empty()) return false;
  for (pid_t tid : threads)
    if (StateOf(pid, tid) != 'S' || !WaitsForEver(SyscallOf(pid, tid))) return false;
  return true;
}

}  // namespace

// False means either that done() came true or that the time ran out. Sleep is tested first, so it
// wins when both hold. The thread must belong to this process.
bool WaitUntilAsleep(pid_t tid, const std::function<bool()>& done) {
  const pid_t self = getpid();
  for (const auto end = std::chrono::steady_clock::now() + kMostWait; std::chrono::steady_clock::now() < end;) {
    if (StateOf(self, tid) == 'S') return true;
    if (done()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool WaitUntilAsleepIn(pid_t pid, long call) {
  for (const auto end = std::chrono::steady_clock::now() + kMostWait; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
    // The main thread's id equals the process id, so only that thread is looked at.
    const std::vector<unsigned long long> in = SyscallOf(pid, pid);
    if (StateOf(pid, pid) == 'S' && !in.empty() && in[0] == static_cast<unsigned long long>(call)) return true;
  }
  return false;
}

bool WaitUntilIdle(pid_t pid) {
  for (const auto end = std::chrono::steady_clock::now() + kMostWait; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(1)))
    if (Idle(pid)) return true;
  return false;
}

// Gives the raw line of each thread, so "running" and -1, which SyscallOf turns into an empty
// result, can be told apart here.
std::string ThreadWaits(pid_t pid) {
  std::ostringstream out;
  for (pid_t tid : ThreadsOf(pid)) {
    std::ifstream file(TaskPath(pid, tid) + "/syscall");
    std::string call;
    std::getline(file, call);
    out << tid << " " << StateOf(pid, tid) << ": " << call << "\n";
  }
  return out.str();
}
