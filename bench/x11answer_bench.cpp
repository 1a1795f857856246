// Message boxes on an X server (an Xvfb of the benchmark's own), answered by
// Moltrax! and by what an X user would script instead:
//   ours   the real hook host with 1000 press profiles (the matching one last);
//   (a)    `xdotool search --sync --onlyvisible --name TITLE key Return`,
//          started for each box just before it;
//   (b)    a shell loop polling every 250 ms with `xdotool search`, then `key`;
//   (c)    xwatch_return: Xlib events on the root window, XTest for the key.
// For each: the time from WinMessageBox's call to its return (median, p95),
// and the CPU the answerer takes while no box is shown (over an idle window
// of X11ANSWER_IDLE_SECONDS, 10 by default, as a percentage of one core).
// The polling answerers are already waiting when a box comes: each box is
// shown after a random pause of up to 500 ms (not timed), so that it meets a
// poll at any phase. A box that nothing answers within 5 s is answered by the
// benchmark itself and counted as missed (a key typed in the moment between
// the box's mapping and its taking the focus is lost); a box that ends with
// another button than OK is counted as missed too. Medians and p95 are of the
// boxes answered.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hookhost_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kTitle[] = "BenchBox";
constexpr auto kMissAfter = std::chrono::seconds(5);

// A process of the benchmark's, in a process group of its own (a shell's
// children go with it), ended and reaped with the object.
class Child {
 public:
  // Standard output to a pipe when readable is set.
  explicit Child(const std::vector<std::string>& argv, bool readable = false) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int out[2] = {-1, -1};
    if (readable && pipe(out) == 0) {
      posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
      posix_spawn_file_actions_addclose(&actions, out[0]);
    }
    if (posix_spawnp(&pid_, args[0], &actions, &attr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (out[1] >= 0) close(out[1]);
    if (out[0] >= 0) out_ = fdopen(out[0], "r");
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      kill(-pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (out_) fclose(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  std::string ReadLine() {
    char line[256] = "";
    if (!out_ || !std::fgets(line, sizeof line, out_)) return "";
    std::string s = line;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  void Wait() {
    if (pid_ > 0 && !reaped_) waitpid(pid_, nullptr, 0);
    reaped_ = true;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  bool reaped_ = false;
};

// Xvfb on a free display number, which it tells on a pipe (-displayfd).
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    server_ = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", fd, "-screen", "0",
                                                               "1024x768x24", "-nolisten", "tcp",
                                                               "-terminate"});
    close(fds[1]);
    char number[16] = "";
    const ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (n > 0) display_ = ":" + std::to_string(std::atoi(number));
  }
  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<Child> server_;
  std::string display_;
};

// Clock ticks a process and its reaped children used.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t end = text.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 17 && fields >> field; ++i)
    if (i >= 14) ticks += std::stol(field);  // utime, stime, cutime, cstime
  return ticks;
}

int IdleSeconds() {
  const char* value = std::getenv("X11ANSWER_IDLE_SECONDS");
  const int seconds = value ? std::atoi(value) : 10;
  return seconds > 0 ? seconds : 10;
}

// The CPU the process took while nothing was shown, in percent of one core.
double IdleCpuPercent(pid_t pid) {
  const long before = CpuTicks(pid);
  std::this_thread::sleep_for(std::chrono::seconds(IdleSeconds()));
  return 100.0 * (CpuTicks(pid) - before) / sysconf(_SC_CLK_TCK) / IdleSeconds();
}

// Answers a box that nothing else answered within kMissAfter, with Return.
class Watchdog {
 public:
  Watchdog() : thread_([this] { Run(); }) {}
  ~Watchdog() {
    {
      std::lock_guard guard(lock_);
      ending_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void BoxShown() {
    std::lock_guard guard(lock_);
    shownAt_ = Clock::now();
    shown_ = true;
  }
  void BoxEnded() {
    std::lock_guard guard(lock_);
    shown_ = false;
  }
  int TakeMisses() { return misses_.exchange(0); }

 private:
  void Run() {
    std::unique_lock guard(lock_);
    while (!ending_) {
      wake_.wait_for(guard, std::chrono::milliseconds(100));
      if (shown_ && Clock::now() - shownAt_ > kMissAfter) {
        ++misses_;
        shownAt_ = Clock::now();
        guard.unlock();
        Child key({"xdotool", "key", "Return"});
        key.Wait();
        guard.lock();
      }
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  bool ending_ = false;
  bool shown_ = false;
  Clock::time_point shownAt_;
  std::atomic<int> misses_ = 0;
  std::thread thread_;
};

struct Result {
  double median = 0, p95 = 0;  // milliseconds, of the boxes answered
  int boxes = 0, misses = 0;
  double idleCpu = 0;
};

// Waits a random time of up to 500 ms.
void RandomPause() {
  static std::minstd_rand random(42);
  std::this_thread::sleep_for(std::chrono::milliseconds(random() % 500));
}

// Shows warmUp + boxes boxes of text; before each, `before` runs (it may
// start the box's answerer and pause) and after it `after`.
template <typename Before, typename After>
Result Boxes(Watchdog& watchdog, const std::string& text, int boxes, int warmUp, Before before, After after) {
  std::vector<double> ms;
  Result result;
  result.boxes = boxes;
  for (int i = 0; i < warmUp + boxes; ++i) {
    before();
    const auto start = Clock::now();
    watchdog.BoxShown();
    const ULONG button = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), kTitle, 0, MB_OKCANCEL);
    watchdog.BoxEnded();
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    after();
    const bool missed = watchdog.TakeMisses() > 0 || button != MBID_OK;
    if (i < warmUp) continue;
    if (missed)
      ++result.misses;
    else
      ms.push_back(took);
  }
  if (ms.empty()) return result;
  std::sort(ms.begin(), ms.end());
  result.median = ms[ms.size() / 2];
  result.p95 = ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.95))];
  return result;
}

