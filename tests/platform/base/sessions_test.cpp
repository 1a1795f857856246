// DosStartSession for a PM program: an independent background process with
// no console and no handle of its starter, whose failure to start is known
// at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "os2.h"
#include "process_state.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace {

using namespace std::chrono_literals;

const std::string kChild = BinPath("base_session_child");

// The state letter of /proc/PID/stat ('Z' for a zombie); 0 when it is gone.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  size_t paren = line.rfind(')');
  return paren + 2 < line.size() ? line[paren + 2] : 0;
}

// Kills the started programs, which are not this process's children, on
// every way out of a test, and waits until they are gone.
class StartedPrograms {
 public:
  ~StartedPrograms() {
    for (pid_t pid : pids_) {
      kill(pid, SIGKILL);
      for (int i = 0; i < 500 && ProcessState(pid) != 0 && ProcessState(pid) != 'Z'; ++i) {
        std::this_thread::sleep_for(10ms);
      }
    }
  }
  void Add(pid_t pid) { pids_.push_back(pid); }

 private:
  std::vector<pid_t> pids_;
};

// The NAME=VALUE lines of a report once it is there; empty after 10 s.
std::map<std::string, std::string> WaitForReport(const std::string& path) {
  std::map<std::string, std::string> report;
  for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i) std::this_thread::sleep_for(10ms);
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    size_t equals = line.find('=');
    report[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return report;
}

// Start data for a PM session; the strings must outlive it.
STARTDATA PmSession(const std::string& program, std::string& inputs) {
  STARTDATA sd{};
  sd.Length = 60;
  sd.FgBg = SSF_FGBG_BACK;
  sd.PgmName = const_cast<PSZ>(program.c_str());
  sd.PgmInputs = reinterpret_cast<PBYTE>(inputs.data());
  sd.InheritOpt = SSF_INHERTOPT_PARENT;
  sd.SessionType = SSF_TYPE_PM;
  return sd;
}

class Session : public ::testing::Test {
 protected:
  ScratchDir dir_;
  const std::string program_ = OnDriveZ(kChild);
  std::string reportPath_ = dir_ / "report";
  StartedPrograms started_;
};

TEST_F(Session, TheProgramHasNoConsoleNoHandleOfTheStarterAndItsEnvironment) {
  ScopedEnv env("MOLTRAX_SESSION_TEST", "inherited");
  int leaked = open("/dev/null", O_RDONLY);  // not close-on-exec
  ASSERT_GE(leaked, 3);
  std::string inputs = "report " + reportPath_ + "  two\tthree ";
  STARTDATA sd = PmSession(program_, inputs);
  ULONG session = 0;
  PID pid = 0;
  ASSERT_EQ(DosStartSession(&sd, &session, &pid), NO_ERROR);
  started_.Add(pid);
  close(leaked);

  // The starter has no child left to reap: the program is not its child.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  auto report = WaitForReport(reportPath_);
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report["pid"], std::to_string(pid));
  EXPECT_EQ(report["sid"], std::to_string(pid));  // it leads a session of its own
  EXPECT_EQ(session, pid);
  EXPECT_NE(report["ppid"], std::to_string(getpid()));
  EXPECT_EQ(report["stdin"], "1");
  EXPECT_EQ(report["stdout"], "1");
  EXPECT_EQ(report["stderr"], "1");
  EXPECT_EQ(report["handles"], "");
  EXPECT_EQ(report["env"], "inherited");
  EXPECT_EQ(report["args"], "two|three|");
}

TEST_F(Session, AGivenEnvironmentReplacesTheStarters) {
  ScopedEnv env("MOLTRAX_SESSION_TEST", "inherited");
  std::string inputs = "report " + reportPath_;
  STARTDATA sd = PmSession(program_, inputs);
  char block[] = "OTHER=1\0MOLTRAX_SESSION_TEST=given\0";
  sd.Environment = reinterpret_cast<PBYTE>(block);
  PID pid = 0;
  ASSERT_EQ(DosStartSession(&sd, nullptr, &pid), NO_ERROR);
  started_.Add(pid);
  EXPECT_EQ(WaitForReport(reportPath_)["env"], "given");
}

TEST_F(Session, TheProgramOutlivesItsStarterAndIsNoZombie) {
  ChildProcess starter({kChild, "start", OnDriveZ(kChild), "report", reportPath_});
  auto line = starter.ReadLine();
  ASSERT_TRUE(line && line->rfind("started ", 0) == 0) << line.value_or("(nothing)");
  pid_t pid = std::stoi(line->substr(8));
  started_.Add(pid);
  ASSERT_EQ(starter.Wait(), 0);

  auto report = WaitForReport(reportPath_);
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report["ppid"], std::to_string(starter.pid()));
  char state = ProcessState(pid);
  EXPECT_TRUE(state == 'S' || state == 'R') << state;
}

TEST_F(Session, WhatCannotStartFailsAtOnce) {
  std::ofstream(dir_ / "data.bin") << "not a program";
  struct Case {
    std::string program;
    USHORT sessionType;
    USHORT related;
    USHORT length;
    APIRET rc;
  };
  const Case cases[] = {
      {OnDriveZ(dir_ / "MLTRXHK.BIN"), SSF_TYPE_PM, 0, 60, ERROR_FILE_NOT_FOUND},
      {OnDriveZ(dir_ / "NoDir/MLTRXHK.BIN"), SSF_TYPE_PM, 0, 60, ERROR_PATH_NOT_FOUND},
      {OnDriveZ(dir_ / "data.bin"), SSF_TYPE_PM, 0, 60, ERROR_EXE_MARKED_INVALID},  // not executable
      {OnDriveZ(dir_.path()), SSF_TYPE_PM, 0, 60, ERROR_FILE_NOT_FOUND},            // no program file
      {OnDriveZ(kChild), SSF_TYPE_DEFAULT, 0, 60, ERROR_INVALID_PARAMETER},
      {OnDriveZ(kChild), SSF_TYPE_PM, SSF_RELATED_CHILD, 60, ERROR_INVALID_PARAMETER},
      {OnDriveZ(kChild), SSF_TYPE_PM, 0, 32, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    std::string inputs = "report " + reportPath_;
    STARTDATA sd = PmSession(c.program, inputs);
    sd.SessionType = c.sessionType;
    sd.Related = c.related;
    sd.Length = c.length;
    auto begin = std::chrono::steady_clock::now();
    PID pid = 0;
    EXPECT_EQ(DosStartSession(&sd, nullptr, &pid), c.rc) << c.program;
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s) << c.program;
    if (pid) started_.Add(pid);
  }
  EXPECT_FALSE(std::filesystem::exists(reportPath_));
}

}  // namespace
