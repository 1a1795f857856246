// Whole-process time from the start of MOLTRAX without a request to the
// settings notebook's first complete paint, beside a MOLTRAX /Status /Batch
// run timed in the same iteration (status_ms), the floor of every run.
//
// The paint is seen from outside, as a person would see it: the program
// runs with OS2_SCREENSHOT_DESKTOP, so that the platform writes the desktop
// each time the program waits for input, its pending painting done; the
// first picture whose middle is not the desktop's background shows the
// notebook painted. The time includes that one picture's writing. The run
// is then closed by a signal, the normal way. The help box that the window
// shows first cannot be shown without a display or terminal and ends at
// once. Runs go in a program directory, namespace and record file of their
// own.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 20;
constexpr int kNotActive = 187;
constexpr auto kMostWait = std::chrono::seconds(20);
constexpr const char* kProgramFiles[] = {"MOLTRAX",     "MLTRXHK.BIN", "MLTRXDLL.DLL", "MLTRXENG.DLL",
                                         "libos2base.so", "libos2pm.so", "sysdll"};

class ScratchDir {
 public:
  ScratchDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/settings_bench.XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A started program with its output to /dev/null, reaped on every way out.
class Spawned {
 public:
  explicit Spawned(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Spawned() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  Spawned(const Spawned&) = delete;
  Spawned& operator=(const Spawned&) = delete;
  bool started() const { return pid_ > 0; }
  void Terminate() const { kill(pid_, SIGTERM); }
  int Wait() {
    int status = 0;
    const bool reaped = pid_ > 0 && waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

// Whether the picture at path can be read and its middle is not the colour
// of its corner (the desktop's background).
bool ShowsAWindowInTheMiddle(const fs::path& path) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  bool shows = false;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const int cx = cairo_image_surface_get_width(image), cy = cairo_image_surface_get_height(image);
    auto pixel = [&](int x, int y) { return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF; };
    shows = cx > 0 && cy > 0 && pixel(cx / 2, cy / 2) != pixel(0, 0);
  }
  cairo_surface_destroy(image);
  return shows;
}

class Installation {
 public:
  Installation() {
    const fs::path built = fs::canonical("/proc/self/exe").parent_path();
    const fs::path bin = scratch_.path() / "bin";
    fs::create_directory(bin);
    for (const char* name : kProgramFiles) fs::copy(built / name, bin / name, fs::copy_options::recursive);
    program_ = (bin / "MOLTRAX").string();
    picture_ = scratch_.path() / "desktop.png";
    const fs::path names = scratch_.path() / "namespace";
    if (mkdir(names.c_str(), 0700) != 0) std::abort();
    setenv("OS2_NAMESPACE", names.c_str(), 1);
    setenv("OS2_RECORD", (scratch_.path() / "record").c_str(), 1);
    setenv("OS2_DISPLAY", "headless", 1);
  }
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // Seconds from the start to the notebook's first complete paint; < 0 when
  // it did not come or the run did not end well.
  double FirstPaint() const {
    std::error_code ec;
    fs::remove(picture_, ec);
    setenv("OS2_SCREENSHOT_DESKTOP", picture_.c_str(), 1);
    const auto start = Clock::now();
    Spawned run({program_});
    unsetenv("OS2_SCREENSHOT_DESKTOP");
    if (!run.started()) return -1;
    fs::file_time_type seen{};
    double seconds = -1;
    while (Clock::now() - start < kMostWait) {
      const fs::file_time_type written = fs::last_write_time(picture_, ec);
      if (!ec && written != seen) {
        seen = written;
        if (ShowsAWindowInTheMiddle(picture_)) {
          seconds = std::chrono::duration<double>(Clock::now() - start).count();
          break;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    run.Terminate();
    return run.Wait() == 0 ? seconds : -1;
  }
  double Status() const {
    const auto start = Clock::now();
    Spawned run({program_, "/Status", "/Batch"});
    const int exitCode = run.Wait();
    return exitCode == kNotActive ? std::chrono::duration<double>(Clock::now() - start).count() : -1;
  }

 private:
  ScratchDir scratch_;
  std::string program_;
  fs::path picture_;
};

const Installation* g_installation = nullptr;

void BM_SettingsFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    const double status = g_installation->Status();
    const double paint = g_installation->FirstPaint();
    if (status < 0 || paint < 0) {
      state.SkipWithError("a run failed");
      break;
    }
    state.SetIterationTime(paint);
    state.counters["status_ms"] = status * 1000;
  }
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_SettingsFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const Installation installation;
  g_installation = &installation;
  // The first run writes the settings file; no run after it is the first.
  const bool ready = installation.Status() >= 0 && installation.FirstPaint() >= 0;
  if (ready)
    benchmark::RunSpecifiedBenchmarks();
  else
    std::fprintf(stderr, "MOLTRAX did not open and close its settings window in the warm-up\n");
  benchmark::Shutdown();
  g_installation = nullptr;
  return ready ? 0 : 1;
}
