// MOLTRAX under the faults a machine brings from outside: libraries missing
// or cut short, a full disk, a standard error nobody reads, odd files where
// the run's files go, an X server that stopped or went away, signals that
// come early, a terminal that ends. Each run is a real process, as a script
// or a login would start it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "actionprfwalk.h"
#include "child_process.h"
#include "hookhostcontrol.h"
#include "list_bytes.h"
#include "moltrax_run.h"
#include "os2.h"
#include "os2/pmwaitingboxes.h"
#include "other_user_home.h"
#include "scratch_dir.h"
#include "test_env.h"
#include "thread_waits.h"
#include "x_server.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kSettingsUnreadable = 11, kNoResourceLibrary = 13, kNamedObjectsUnusable = 14, kSettingsNotSaved = 15,
              kHostNotStarted = 20, kSettingsFailed = 31, kDisplayLost = 32, kNotActive = 187, kTerminated = 143;

// How a run's standard files are set: a descriptor for each of input,
// output and error (-1: /dev/null).
struct Stdio {
  int in = -1, out = -1, err = -1;
};

// A run started as a script starts it, with the environment entries added
// (a NAME alone removes it), signals held and pending as the caller left
// them; killed and reaped at the end whatever happens.
class ScriptRun {
 public:
  ScriptRun(const std::vector<std::string>& argv, const std::vector<std::string>& env, Stdio stdio = {},
      const sigset_t* pending = nullptr) {
    pid_ = fork();
    if (pid_ == 0) Exec(argv, env, stdio, pending);
  }
  ~ScriptRun() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  // The exit status, -signal when a signal killed it, nothing on time-out.
  std::optional<int> Wait(std::chrono::milliseconds timeout) {
    for (auto end = std::chrono::steady_clock::now() + timeout; !status_ && std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(10ms)) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    return status_;
  }

