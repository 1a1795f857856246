// Text sessions started through DosStartSession as the test of the
// predefined profiles starts them, each in a process of its own: the
// window runs the shell on a terminal and lives on after its starter;
// closing it while the shell runs asks with the system's text, which a
// loaded Moltrax! answers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "child_process.h"
#include "hookhost_run.h"
#include "msgboxrecord.h"
#include "os2.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace {

using namespace std::chrono_literals;

constexpr ULONG kQuestionStyle = MB_YESNO | MB_DEFBUTTON2 | MB_WARNING | MB_MOVEABLE;
const std::string kSessionChild = BinPath("base_session_child");

struct TextType {
  USHORT type;
  const char* name;
  const char* module;
  ULONG id;
};
// The sessions of the test of the predefined profiles, in its order.
constexpr TextType kTypes[] = {
    {SSF_TYPE_WINDOWABLEVIO, "OS/2 Window", "PMVIOP", 60001},
    {SSF_TYPE_FULLSCREEN, "OS/2 Full Screen", "PMSHAPI", 20},
    {SSF_TYPE_WINDOWEDVDM, "DOS Window ", "PMVIOP", 60001},
    {SSF_TYPE_VDM, "DOS Full Screen", "PMVIOP", 60001},
};

std::string Title(const TextType& type) { return std::string("Moltrax!: test for closing ") + type.name; }

// The system's text, as the predefined profiles read it.
std::string SystemText(const TextType& type) {
  HAB hab = WinInitialize(0);
  HLIB hlib = WinLoadLibrary(hab, type.module);
  char text[950] = "";
  if (hlib) WinLoadString(hab, hlib, type.id, sizeof text, text);
  WinDeleteLibrary(hab, hlib);
  WinTerminate(hab);
  return text;
}

// The state letter of /proc/PID/stat; 0 when the process is gone.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const size_t paren = line.rfind(')');
  return paren + 2 < line.size() ? line[paren + 2] : 0;
}

bool Alive(pid_t pid) {
  const char state = ProcessState(pid);
  return state != 0 && state != 'Z';
}

// Waits (ten seconds at most) until the process is gone.
bool Gone(pid_t pid) {
  for (int i = 0; i < 1000 && Alive(pid); ++i) std::this_thread::sleep_for(10ms);
  return !Alive(pid);
}

std::map<std::string, std::string> WaitForReport(const std::string& path) {
  std::map<std::string, std::string> report;
  for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i) std::this_thread::sleep_for(10ms);
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    const size_t equals = line.find('=');
    report[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return report;
}

// The message boxes recorded so far.
size_t RecordedBoxes() {
  std::ifstream record(TestRecordPath());
  size_t boxes = 0;
  for (std::string line; std::getline(record, line);) boxes += line.rfind("WinMessageBox ", 0) == 0;
  return boxes;
}

// One text session started by a program that ends at once; the window and
// whatever runs in it are killed on every way out of the test.
class TextSession {
 public:
  TextSession(const TextType& type, const std::vector<std::string>& inputs, const std::vector<std::string>& env) {
    std::vector<std::string> argv{kSessionChild, "starttext", std::to_string(type.type), Title(type)};
    argv.insert(argv.end(), inputs.begin(), inputs.end());
    ChildProcess starter(argv, env);
    const std::optional<std::string> line = starter.ReadLine();
    if (line && line->rfind("started ", 0) == 0) window_ = std::stoi(line->substr(8));
    starterExit_ = starter.Wait();
  }
  ~TextSession() {
    for (pid_t pid : others_) kill(pid, SIGKILL);
    if (window_ > 0) {
      kill(window_, SIGKILL);  // its terminal hangs up: the shell goes with it
      Gone(window_);
    }
  }
  TextSession(const TextSession&) = delete;
  TextSession& operator=(const TextSession&) = delete;

  pid_t window() const { return window_; }
  std::optional<int> starterExit() const { return starterExit_; }
  // A process of the session, killed with it at the end.
  void Track(pid_t pid) { others_.push_back(pid); }

