// The desktop bridge against what a user of an X desktop would script
// instead, side by side in one run on one Xvfb and one session bus, each
// answering the same GTK dialog (zenity --question) with Yes:
//   ours   the real hook host, whose bridge answers through the
//          accessibility bus by the dialog's text;
//   (c)    xwatch_return --map: Xlib map events on the root window, then
//          Return through XTest;
//   (a)    `xdotool search --sync --onlyvisible --name TITLE`, then
//          `xdotool key Return`, started for each dialog just before it;
//   (b)    a shell loop polling every 250 ms with `xdotool search`, then `key`.
// For each: the time from the dialog's X map (seen by a watcher of the
// benchmark's own) to its process's end, median and p95; the ratio to ours;
// the CPU the answerer takes over DESKTOP_BENCH_IDLE_SECONDS (10 by default)
// with no dialog shown, as a percentage of one core and, for ours, the
// bridge's wake-ups (context switches of all its threads); and whether it
// answered a dialog of the same title whose text differs. A dialog is
// shown after a random pause of up to 500 ms (not timed), so that it meets a
// poll at any phase; one not answered within 5 s is closed by the benchmark
// and counted as missed, as is one that ends with another answer than Yes.
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "benchprocess.h"
#include "hookhost_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr char kTitle[] = "BenchDialog";
// The profile has the system's CR; the dialog shows an LF.
constexpr char kProfileText[] = "Save the changes?\rThe document has changed since it was saved.";
constexpr char kDialogText[] = "Save the changes?\nThe document has changed since it was saved.";
constexpr char kOtherText[] = "Discard the changes?\nThe document has changed since it was saved.";
constexpr auto kMissAfter = 5s;
constexpr auto kOtherTextWait = 2s;
constexpr char kLauncher[] = "/usr/libexec/at-spi-bus-launcher";

int IdleSeconds() {
  const char* value = std::getenv("DESKTOP_BENCH_IDLE_SECONDS");
  const int seconds = value ? std::atoi(value) : 10;
  return seconds > 0 ? seconds : 10;
}

// The times at which windows named kTitle were mapped, as an X client of
// the benchmark's own sees them.
class MapWatch {
 public:
  explicit MapWatch(const std::string& display)
      : dpy_(XOpenDisplay(display.c_str())), stopFd_(eventfd(0, EFD_CLOEXEC)) {
    if (!dpy_) return;
    XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask);
    XSync(dpy_, False);
    thread_ = std::thread([this] { Run(); });
  }
  ~MapWatch() {
    eventfd_write(stopFd_, 1);
    if (thread_.joinable()) thread_.join();
    if (dpy_) XCloseDisplay(dpy_);
    close(stopFd_);
  }
  bool ok() const { return dpy_ != nullptr; }
  // The next map of a dialog, waiting up to 10 s for it.
  std::optional<Clock::time_point> NextMap() {
    std::unique_lock guard(lock_);
    if (!mapped_.wait_for(guard, 10s, [this] { return !maps_.empty(); })) return std::nullopt;
    const Clock::time_point at = maps_.front();
    maps_.erase(maps_.begin());
    return at;
  }
  void Forget() {
    std::lock_guard guard(lock_);
    maps_.clear();
  }

 private:
  void Run() {
    pollfd fds[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {stopFd_, POLLIN, 0}};
    for (;;) {
      while (XPending(dpy_)) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
        if (ev.type == MapNotify && Named(ev.xmap.window)) {
          std::lock_guard guard(lock_);
          maps_.push_back(Clock::now());
          mapped_.notify_all();
        }
      }
      if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
      if (fds[1].revents) return;
    }
  }
  bool Named(Window window) {
    char* name = nullptr;
    const bool same = XFetchName(dpy_, window, &name) && name && std::string(name) == kTitle;
    if (name) XFree(name);
    return same;
  }

  Display* dpy_;
  int stopFd_;
  std::mutex lock_;
  std::condition_variable mapped_;
  std::vector<Clock::time_point> maps_;
  std::thread thread_;
};

struct Result {
  double median = 0, p95 = 0;  // milliseconds, of the dialogs answered
  int dialogs = 0, misses = 0;
  double idleCpu = 0;
  bool otherTextAnswered = false;
};

void RandomPause() {
  static std::minstd_rand random(42);
  std::this_thread::sleep_for(std::chrono::milliseconds(random() % 500));
}

// Waits up to timeout for the process to end; whether it did.
bool EndsWithin(pid_t pid, Clock::duration timeout) {
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return true;
  pollfd pfd{fd, POLLIN, 0};
  const bool ended = poll(&pfd, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count())) == 1;
  close(fd);
  return ended;
}

