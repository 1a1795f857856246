// pmmsgbox as a real process: its command line, its wait for an answer, and
// an answer typed on its terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "child_process.h"
#include "pm_fixture.h"
#include "test_env.h"

namespace {

using namespace std::chrono_literals;

TEST(PmMsgBox, CommandLine) {
  {
    ChildProcess help({BinPath("pmmsgbox"), "--help"});
    std::optional<std::string> first = help.ReadLine();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rfind("usage: pmmsgbox", 0), 0u);
    EXPECT_EQ(help.Wait(), 0);
  }
  const std::vector<std::vector<std::string>> bad = {
      {"--buttons", "maybe"}, {"--icon", "smile"}, {"--default", "4"}, {"--frobnicate", "1"}, {"--title"}};
  for (const auto& args : bad) {
    std::vector<std::string> argv = {BinPath("pmmsgbox")};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess child(argv);
    EXPECT_EQ(child.Wait(), 64) << args[0];
  }
  ChildProcess noFile({BinPath("pmmsgbox"), "--text-file", TestScratchPath() + "/absent"});
  EXPECT_EQ(noFile.Wait(), 65);
  for (const char* spec : {"PMVIOP:1", "NOSUCHLIB:20", "PMVIOP", "PMVIOP:6x"}) {
    ChildProcess noString({BinPath("pmmsgbox"), "--text-string", spec});
    EXPECT_EQ(noString.Wait(), 65) << spec;
  }
}

// With no terminal on its standard input and no display nobody can answer
// it: it ends at once as a box that cannot be shown, and says so on the way.
TEST(PmMsgBox, EndsUnansweredWithoutATerminal) {
  ChildProcess box({BinPath("pmmsgbox"), "--title", "Nobody", "--text", "Waiting", "--buttons", "okcancel"});
  EXPECT_EQ(box.Wait(10s), 255);
  EXPECT_EQ(LastRecordLine(), "WinMessageBox style=0x1 result=65535 title=Nobody text=Waiting");
}

// The title and text of the command line are the locale's, shown in the
// box's code page 437; bytes the locale does not read are taken as they are.
TEST(PmMsgBox, TheCommandLinesTextsAreTheLocales) {
  struct Case {
    const char* locale;
    std::string title, text;
    std::string shownTitle, shownText;
  };
  const Case cases[] = {
      {"C.UTF-8", "Caf\xC3\xA9", "Gr\xC3\xBC\xC3\x9F" "e \xC2\xA3 5", "Caf\x82", "Gr\x81\xE1" "e \x9C 5"},
      {"C", "Caf\x82", "Gr\x81\xE1" "e", "Caf\x82", "Gr\x81\xE1" "e"},
  };
  for (const Case& c : cases) {
    ChildProcess box({BinPath("pmmsgbox"), "--title", c.title, "--text", c.text}, {"LC_ALL=" + std::string(c.locale)});
    EXPECT_EQ(box.Wait(10s), 255) << c.locale;
    EXPECT_EQ(LastRecordLine(), "WinMessageBox style=0x0 result=65535 title=" + c.shownTitle + " text=" + c.shownText)
        << c.locale;
  }
}

// Ends the child on every way out of the test.
struct Reaped {
  pid_t pid;
  ~Reaped() {
    if (pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
  }
};

// The exit status of pid, or -1 when it is still running after the timeout.
int WaitExit(pid_t& pid, int master, std::chrono::milliseconds timeout) {
  for (auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;) {
    char drain[256];
    while (read(master, drain, sizeof drain) > 0) {
    }
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(20ms);
  }
  return -1;
}

TEST(PmMsgBox, AnsweredOnItsTerminal) {
  int master;
  const std::string program = BinPath("pmmsgbox");
  Reaped child{forkpty(&master, nullptr, nullptr, nullptr)};
  ASSERT_GE(child.pid, 0);
  if (child.pid == 0) {
    execl(program.c_str(), "pmmsgbox", "--title", "Ask", "--text", "Go on?", "--buttons", "yesnocancel",
          "--help-button", nullptr);
    _exit(127);
  }
  fcntl(master, F_SETFL, O_NONBLOCK);
  // A wrong answer asks again, and so does Help, which leaves the box up; a
  // name in any case answers.
  ASSERT_EQ(write(master, "maybe\nhelp\nNO\n", 14), 14);
  EXPECT_EQ(WaitExit(child.pid, master, 10s), MBID_NO);
  close(master);
  EXPECT_EQ(LastRecordLine(), "WinMessageBox style=0x2005 result=7 title=Ask text=Go on?");
}

}  // namespace
