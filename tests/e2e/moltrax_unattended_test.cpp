// MOLTRAX where nobody watches: standard input, output and error are no
// terminals and there is no display (autostart, cron, a script), and runs
// ended by a signal. Nothing may wait for nobody, and every way out ends with
// the run's clean-up and an exit status a script can read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "moltrax_names.h"
#include "moltrax_run.h"
#include "os2.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr char kInitializing[] = "Initializing Moltrax!";
constexpr int kNoResourceLibrary = 13, kHostNotStarted = 20, kTerminated = 143,
              kInterrupted = 130;

// A box that nobody could answer, as the record file tells it.
std::string Unanswered(ULONG flStyle, const std::string& title, const std::string& text) {
  return Box(flStyle, MBID_ERROR, title, text);
}

void WriteSettings(const ProgramDir& dir, const char* pszKey, const void* pv, ULONG cb) {
  HAB hab = WinInitialize(0);
  HINI hini = PrfOpenProfile(hab, Os2Path(dir / "MOLTRAX.INI").c_str());
  ASSERT_NE(hini, NULLHANDLE);
  EXPECT_TRUE(PrfWriteProfileData(hini, "Moltrax!", pszKey, pv, cb));
  PrfCloseProfile(hini);
  WinTerminate(hab);
}

void RecordActivated(const ProgramDir& dir) {
  const ULONG session[4] = {0, 1, 1, 1};
  WriteSettings(dir, "SessionPrf", session, sizeof session);
}

// A run as a script makes it: pipes for standard input and output.
struct Unattended {
  std::optional<int> exit;
  std::string heard;  // what the record file gained
};
Unattended RunUnattended(const ProgramDir& dir, const std::vector<std::string>& args) {
  const std::string before = ReadFileText(TestRecordPath());
  std::vector<std::string> argv{dir / "MOLTRAX"};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess run(argv);
  Unattended result;
  result.exit = run.Wait(60s);  // the way out; a run that waits for nobody fails here
  result.heard = ReadFileText(TestRecordPath()).substr(before.size());
  return result;
}

// Boxes that would wait for a user end unanswered, and the run goes on to its
// end and its exit status.
TEST(MoltraxUnattended, BoxesEndUnansweredAndTheRunEnds) {
  ProgramDir help, noLibrary({"MOLTRAX", "MLTRXHK.BIN"}, "nolibrary"), otherLanguage({"MOLTRAX", "MLTRXENG.DLL"}, "language"),
      noHost({"MOLTRAX", "MLTRXENG.DLL"}, "nohost");
  WriteSettings(otherLanguage, "Language", "DEU", 4);
  RecordActivated(noHost);
  const std::string fallback =
      "Cannot load language specific Moltrax! resource library. The configuration is reset to use the default "
      "language resource library.";
  const struct {
    const ProgramDir& dir;
    std::vector<std::string> args;
    int exit;
    std::string heardStart;  // the record's first line
  } cases[] = {
      {help, {"/Help"}, 0, "WinAlarm 1\n" + Unanswered(MB_OK | MB_INFORMATION | MB_MOVEABLE, "Moltrax! V2.0", "Moltrax!")},
      {noLibrary, {"/Load"}, kNoResourceLibrary,
       Unanswered(MB_CANCEL | MB_ERROR | MB_MOVEABLE, "Moltrax!", "Cannot load Moltrax! resource library. Program aborted.")},
      {otherLanguage, {"/Status"}, 187,
       "WinAlarm 1\n" + Unanswered(MB_OK | MB_INFORMATION | MB_MOVEABLE, "Moltrax!", fallback)},
      // An autostart's /Initialize whose load fails says so, where nobody can answer.
      {noHost, {"/Initialize"}, kHostNotStarted,
       Unanswered(MB_CANCEL | MB_ERROR | MB_MOVEABLE, kInitializing, "Moltrax! cannot initialize.\r")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir.path() + " " + c.args[0]);
    const Unattended run = RunUnattended(c.dir, c.args);
    EXPECT_EQ(run.exit, c.exit);
    const std::string prefix = c.heardStart.substr(0, c.heardStart.find("text=") + 5);
    EXPECT_EQ(run.heard.substr(0, prefix.size()), prefix) << run.heard;
    EXPECT_NE(run.heard.find("result=65535"), std::string::npos) << run.heard;
  }
}

