// MOLTRAX on an X server of the test's own, driven with real X input
// (xdotool): the test of the predefined profiles chosen from the settings
// notebook's menu with Moltrax! loaded, its questions answered with keys,
// and the text sessions it started closed through the window manager's
// close, while the program runs and after it ended, each gone with no box
// left showing.
#include <gmock/gmock.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "actionprflist.h"
#include "child_process.h"
#include "moltrax_run.h"
#include "msgboxrecord.h"
#include "os2.h"
#include "profiledata.h"
#include "session_processes.h"
#include "settings/testpredefined.h"
#include "test_env.h"
#include "x_server.h"
#include "x_wm.h"

namespace {

using ::testing::ElementsAre;

constexpr char kSettingsTitle[] = "Moltrax! V2.0 Settings";
constexpr char kTestTitle[] = "Moltrax! test for closing text sessions";
const std::string kSessionTitle = "Moltrax!: test for closing ";

// The visible windows of that title.
std::vector<std::string> WindowsNamed(XServer& x, const std::string& title) {
  std::vector<std::string> windows;
  std::istringstream lines(x.Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}).value_or(""));
  for (std::string line; std::getline(lines, line);) windows.push_back(line);
  return windows;
}

// Waits (ten seconds at most) until the window is no longer shown.
bool WaitUntilGone(XServer& x, const std::string& title, const std::string& window) {
  for (int attempt = 0; attempt < 400; ++attempt) {
    const std::vector<std::string> windows = WindowsNamed(x, title);
    if (std::find(windows.begin(), windows.end(), window) == windows.end()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// The settings file of the program directory, as the program reads and
// writes it: the predefined profiles with their active states changed.
void StoreActive(const ProgramDir& dir, ULONG fWinActive, ULONG fFsActive) {
  HAB hab = WinInitialize(0);
  ProfileData data{};
  data.hini = PrfOpenProfile(hab, Os2Path(dir / "MOLTRAX.INI").c_str());
  ASSERT_EQ(LoadProfileData(hab, &data, PD_ACTIONPRFLIST), NO_ERROR);
  FindPredefinedActionPrf(data.pActionPrfList, PREDEFINED_WIN_CLOSE)->fActive = fWinActive;
  FindPredefinedActionPrf(data.pActionPrfList, PREDEFINED_FS_CLOSE)->fActive = fFsActive;
  EXPECT_EQ(SaveProfileData(hab, &data), NO_ERROR);
  DosFreeMem(data.pActionPrfList);
  WinTerminate(hab);
}

ULONG StoredActive(const ProgramDir& dir, ULONG ulPredefinedId) {
  HAB hab = WinInitialize(0);
  ProfileData data{};
  data.hini = PrfOpenProfile(hab, Os2Path(dir / "MOLTRAX.INI").c_str());
  ULONG fActive = 2;
  if (LoadProfileData(hab, &data, PD_ACTIONPRFLIST) == NO_ERROR)
    fActive = FindPredefinedActionPrf(data.pActionPrfList, ulPredefinedId)->fActive;
  PrfCloseProfile(data.hini);
  DosFreeMem(data.pActionPrfList);
  WinTerminate(hab);
  return fActive;
}

// Moltrax! loaded from the program directory, and unloaded whatever way the
// test leaves; a hook host that outlives that is killed.
class LoadedMoltrax {
 public:
  LoadedMoltrax(const ProgramDir& dir, std::vector<std::string> env) : dir_(dir), env_(std::move(env)) {
    ChildProcess load({dir_ / "MOLTRAX", "/Load", "/Batch"}, env_);
    loaded_ = load.Wait(std::chrono::seconds(70)) == 0;
  }
  ~LoadedMoltrax() {
    ChildProcess unload({dir_ / "MOLTRAX", "/Unload", "/Batch"}, env_);
    unload.Wait(std::chrono::seconds(70));
    for (pid_t host : ProcessesOf(dir_ / "MLTRXHK.BIN")) kill(host, SIGKILL);
  }
  LoadedMoltrax(const LoadedMoltrax&) = delete;
  LoadedMoltrax& operator=(const LoadedMoltrax&) = delete;
  bool ok() const { return loaded_; }

 private:
  const ProgramDir& dir_;
  std::vector<std::string> env_;
  bool loaded_ = false;
};

// The "OS/2 fs close" profile is not active: the Test asks first, is told
// Yes, and starts the four sessions, which the loaded hook lets close.
TEST(MoltraxOnX, TheTestFromTheMenuStartsTheSessionsAndEachClosesWithNoBoxLeft) {
  XServer x;
  if (!x.ok() || ProgramPath("xdotool").empty()) GTEST_SKIP() << "Xvfb or xdotool is missing";
  ProgramDir dir({"MOLTRAX", "MLTRXENG.DLL", "MLTRXENG.HLP", "MLTRXHK.BIN", "MLTRXDLL.DLL", "pmvio", "libos2x11.so"});
  std::vector<std::string> env = x.Env();
  env.push_back("SHELL=/bin/sh");
  StoreActive(dir, 1, 0);
  LoadedMoltrax moltrax(dir, env);
  ASSERT_TRUE(moltrax.ok());
  SessionGuard sessions(dir / "pmvio");
  const std::string recordBefore = ReadFileText(TestRecordPath());

  ChildProcess program({dir / "MOLTRAX"}, env);
  const std::string settings = x.WaitForWindow(kSettingsTitle);
  ASSERT_FALSE(settings.empty());
  // A click on its title bar makes it the active window.
  const std::string titleBar = std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) / 2);
  ASSERT_TRUE(x.Run({"xdotool", "mousemove", "--window", settings, "100", titleBar, "click", "1"}));
  ASSERT_TRUE(x.WaitForFocus(settings));
  // The Actions page; Tab into its Defined list, Tab on to the Active list,
  // whose only line is "OS/2 win close"; Enter opens its menu.
  ASSERT_TRUE(x.Run({"xdotool", "key", "alt+Next", "Tab", "Tab", "Return"}));
  std::string menu;
  for (int attempt = 0; attempt < 400 && menu.empty(); ++attempt) {
    std::istringstream windows(
        x.Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program.pid())}).value_or(""));
    for (std::string window; std::getline(windows, window);)
      if (window != settings) menu = window;
    if (menu.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_FALSE(menu.empty()) << "the Active list's menu did not open";
  ASSERT_TRUE(x.Run({"xdotool", "key", "t"}));  // ~Test...

  // OK to the question, Yes to activating "OS/2 fs close", OK to the
  // final message: each box's default button, by Return.
  for (int box = 0; box < 3; ++box) {
    SCOPED_TRACE(box);
    const std::string window = x.WaitForWindow(kTestTitle);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(x.WaitForFocus(window));
    ASSERT_TRUE(x.Run({"xdotool", "key", "Return"}));
    ASSERT_TRUE(WaitUntilGone(x, kTestTitle, window));
  }
  const std::string recorded = ReadFileText(TestRecordPath()).substr(recordBefore.size());
  EXPECT_THAT(recorded, ::testing::HasSubstr("result=6 title=" + std::string(kTestTitle) +
                                             " text=The predefined action profile labeled \xAEOS/2 fs close\xAF"));
  EXPECT_THAT(recorded, ::testing::HasSubstr(" text=Moltrax! created the following text session(s) for to test the "
                                             "predefined action profiles for closing text sessions:\\r\\rOS/2 "
                                             "Window\\rOS/2 Full Screen\\rDOS Window \\rDOS Full Screen\\r\\r"));

  // The sessions in their order, each a window of its own.
  std::vector<std::string> titles;
  std::vector<pid_t> pids;
  for (const SessionProcess& session : SessionsOfThisTest(dir / "pmvio")) {
    titles.push_back(session.title);
    pids.push_back(session.pid);
  }
  ASSERT_THAT(titles, ElementsAre(kSessionTitle + "OS/2 Window", kSessionTitle + "OS/2 Full Screen",
                                  kSessionTitle + "DOS Window ", kSessionTitle + "DOS Full Screen"));
  for (size_t i = 0; i < titles.size(); ++i) {
    SCOPED_TRACE(titles[i]);
    if (i == 1) {
      // The program ends; the sessions it started live on without it.
      ASSERT_TRUE(SendDeleteWindow(x.display(), settings));
      EXPECT_EQ(program.Wait(std::chrono::seconds(20)), 0);
      for (size_t j = i; j < pids.size(); ++j) EXPECT_TRUE(ProcessAlive(pids[j])) << titles[j];
    }
    const std::string window = x.WaitForWindow(titles[i]);
    ASSERT_FALSE(window.empty());
    // Closed while its shell runs: the system's question is answered by the
    // loaded hook, so nothing of that title is left showing.
    for (int attempt = 0; attempt < 400 && ChildrenOf(pids[i]).empty(); ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(SendDeleteWindow(x.display(), window));
    EXPECT_TRUE(ProcessGone(pids[i]));
    EXPECT_THAT(WindowsNamed(x, titles[i]), ::testing::IsEmpty());
    constexpr ULONG kQuestionStyle = MB_YESNO | MB_DEFBUTTON2 | MB_WARNING | MB_MOVEABLE;
    EXPECT_THAT(ReadFileText(TestRecordPath()),
                ::testing::HasSubstr(pm::MessageBoxRecordLine(kQuestionStyle, MBID_YES, titles[i], "")))
        << "answered Yes";
  }

  EXPECT_EQ(StoredActive(dir, PREDEFINED_FS_CLOSE), 1u) << "the activation is kept";
}

}  // namespace
