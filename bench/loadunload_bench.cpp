// Whole-process wall time of the control program's batch runs, as a script or
// the start-up folder runs them, each from its start to its exit:
//   - MOLTRAX /Load /Batch: the hook host started and its hooks reported;
//   - MOLTRAX /Unload /Batch: the host told to end and seen gone;
//   - MOLTRAX /Status /Batch: the floor of every run (process start, the
//     settings read and written back, nothing else), each run also as a
//     ratio to the run of a program that links the platform's base library
//     alone and does nothing (baseonly), timed just before it.
// The deliverables run from a program directory of their own, with a
// namespace of named objects and a record file of their own, so that a
// Moltrax! the user is running, and its settings file, are never touched.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Single runs, not averages: an unload takes one or more whole poll steps,
// and the spread shows how many.
constexpr int kRuns = 30;
constexpr int kSuccess = 0;
constexpr int kNotActive = 187;  // what a status query answers with no host

// What a program directory holds: the control program, the host, the hook
// library, the resource library, and the platform's libraries and system
// libraries, which its programs load from beside themselves.
constexpr const char* kProgramFiles[] = {"MOLTRAX",       "MLTRXHK.BIN", "MLTRXDLL.DLL", "MLTRXENG.DLL", "baseonly",
                                         "libos2base.so", "libos2pm.so", "sysdll"};

// A private directory (mkdtemp makes it 0700), removed with all it holds.
class ScratchDir {
 public:
  ScratchDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/loadunload_bench.XXXXXX";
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

struct Run {
  int exitCode;  // -1 when it could not be started or did not exit
  double seconds;
};

// One run of a program, timed from before its spawn until it has been reaped.
Run RunProgram(const std::string& program, std::initializer_list<const char*> args) {
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const char* arg : args) argv.push_back(const_cast<char*>(arg));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  int status = 0;
  const bool ran = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0 &&
                   waitpid(pid, &status, 0) == pid;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return {ran && WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds};
}

// A program directory with copies of the built files, whose named
// objects and alarms stay inside the scratch directory. A host still loaded
// when the benchmark ends (after a failed run) is unloaded.
class Installation {
 public:
  Installation() {
    const fs::path built = fs::canonical("/proc/self/exe").parent_path();
    const fs::path bin = scratch_.path() / "bin";
    fs::create_directory(bin);
    for (const char* name : kProgramFiles) fs::copy(built / name, bin / name, fs::copy_options::recursive);
    program_ = (bin / "MOLTRAX").string();
    baseOnly_ = (bin / "baseonly").string();
    const fs::path names = scratch_.path() / "namespace";
    if (mkdir(names.c_str(), 0700) != 0) std::abort();
    setenv("OS2_NAMESPACE", names.c_str(), 1);
    setenv("OS2_RECORD", (scratch_.path() / "record").c_str(), 1);
  }
  ~Installation() { RunProgram(program_, {"/Unload", "/Batch", "/Quiet"}); }
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;
  const std::string& program() const { return program_; }
  const std::string& baseOnly() const { return baseOnly_; }

 private:
  ScratchDir scratch_;
  std::string program_;
  std::string baseOnly_;
};

const Installation* g_installation = nullptr;

Run Moltrax(std::initializer_list<const char*> args) { return RunProgram(g_installation->program(), args); }

bool Expect(benchmark::State& state, const Run& run, int exitCode, const char* what) {
  if (run.exitCode == exitCode) return true;
  state.SkipWithError((std::string(what) + " exited with " + std::to_string(run.exitCode)).c_str());
  return false;
}

// Every iteration loads and then unloads, so that each run finds the state
// it expects; only the run the benchmark is named for is timed.
void LoadThenUnload(benchmark::State& state, bool fTimeUnload) {
  for (auto _ : state) {
    const Run load = Moltrax({"/Load", "/Batch"});
    if (!Expect(state, load, kSuccess, "/Load")) break;
    const Run unload = Moltrax({"/Unload", "/Batch"});
    if (!Expect(state, unload, kSuccess, "/Unload")) break;
    state.SetIterationTime(fTimeUnload ? unload.seconds : load.seconds);
  }
}

// The status run, and beside it the do-nothing program's run just before it
// (base_ms) and the ratio of the two (vs_base), so that both see the same
// machine.
void BM_Status(benchmark::State& state) {
  for (auto _ : state) {
    const Run base = RunProgram(g_installation->baseOnly(), {});
    if (!Expect(state, base, kSuccess, "baseonly")) break;
    const Run status = Moltrax({"/Status", "/Batch"});
    if (!Expect(state, status, kNotActive, "/Status")) break;
    state.SetIterationTime(status.seconds);
    state.counters["base_ms"] = base.seconds * 1000;
    state.counters["vs_base"] = status.seconds / base.seconds;
  }
}

void BM_Load(benchmark::State& state) { LoadThenUnload(state, false); }
void BM_Unload(benchmark::State& state) { LoadThenUnload(state, true); }

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

void SingleRuns(benchmark::internal::Benchmark* b) {
  b->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(kRuns)
      ->ComputeStatistics("min", Min)
      ->ComputeStatistics("max", Max)
      ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Status)->Apply(SingleRuns);
BENCHMARK(BM_Load)->Apply(SingleRuns);
BENCHMARK(BM_Unload)->Apply(SingleRuns);

// The first run writes the settings file; no run after it is the first.
bool WarmUp() {
  return Moltrax({"/Status", "/Batch"}).exitCode == kNotActive && Moltrax({"/Load", "/Batch"}).exitCode == kSuccess &&
         Moltrax({"/Unload", "/Batch"}).exitCode == kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const Installation installation;
  g_installation = &installation;
  const bool ready = WarmUp();
  if (ready) {
    benchmark::RunSpecifiedBenchmarks();
  } else {
    std::fprintf(stderr, "MOLTRAX /Status, /Load or /Unload failed in the warm-up\n");
  }
  benchmark::Shutdown();
  g_installation = nullptr;
  return ready ? 0 : 1;
}