// A hook host that starts but never reports, as a program that hangs would:
// it leaves its process id beside itself, and the test ends it.
class SilentHost : public ::testing::Test {
 protected:
  SilentHost() {
    std::ofstream(dir_ / "MLTRXHK.BIN") << "#!/bin/sh\necho $$ > \"$0.pid\"\nexec sleep 300\n";
    fs::permissions(dir_ / "MLTRXHK.BIN", fs::perms::owner_all);
  }
  ~SilentHost() override {
    const std::string pid = ReadFileText(dir_ / "MLTRXHK.BIN.pid");
    if (!pid.empty()) kill(std::stoi(pid), SIGKILL);
  }
  bool HostStarted() {
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(10ms))
      if (!ReadFileText(dir_ / "MLTRXHK.BIN.pid").empty()) return true;
    return false;
  }
  std::string Record() const { return ReadFileText(TestRecordPath()); }

  ProgramDir dir_{{"MOLTRAX", "MLTRXENG.DLL"}};
};

// SIGTERM or Ctrl+C during the load's wait ends the run at once: no box, the
// settings written, the load's semaphore gone with the run.
TEST_F(SilentHost, ASignalEndsTheLoadsWait) {
  for (const auto& [signal, exit] : {std::pair{SIGTERM, kTerminated}, std::pair{SIGINT, kInterrupted}}) {
    SCOPED_TRACE(signal);
    fs::remove(dir_ / "MLTRXHK.BIN.pid");
    fs::remove(dir_ / "MOLTRAX.INI");
    const std::string before = Record();
    ChildProcess run({dir_ / "MOLTRAX", "/Load"});
    ASSERT_TRUE(HostStarted());
    run.Kill(signal);
    EXPECT_EQ(run.Wait(5s), exit);
    EXPECT_EQ(Record().substr(before.size()), "") << "nobody waits for a report";
    EXPECT_TRUE(fs::exists(dir_ / "MOLTRAX.INI")) << "the end sequence wrote the settings";
    HEV hev = NULLHANDLE;
    EXPECT_EQ(DosOpenEventSem(SEM_STARTUP, &hev), ERROR_SEM_NOT_FOUND);
    kill(std::stoi(ReadFileText(dir_ / "MLTRXHK.BIN.pid")), SIGKILL);
  }
}

// A box on a terminal waits for its user; a signal ends it and the run.
TEST(MoltraxSignal, EndsARunWaitingAtItsBox) {
  ProgramDir dir;
  int master = -1;
  const std::string program = dir / "MOLTRAX";
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl(program.c_str(), "MOLTRAX", "/Status", nullptr);
    _exit(127);
  }
  fcntl(master, F_SETFL, O_NONBLOCK);
  std::string output;
  for (auto end = std::chrono::steady_clock::now() + 20s;
       output.find("Answer with") == std::string::npos && std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(10ms)) {
    char chunk[256];
    for (ssize_t n; (n = read(master, chunk, sizeof chunk)) > 0;) output.append(chunk, static_cast<size_t>(n));
  }
  kill(pid, SIGTERM);
  int status = 0;
  bool reaped = false;
  for (auto end = std::chrono::steady_clock::now() + 5s; !reaped && std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(10ms))
    reaped = waitpid(pid, &status, WNOHANG) == pid;
  if (!reaped) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(master);
  EXPECT_NE(output.find("Answer with"), std::string::npos) << output;
  ASSERT_TRUE(reaped) << "the box still waits";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kTerminated);
}

}  // namespace
