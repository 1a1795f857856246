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

#include "benchprocess.h"
#include "hookhost_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kTitle[] = "BenchBox";
constexpr auto kMissAfter = std::chrono::seconds(5);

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