 private:
  [[noreturn]] static void Exec(const std::vector<std::string>& argv, const std::vector<std::string>& env, Stdio stdio,
                                const sigset_t* pending) {
    const int null = open("/dev/null", O_RDWR);
    dup2(stdio.in >= 0 ? stdio.in : null, 0);
    dup2(stdio.out >= 0 ? stdio.out : null, 1);
    dup2(stdio.err >= 0 ? stdio.err : null, 2);
    setsid();  // no controlling terminal
    for (const std::string& entry : env) {
      const size_t eq = entry.find('=');
      if (eq == std::string::npos)
        unsetenv(entry.c_str());
      else
        setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
    if (pending) {  // held now, so that they are pending when the program starts
      sigprocmask(SIG_BLOCK, pending, nullptr);
      for (int signal = 1; signal < NSIG; ++signal)
        if (sigismember(pending, signal) == 1) raise(signal);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }

  pid_t pid_ = -1;
  std::optional<int> status_;
};

class Pipe {
 public:
  Pipe() {
    if (pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  int read() const { return fds_[0]; }
  int write() const { return fds_[1]; }
  void CloseRead() { Close(fds_[0]); }
  void CloseWrite() { Close(fds_[1]); }
  std::string ReadAll() {
    std::string text;
    char chunk[512];
    for (ssize_t n; (n = ::read(fds_[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
    return text;
  }

 private:
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int fds_[2];
};

// Every hook host of a program directory ends with the test.
struct EndHosts {
  ~EndHosts() {
    if (QueryHookHost() == NO_ERROR) UnloadHookHost();
    for (pid_t pid : ProcessesOf(dir / "MLTRXHK.BIN")) kill(pid, SIGKILL);
  }
  const ProgramDir& dir;
};

// The stored list's records, as "id active deleted" of the predefined ones
// and the text of the others.
std::vector<std::string> StoredRecords(const std::string& ini) {
  std::vector<std::string> records;
  const std::optional<std::string> list = Stored(ini, "ActionPrfList");
  if (!list || list->size() < sizeof(ActionPrfList)) return records;
  const ActionPrfList* pList = reinterpret_cast<const ActionPrfList*>(list->data());
  WalkActionPrfList(pList, [&](const ActionPrf* pPrf, ULONG) {
    records.push_back(pPrf->fPredefined ? std::to_string(pPrf->ulPredefinedId) + " " + std::to_string(pPrf->fActive) +
                                              " " + std::to_string(pPrf->fDeleted)
                                        : std::string(pPrf->szMessage));
    return true;
  });
  return records;
}

void StoreList(const std::string& ini, const std::string& bytes) {
  HAB hab = WinInitialize(0);
  HINI hini = PrfOpenProfile(hab, Os2Path(ini).c_str());
  PrfWriteProfileData(hini, "Moltrax!", "ActionPrfList", bytes.data(), static_cast<ULONG>(bytes.size()));
  PrfCloseProfile(hini);
  WinTerminate(hab);
}

// A run of its own namespace-less environment: no display, no terminal.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "OS2_DISPLAY"};

// A system library that cannot be loaded for one run (OS2_SYSDLL_DIR
// pointing nowhere, a library cut short) says nothing about the predefined
// profiles' texts: they stay stored and answer again once it is back.
TEST(MoltraxFaults, PredefinedProfilesOutliveALibraryMissingForARun) {
  ProgramDir dir;
  ScratchDir nowhere;
  EXPECT_EQ(ScriptRun({dir / "MOLTRAX", "/Status", "/Batch"}, {}).Wait(60s), kNotActive);
  const std::vector<std::string> first = StoredRecords(dir / "MOLTRAX.INI");
  ASSERT_EQ(first, (std::vector<std::string>{"2048 1 0", "2049 1 0", "2050 0 0"}));
  EXPECT_EQ(ScriptRun({dir / "MOLTRAX", "/Status", "/Batch"}, {"OS2_SYSDLL_DIR=" + nowhere.path()}).Wait(60s), kNotActive);
  EXPECT_EQ(StoredRecords(dir / "MOLTRAX.INI"), first);
  // PMVIOP cut short: refused as a module, never mapped (a crash before).
  const std::string pmviop = dir / "sysdll/PMVIOP.DLL";
  fs::resize_file(pmviop, 3000);
  EXPECT_EQ(ScriptRun({dir / "MOLTRAX", "/Status", "/Batch"}, {}).Wait(60s), kNotActive);
  EXPECT_EQ(StoredRecords(dir / "MOLTRAX.INI"), first);
}

// A resource library cut short is a missing one: its box, status 13.
TEST(MoltraxFaults, ATruncatedResourceLibraryIsAMissingOne) {
  ProgramDir dir;
  fs::resize_file(dir / "MLTRXENG.DLL", 5000);
  EXPECT_EQ(ScriptRun({dir / "MOLTRAX", "/Status"}, {}).Wait(60s), kNoResourceLibrary);
}

// A stored list too long for any list, or empty, is a damaged one: used as
// far as it reads, and /Unload ends a running host whatever it holds.
TEST(MoltraxFaults, AListOfNoPossibleSizeIsADamagedOne) {
  ProgramDir dir;
  EndHosts endHosts{dir};
  ASSERT_EQ(ScriptRun({dir / "MOLTRAX", "/Load", "/Batch"}, {}).Wait(60s), 0);
  Rec kept = User("kept");
  kept.cb = ACTIONPRF_MINCB + 4;
  const Bytes bytes = ListBytes(0, 2000, std::vector<Bytes>(2000, RecordBytes(kept)));
  const std::string huge(bytes.begin(), bytes.end());
  ASSERT_GT(huge.size(), 65536u);
  for (const std::string& stored : {huge, std::string()}) {
    SCOPED_TRACE(stored.size());
    StoreList(dir / "MOLTRAX.INI", stored);
    EXPECT_EQ(ScriptRun({dir / "MOLTRAX", "/Status", "/Batch"}, {}).Wait(60s), 0) << "active";
  }
  EXPECT_EQ(ScriptRun({dir / "MOLTRAX", "/Unload", "/Batch"}, {}).Wait(60s), 0);
  EXPECT_EQ(QueryHookHost(), ERROR_SEM_NOT_FOUND);
}

// A full disk at the end of a load: the host runs, but the run does not say
// it succeeded, in batch mode neither, and says where the settings were to go.
TEST(MoltraxFaults, ASaveOnAFullDiskIsAFailureOfTheRun) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  OtherUserHome home;
  ProgramDir dir;
  EndHosts endHosts{dir};
  const std::string full = home.drive() + "/OS2";
  if (mount("tmpfs", full.c_str(), "tmpfs", 0, "size=16k,mode=0755") != 0)
    GTEST_SKIP() << "no small file system can be mounted here: " << strerror(errno);
  struct Unmount {
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    std::string path;
  } unmount{full};
  GiveToOtherUser(full);
  {
    std::ofstream filler(full + "/filler");
    filler << std::string(64 * 1024, 'x');
  }
  RunOptions options = home.Options("USER_INI=C:\\OS2\\OS2.INI");
  const RunResult batch = RunOnTerminal(dir / "MOLTRAX", {"/Load", "/Batch"}, options);
  EXPECT_EQ(batch.exitCode, kSettingsNotSaved);
  EXPECT_NE(ReadFileText(home.record()).find("WinAlarm 2"), std::string::npos) << "the error's alarm";
  EXPECT_FALSE(ProcessesOf(dir / "MLTRXHK.BIN").empty()) << "the load itself succeeded";
  const RunResult shown = RunOnTerminal(dir / "MOLTRAX", {"/Unload"}, options);
  EXPECT_EQ(shown.exitCode, kSettingsNotSaved);
  EXPECT_NE(shown.output.find("could not be written to C:\\OS2\\MOLTRAX.INI"), std::string::npos) << shown.output;
}

// `MOLTRAX /Load 2>&1 | true`: the result written to a pipe nobody reads
// is an error of that write, and the run ends as it would otherwise.
TEST(MoltraxFaults, AClosedPipeForItsOutputEndsNoRun) {
  ProgramDir dir;
  EndHosts endHosts{dir};
  Pipe output;
  output.CloseRead();
  ScriptRun run({dir / "MOLTRAX", "/Load"}, kNoDisplay, {-1, output.write(), output.write()});
  output.CloseWrite();
  EXPECT_EQ(run.Wait(60s), 0);
  EXPECT_EQ(QueryHookHost(), NO_ERROR);
  EXPECT_EQ(Stored(dir / "MOLTRAX.INI", "SessionPrf").value_or("").substr(4, 1), std::string(1, '\1'))
      << "the load was recorded";
}

// A signal that comes before the run is ready for it (here: pending at the
// start) ends the run with the signal's status, as one that comes later;
// the settings notebook closes the normal way.
TEST(MoltraxFaults, SignalsFromTheFirstMomentEndTheRunItsWay) {
  ProgramDir dir;
  for (const auto& [signal, args, exit] :
       {std::tuple{SIGHUP, std::vector<std::string>{"/Status"}, kTerminated},
        std::tuple{SIGTERM, std::vector<std::string>{"/Status"}, kTerminated},
        std::tuple{SIGTERM, std::vector<std::string>{}, 0}}) {
    SCOPED_TRACE(std::to_string(signal) + (args.empty() ? " settings" : " " + args[0]));
    sigset_t pending;
    sigemptyset(&pending);
    sigaddset(&pending, signal);
    std::vector<std::string> argv{dir / "MOLTRAX"};
    argv.insert(argv.end(), args.begin(), args.end());
    ScriptRun run(argv, {"OS2_DISPLAY=headless"}, {}, &pending);
    EXPECT_EQ(run.Wait(60s), exit);
  }
}

// An X server that accepts connections and never answers them (stopped):
// the run falls back to no display after its wait, and a signal ends it.
TEST(MoltraxFaults, AStoppedXServerHoldsNoRun) {
  XServer x;
  if (!x.ok()) GTEST_SKIP() << "Xvfb cannot be started";
  ProgramDir dir({"MOLTRAX", "MLTRXENG.DLL", "libos2x11.so"});
  x.Signal(SIGSTOP);
  {
    ScriptRun run({dir / "MOLTRAX", "/Status", "/Batch"}, {"DISPLAY=" + x.display(), "OS2_DISPLAY"});
    EXPECT_EQ(run.Wait(60s), kNotActive);
  }
  ScriptRun run({dir / "MOLTRAX", "/Status", "/Batch"}, {"DISPLAY=" + x.display(), "OS2_DISPLAY"});
  // Inside the wait for the server's answer, the only poll of a run whose
  // server does not answer.
  ASSERT_TRUE(WaitUntilAsleepIn(run.pid(), SYS_poll)) << ThreadWaits(run.pid());
  kill(run.pid(), SIGTERM);
  EXPECT_EQ(run.Wait(60s), kTerminated);
  x.Signal(SIGCONT);
}

// Waits (twenty seconds at most) until the run's message box waits for its
// answer; false when the run ended first.
bool WaitForBoxOf(ScriptRun& run) {
  for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
    WAITINGBOX boxes[8];
    const ULONG count = PmQueryWaitingBoxes(boxes, std::size(boxes));
    for (ULONG i = 0; i < count; ++i)
      if (boxes[i].pid == static_cast<ULONG>(run.pid())) return true;
    if (run.Wait(10ms)) return false;
  }
  return false;
}

// A server that resets when its last client leaves (one started without
// -noreset) is used at the first try: the check that it answers leaves it
// no moment without a client, in which it would reset and drop the
// connection being made. Each run that shows its box had its display.
TEST(MoltraxFaults, AServerThatResetsWhenIdleIsUsedAtOnce) {
  XServer x(XServer::Reset::kWhenIdle);
  SKIP_WITHOUT_X_SERVER(x);
  ProgramDir dir({"MOLTRAX", "MLTRXENG.DLL", "libos2x11.so"});
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE(run);
    ScriptRun status({dir / "MOLTRAX", "/Status"}, x.Env());
    // Alone on the server while it connects: a tool's connection would
    // keep the server from resetting. The box waiting for its answer, as
    // the record of waiting boxes tells without a connection, was shown.
    ASSERT_TRUE(WaitForBoxOf(status)) << "ended without its display";
    const std::string window = x.WaitForWindow("Querying Moltrax! status");
    ASSERT_FALSE(window.empty()) << "the box shows";
    ASSERT_TRUE(x.WaitForFocus(window));
    ASSERT_TRUE(x.Run({"xdotool", "key", "Return"}));
    EXPECT_EQ(status.Wait(20s), kNotActive);
  }
}

// The X server going away under a window ends the program with a status
// of its own.
TEST(MoltraxFaults, TheDisplayGoingAwayEndsWithItsStatus) {
  XServer x;
  if (!x.ok()) GTEST_SKIP() << "Xvfb cannot be started";
  std::vector<std::string> env = x.Env();
  ScriptRun box({BinPath("pmmsgbox"), "--title", "Going", "--text", "away"}, env);
  x.WaitForWindow("Going");
  x.Kill();
  EXPECT_EQ(box.Wait(20s), kDisplayLost);
}

// No display and no terminal: the settings window cannot be shown to
// anybody, so it is not made, and standard error says why.
TEST(MoltraxFaults, TheSettingsWindowNeedsADisplay) {
  ProgramDir dir;
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"/Batch"}}) {
    SCOPED_TRACE(options.empty() ? "" : options[0]);
    Pipe error;
    std::vector<std::string> argv{dir / "MOLTRAX"};
    argv.insert(argv.end(), options.begin(), options.end());
    ScriptRun run(argv, kNoDisplay, {-1, -1, error.write()});
    error.CloseWrite();
    EXPECT_EQ(run.Wait(60s), kSettingsFailed);
    EXPECT_NE(error.ReadAll().find("no display to show the settings window on"), std::string::npos);
  }
}

// Files where the run's files go that are no files: a record file that is
// a pipe nobody reads, a named object's name taken by a directory, a copy
// of a damaged list that cannot be written; and a user profile whose name
// is too long to be used whole.
TEST(MoltraxFaults, OddFilesInTheRunsPlaces) {
  ProgramDir dir;
  ScratchDir scratch;
  const std::string fifo = scratch / "record";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ScriptRun({dir / "MOLTRAX", "/Unload"}, {"OS2_RECORD=" + fifo, "OS2_DISPLAY=headless"}).Wait(60s), 5);

  ScratchDir ns;
  fs::create_directory(ns / "%5CSEM32%5CMOLTRAX%5CGUIACTIVE");
  EXPECT_EQ(RunOnTerminal(dir / "MOLTRAX", {}, {{"OS2_NAMESPACE=" + ns.path()}}).exitCode, kNamedObjectsUnusable);

  StoreList(dir / "MOLTRAX.INI", "damaged");
  ASSERT_EQ(mkfifo((dir / "MOLTRAX.DMG").c_str(), 0600), 0);
  const RunResult damaged = RunOnTerminal(dir / "MOLTRAX", {"/Status"});
  EXPECT_EQ(damaged.exitCode, kNotActive);
  EXPECT_NE(damaged.output.find("No copy of it could be saved to"), std::string::npos) << damaged.output;

  ProgramDir readOnly;
  readOnly.MakeReadOnly();
  const std::string longIni = "USER_INI=C:\\" + std::string(250, 'd') + "\\OS2.INI";
  OtherUserHome home;
  EXPECT_EQ(RunOnTerminal(readOnly / "MOLTRAX", {"/Status", "/Batch"}, home.Options(longIni)).exitCode,
            kSettingsUnreadable);
  EXPECT_FALSE(fs::exists(home.drive() + "/MOLTRAX.INI")) << "written one directory up";
}

// A program directory that cannot be named as an OS/2 path, or whose
// settings file's path would be too long, ends the run with the read
// error, and its box says why.
TEST(MoltraxFaults, AProgramDirectoryThatCannotHoldItsSettingsSaysWhy) {
  ScratchDir scratch;
  const struct {
    std::string name;
    std::string why;
  } cases[] = {
      {"back\\slash", "its path holds a backslash"},
      {std::string(250, 'd'), "longer than 259 characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string dir = scratch / c.name;
    fs::create_directory(dir);
    for (const char* file : {"MOLTRAX", "MLTRXENG.DLL", "libos2base.so", "libos2pm.so"})
      fs::copy_file(BinPath(file), dir + "/" + file);
    const RunResult run = RunOnTerminal(dir + "/MOLTRAX", {"/Status"});
    EXPECT_EQ(run.exitCode, kSettingsUnreadable);
    EXPECT_NE(run.output.find(c.why), std::string::npos) << run.output;
  }
}

// A terminal that reaches its end (Ctrl+D) leaves no box waiting.
TEST(MoltraxFaults, ABoxEndsWithItsTerminal) {
  ProgramDir dir;
  RunOptions options;
  options.answer = "\x04";  // Ctrl+D at the prompt: the terminal's end of file
  const RunResult run = RunOnTerminal(dir / "MOLTRAX", {"/Status"}, options);
  EXPECT_EQ(run.exitCode, kNotActive);
  EXPECT_EQ(run.boxes, 1);
}

// Loads and unloads racing each other each end, and leave at most one
// host, which the status tells.
TEST(MoltraxFaults, RacingLoadsAndUnloadsLeaveAtMostOneHost) {
  ProgramDir dir;
  EndHosts endHosts{dir};
  std::vector<std::unique_ptr<ScriptRun>> runs;
  for (int i = 0; i < 20; ++i)
    runs.push_back(std::make_unique<ScriptRun>(
        std::vector<std::string>{dir / "MOLTRAX", i % 2 ? "/Unload" : "/Load", "/Batch"}, kNoDisplay));
  for (auto& run : runs) EXPECT_TRUE(run->Wait(120s)) << "a run that never ends";
  const size_t hosts = ProcessesOf(dir / "MLTRXHK.BIN").size();
  EXPECT_LE(hosts, 1u);
  EXPECT_EQ(ScriptRun({dir / "MOLTRAX", "/Status", "/Batch"}, {}).Wait(60s), hosts ? 0 : kNotActive);
}

// A host that ends at once, before it reports, ends the load at once.
TEST(MoltraxFaults, AHostThatEndsAtOnceEndsTheLoadAtOnce) {
  ProgramDir dir{{"MOLTRAX", "MLTRXENG.DLL"}};
  std::ofstream(dir / "MLTRXHK.BIN") << "#!/bin/sh\nexit 1\n";
  fs::permissions(dir / "MLTRXHK.BIN", fs::perms::owner_all);
  EXPECT_EQ(ScriptRun({dir / "MOLTRAX", "/Load", "/Batch"}, {}).Wait(20s), kHostNotStarted);
}

}  // namespace