std::unique_ptr<Child> Dialog(const std::string& text) {
  return std::make_unique<Child>(std::vector<std::string>{"zenity", "--question", "--no-markup",
                                                         std::string("--title=") + kTitle, "--text=" + text});
}

// One dialog: the time from its map to its end, or nothing when it was
// missed (not answered in time, or not with Yes).
std::optional<double> OneDialog(MapWatch& maps, const std::string& text) {
  maps.Forget();
  auto dialog = Dialog(text);
  const std::optional<Clock::time_point> mapped = maps.NextMap();
  if (!mapped) return std::nullopt;
  const bool ended = EndsWithin(dialog->pid(), kMissAfter);
  const Clock::time_point end = Clock::now();
  if (!ended) return std::nullopt;  // the Child closes it
  if (dialog->Wait() != 0) return std::nullopt;
  return std::chrono::duration<double, std::milli>(end - *mapped).count();
}

// Whether a dialog of another text is answered within kOtherTextWait.
bool AnswersOtherText(MapWatch& maps) {
  maps.Forget();
  auto dialog = Dialog(kOtherText);
  if (!maps.NextMap()) return false;
  return EndsWithin(dialog->pid(), kOtherTextWait);
}

template <typename Before, typename After>
Result Dialogs(MapWatch& maps, int dialogs, int warmUp, Before before, After after) {
  std::vector<double> ms;
  Result result;
  result.dialogs = dialogs;
  for (int i = 0; i < warmUp + dialogs; ++i) {
    before();
    const std::optional<double> took = OneDialog(maps, kDialogText);
    after();
    if (i < warmUp) continue;
    if (took) {
      ms.push_back(*took);
    } else {
      ++result.misses;
    }
  }
  if (ms.empty()) return result;
  std::sort(ms.begin(), ms.end());
  result.median = ms[ms.size() / 2];
  result.p95 = ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.95))];
  return result;
}

double IdleCpuPercent(pid_t pid) {
  const long before = CpuTicks(pid);
  std::this_thread::sleep_for(std::chrono::seconds(IdleSeconds()));
  return 100.0 * (CpuTicks(pid) - before) / sysconf(_SC_CLK_TCK) / IdleSeconds();
}

// Context switches of all of the process's threads: each is a wake-up.
long WakeUps(pid_t pid) {
  long count = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        count += std::stol(line.substr(line.find(':') + 1));
  }
  return count;
}

// The bridge the host started: its child running MLTRXAT.BIN.
pid_t BridgeOf(pid_t host, const std::filesystem::path& program) {
  for (int attempt = 0; attempt < 200; ++attempt, std::this_thread::sleep_for(50ms)) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::error_code ec;
      if (std::filesystem::read_symlink(entry.path() / "exe", ec) != program) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      std::istringstream fields(text.substr(text.rfind(')') + 2));
      std::string state;
      pid_t parent = 0;
      fields >> state >> parent;
      if (parent == host) return std::stoi(name);
    }
  }
  return -1;
}

void Report(const char* name, const Result& r, const Result& ours) {
  std::printf("%-44s %9.2f ms %9.2f ms %8.1fx %6d %6d %8.2f %% %6s\n", name, r.median, r.p95, r.median / ours.median,
              r.dialogs, r.misses, r.idleCpu, r.otherTextAnswered ? "yes" : "no");
  std::fflush(stdout);
}

// The session's buses: a session bus of the benchmark's own and the
// accessibility bus on it.
class SessionBuses {
 public:
  SessionBuses() {
    bus_ = std::make_unique<Child>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"}, true);
    const std::string address = bus_->ReadLine();
    if (address.empty()) return;
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    launcher_ = std::make_unique<Child>(std::vector<std::string>{kLauncher, "--launch-immediately"});
    Child wait({"gdbus", "wait", "--session", "--timeout", "20", "org.a11y.Bus"});
    ok_ = wait.Wait() == 0;
  }
  bool ok() const { return ok_; }

 private:
  std::unique_ptr<Child> bus_;
  std::unique_ptr<Child> launcher_;
  bool ok_ = false;
};

}  // namespace