 private:
  pid_t window_ = -1;
  std::optional<int> starterExit_;
  std::vector<pid_t> others_;
};

class TextSessions : public ::testing::Test {
 protected:
  // A shell script that starts a long sleep and waits, and reports the
  // shell's and the sleep's process ids.
  std::vector<std::string> SleepingShell(const std::string& name) {
    const std::string script = dir_ / (name + ".sh"), report = dir_ / (name + ".pids");
    std::ofstream(script) << "sleep 1000 &\necho \"$$ $!\" > " << report << ".tmp && mv " << report << ".tmp "
                          << report << "\nwait\n";
    return {script};
  }
  // The shell's and the sleep's ids once the script has reported them.
  std::pair<pid_t, pid_t> Pids(const std::string& name) {
    const std::string report = dir_ / (name + ".pids");
    for (int i = 0; i < 1000 && !std::filesystem::exists(report); ++i) std::this_thread::sleep_for(10ms);
    pid_t shell = -1, sleeper = -1;
    std::ifstream(report) >> shell >> sleeper;
    return {shell, sleeper};
  }
  std::vector<std::string> ShellEnv() const { return {"SHELL=/bin/sh"}; }

  ScratchDir dir_;
};

TEST_F(TextSessions, EachTypeRunsTheShellOnATerminalOfItsOwnAndOutlivesItsStarter) {
  for (const TextType& type : kTypes) {
    SCOPED_TRACE(type.name);
    const std::string report = dir_ / ("report" + std::to_string(type.type));
    TextSession session(type, {"report", report}, {"SHELL=" + kSessionChild});
    ASSERT_GT(session.window(), 0);
    EXPECT_EQ(session.starterExit(), 0);
    std::map<std::string, std::string> seen = WaitForReport(report);
    ASSERT_FALSE(seen.empty()) << "the shell did not run";
    session.Track(std::stoi(seen["pid"]));
    EXPECT_EQ(seen["ppid"], std::to_string(session.window())) << "the shell is the window's";
    EXPECT_EQ(seen["sid"], seen["pid"]) << "the shell leads the terminal's session";
    EXPECT_EQ(seen["tty"], "1");
    EXPECT_EQ(seen["handles"], "") << "no handle of the starter or the window";
    EXPECT_TRUE(Alive(session.window()));
    std::ifstream cmdline("/proc/" + std::to_string(session.window()) + "/cmdline");
    std::string args((std::istreambuf_iterator<char>(cmdline)), {});
    EXPECT_NE(args.find(Title(type)), std::string::npos) << "titled by PgmTitle";
  }
}

TEST_F(TextSessions, AShellThatCannotRunFailsAtOnce) {
  for (const auto& [shell, rc] : {std::pair<std::string, APIRET>{"/nonexistent/sh", ERROR_PATH_NOT_FOUND},
                                  {dir_ / "missing-sh", ERROR_FILE_NOT_FOUND},
                                  {dir_.path(), ERROR_FILE_NOT_FOUND}}) {
    ChildProcess starter({kSessionChild, "starttext", "2", "T"}, {"SHELL=" + shell});
    EXPECT_EQ(starter.ReadLine(), "error " + std::to_string(rc)) << shell;
  }
}