void Report(const char* name, const Result& r, const Result& ours) {
  std::fflush(stdout);
  std::printf("%-44s %9.2f ms %9.2f ms %8.1fx %6d %6d %8.2f %%\n", name, r.median, r.p95, r.median / ours.median,
              r.boxes, r.misses, r.idleCpu);
  std::fflush(stdout);
}

}  // namespace

int main() {
  char szNamespace[] = "/tmp/x11answer_bench.XXXXXX";
  if (!mkdtemp(szNamespace)) return 1;
  setenv("OS2_NAMESPACE", szNamespace, 1);
  // The host journals every box it answers: not into the user's journal.
  const std::string state = std::string(szNamespace) + ".state";
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  unsetenv("OS2_RECORD");
  XServer server;
  if (server.display().empty()) {
    std::printf("Xvfb did not start\n");
    return 1;
  }
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("OS2_DISPLAY", "x11", 1);
  const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();

  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  Watchdog watchdog;
  auto nothing = [] {};

  std::printf("%-44s %12s %12s %9s %6s %6s %10s\n", "answerer", "median", "p95", "/ours", "boxes", "missed",
              "idle CPU");
  Result ours;
  {
    ProfileList list(1000);
    HookHost host(list, (bin / "MLTRXHK.BIN").string());
    if (!host.ok()) {
      std::printf("the hook host did not start\n");
      return 1;
    }
    ours = Boxes(watchdog, ProfileText(999), 100, 5, nothing, nothing);
    ours.idleCpu = IdleCpuPercent(host.pid());
  }
  Report("Moltrax! hook host, 1000 profiles", ours, ours);

  Result events;
  {
    Child watcher({(bin / "xwatch_return").string(), kTitle}, true);
    if (watcher.ReadLine() != "ready") {
      std::printf("xwatch_return did not start\n");
      return 1;
    }
    events = Boxes(watchdog, "Go on?", 50, 3, nothing, nothing);
    events.idleCpu = IdleCpuPercent(watcher.pid());
  }
  Report("(c) Xlib events + XTest (xwatch_return)", events, ours);

  Result polling;
  {
    const std::string loop = std::string("while :; do w=$(xdotool search --onlyvisible --name '^") + kTitle +
                             "$' 2>/dev/null); [ -n \"$w\" ] && xdotool key Return; sleep 0.25; done";
    Child watcher({"sh", "-c", loop});
    polling = Boxes(watchdog, "Go on?", 30, 1, RandomPause, nothing);
    polling.idleCpu = IdleCpuPercent(watcher.pid());
  }
  Report("(b) shell loop, xdotool search every 250 ms", polling, ours);

  Result sync;
  {
    std::unique_ptr<Child> xdotool;
    const std::vector<std::string> argv = {"xdotool", "search", "--sync", "--onlyvisible", "--name",
                                           std::string("^") + kTitle + "$", "key", "Return"};
    sync = Boxes(
        watchdog, "Go on?", 30, 1,
        [&] {
          xdotool = std::make_unique<Child>(argv);
          RandomPause();
        },
        [&] { xdotool.reset(); });
    Child waiting(argv);  // for a box that does not come
    sync.idleCpu = IdleCpuPercent(waiting.pid());
  }
  Report("(a) xdotool search --sync ... key Return", sync, ours);

  std::printf("idle CPU: percent of one core over %d s with no box shown\n", IdleSeconds());

  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  std::filesystem::remove_all(szNamespace);
  std::filesystem::remove_all(state);
  // Ending here closes the display connection first; Xvfb (-terminate) then
  // ends with its last client. Killing it under a live connection would end
  // this process as one whose display went away.
  std::fflush(stdout);
  _exit(0);
}