int main() {
  EndChildrenOnSignals();
  char szScratch[] = "/tmp/desktopbridge_bench.XXXXXX";
  if (!mkdtemp(szScratch)) return 1;
  const std::filesystem::path scratch = szScratch;
  // The benchmark's own namespace, runtime, settings and journal
  // directories: the accessibility bus's switch is a setting of the session
  // (dconf), and the dialogs it answers stay out of the user's journal.
  for (const char* dir : {"namespace", "runtime", "config", "state"}) {
    std::filesystem::create_directories(scratch / dir);
    std::filesystem::permissions(scratch / dir, std::filesystem::perms::owner_all);
  }
  setenv("OS2_NAMESPACE", (scratch / "namespace").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (scratch / "runtime").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
  setenv("XDG_STATE_HOME", (scratch / "state").c_str(), 1);
  unsetenv("OS2_RECORD");
  unsetenv("AT_SPI_BUS_ADDRESS");
  const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
  int rc = 0;
  {
    XServer server;
    if (server.display().empty()) {
      std::printf("Xvfb did not start\n");
      return 1;
    }
    setenv("DISPLAY", server.display().c_str(), 1);
    SessionBuses buses;
    MapWatch maps(server.display());
    if (!buses.ok() || !maps.ok()) {
      std::printf("no session bus, accessibility bus or X connection\n");
      rc = 1;
    } else {
      std::printf("%-44s %12s %12s %9s %6s %6s %10s %6s\n", "answerer", "median", "p95", "/ours", "shown",
                  "missed", "idle CPU", "other");
      auto nothing = [] {};
      Result ours;
      {
        ProfileList list({kProfileText}, MBID_YES);
        HookHost host(list, (bin / "MLTRXHK.BIN").string());
        const pid_t bridge = host.ok() ? BridgeOf(host.pid(), bin / "MLTRXAT.BIN") : -1;
        if (bridge < 0) {
          std::printf("the hook host or its bridge did not start\n");
          return 1;
        }
        ours = Dialogs(maps, 30, 2, RandomPause, nothing);
        ours.otherTextAnswered = AnswersOtherText(maps);
        // The closed dialog's program leaves the bus; idle begins after that.
        std::this_thread::sleep_for(1s);
        const long wakeUps = WakeUps(bridge);
        ours.idleCpu = IdleCpuPercent(bridge);
        Report("Moltrax! desktop bridge (AT-SPI events)", ours, ours);
        std::printf("  bridge wake-ups over %d s idle: %ld\n", IdleSeconds(), WakeUps(bridge) - wakeUps);
      }
      Result events;
      {
        Child watcher({(bin / "xwatch_return").string(), "--map", kTitle}, true);
        if (watcher.ReadLine() != "ready") {
          std::printf("xwatch_return did not start\n");
          return 1;
        }
        events = Dialogs(maps, 20, 1, RandomPause, nothing);
        events.otherTextAnswered = AnswersOtherText(maps);
        events.idleCpu = IdleCpuPercent(watcher.pid());
      }
      Report("(c) X map events + XTest (xwatch_return)", events, ours);
      Result sync;
      {
        std::unique_ptr<Child> xdotool;
        // The key through XTest, to the window with the focus: a key that
        // xdotool sends to the window it found is a synthetic event, which
        // GTK ignores.
        const std::vector<std::string> argv = {
            "sh", "-c",
            std::string("xdotool search --sync --onlyvisible --name '^") + kTitle +
                "$' >/dev/null && exec xdotool key Return"};
        auto start = [&] {
          xdotool = std::make_unique<Child>(argv);
          RandomPause();
        };
        sync = Dialogs(maps, 20, 1, start, [&] { xdotool.reset(); });
        start();
        sync.otherTextAnswered = AnswersOtherText(maps);
        xdotool.reset();
        Child waiting(argv);  // for a dialog that does not come
        sync.idleCpu = IdleCpuPercent(waiting.pid());
      }
      Report("(a) xdotool search --sync, then key Return", sync, ours);
      Result polling;
      {
        const std::string loop = std::string("while :; do w=$(xdotool search --onlyvisible --name '^") + kTitle +
                                 "$' 2>/dev/null); [ -n \"$w\" ] && xdotool key Return; sleep 0.25; done";
        Child watcher({"sh", "-c", loop});
        polling = Dialogs(maps, 20, 1, RandomPause, nothing);
        polling.otherTextAnswered = AnswersOtherText(maps);
        polling.idleCpu = IdleCpuPercent(watcher.pid());
      }
      Report("(b) shell loop, xdotool search every 250 ms", polling, ours);
      std::printf("from the dialog's X map to its process's end; idle CPU: percent of one core over %d s with no "
                  "dialog; other: a dialog of the same title and another text was answered\n",
                  IdleSeconds());
    }
  }
  std::filesystem::remove_all(scratch);
  return rc;
}