TEST_F(TextSessions, ClosingWhileTheShellRunsAsksWithTheSystemsTextAndNobodysAnswerKeepsIt) {
  for (const TextType& type : kTypes) {
    SCOPED_TRACE(type.name);
    const std::string name = "asked" + std::to_string(type.type);
    TextSession session(type, SleepingShell(name), ShellEnv());
    const auto [shell, sleeper] = Pids(name);
    ASSERT_GT(sleeper, 0);
    session.Track(shell);
    session.Track(sleeper);
    // A request to end the window is a close, as the user's.
    kill(session.window(), SIGTERM);
    const std::string line =
        pm::MessageBoxRecordLine(kQuestionStyle, MBID_ERROR, Title(type), SystemText(type));
    for (int i = 0; i < 1000 && CountRecordLines(line) == 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(CountRecordLines(line), 1) << line;
    EXPECT_TRUE(Alive(session.window()));
    EXPECT_TRUE(Alive(shell));
    EXPECT_TRUE(Alive(sleeper));
  }
}

TEST_F(TextSessions, WithMoltraxLoadedClosingEndsEverySessionUnaskedAndTheWholeSessionGoes) {
  HookHostRun run({{SystemText(kTypes[0]), MBID_YES}, {SystemText(kTypes[1]), MBID_YES}});
  ASSERT_EQ(run.Start(), NO_ERROR);
  for (const TextType& type : kTypes) {
    SCOPED_TRACE(type.name);
    const std::string name = "answered" + std::to_string(type.type);
    TextSession session(type, SleepingShell(name), ShellEnv());
    const auto [shell, sleeper] = Pids(name);
    ASSERT_GT(sleeper, 0);
    session.Track(shell);
    session.Track(sleeper);
    kill(session.window(), SIGTERM);
    EXPECT_TRUE(Gone(session.window()));
    EXPECT_TRUE(Gone(shell));
    EXPECT_TRUE(Gone(sleeper)) << "the shell's child went with the session";
    EXPECT_EQ(CountRecordLines(pm::MessageBoxRecordLine(kQuestionStyle, MBID_YES, Title(type), SystemText(type))), 1);
  }
}

TEST_F(TextSessions, AnsweredNoTheSessionGoesOn) {
  HookHostRun run({{SystemText(kTypes[0]), MBID_NO}});
  ASSERT_EQ(run.Start(), NO_ERROR);
  TextSession session(kTypes[0], SleepingShell("no"), ShellEnv());
  const auto [shell, sleeper] = Pids("no");
  ASSERT_GT(sleeper, 0);
  session.Track(shell);
  session.Track(sleeper);
  kill(session.window(), SIGTERM);
  const std::string line = pm::MessageBoxRecordLine(kQuestionStyle, MBID_NO, Title(kTypes[0]), SystemText(kTypes[0]));
  for (int i = 0; i < 1000 && CountRecordLines(line) == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(CountRecordLines(line), 1);
  EXPECT_TRUE(Alive(session.window()));
  EXPECT_TRUE(Alive(sleeper));
}

// A close that comes while the window starts either ends the process before
// it could ask (nothing of the session runs yet) or is kept until the window
// exists and asks then: never a shell left behind without its window.
TEST_F(TextSessions, AClosingDuringStartUpLeavesNoShellWithoutItsWindow) {
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const size_t boxes = RecordedBoxes();
    const std::string name = "early" + std::to_string(i), pids = dir_ / (name + ".pids");
    TextSession session(kTypes[0], SleepingShell(name), ShellEnv());
    ASSERT_GT(session.window(), 0);
    kill(session.window(), SIGTERM);
    for (int wait = 0; wait < 1000 && Alive(session.window()) && RecordedBoxes() == boxes; ++wait)
      std::this_thread::sleep_for(10ms);
    if (Alive(session.window())) {
      EXPECT_EQ(RecordedBoxes(), boxes + 1) << "it asked";
      const auto [shell, sleeper] = Pids(name);
      session.Track(shell);
      session.Track(sleeper);
      EXPECT_TRUE(Alive(shell));
    } else if (std::filesystem::exists(pids)) {
      const auto [shell, sleeper] = Pids(name);
      EXPECT_TRUE(Gone(shell));
      EXPECT_TRUE(Gone(sleeper));
    }
  }
}

TEST_F(TextSessions, AShellThatEndsEndsItsWindowWithoutAsking) {
  const size_t boxes = RecordedBoxes();
  const std::string script = dir_ / "exit.sh";
  std::ofstream(script) << "exit 0\n";
  TextSession session(kTypes[0], {script}, ShellEnv());
  ASSERT_GT(session.window(), 0);
  EXPECT_TRUE(Gone(session.window()));
  EXPECT_EQ(RecordedBoxes(), boxes);
}

}  // namespace
