// MOLTRAX on an X server of the test's own, driven with real X input
// (xdotool): the test of the predefined profiles chosen from the settings
// notebook's menu with Moltrax! loaded, its questions answered with keys,
// and the text sessions it started closed through the window manager's
// close, while the program runs and after it ended, each gone with no box
// left showing.
#include <gmock/gmock.h>
#include <signal.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "actionprflist.h"
#include "actionprfwalk.h"
#include "hookhostcontrol.h"
#include "journalfile.h"
#include "child_process.h"
#include "desktop_session.h"
#include "moltrax_names.h"
#include "moltrax_run.h"
#include "msgboxrecord.h"
#include "os2.h"
#include "os2/pmwaitingboxes.h"
#include "profiledata.h"
#include "scratch_dir.h"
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

// Waits (ten seconds at most) until the window is no longer shown.
bool WaitUntilGone(XServer& x, const std::string& title, const std::string& window) {
  for (int attempt = 0; attempt < 400; ++attempt) {
    const std::vector<std::string> windows = x.WindowsNamed(title);
    if (std::find(windows.begin(), windows.end(), window) == windows.end()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// Waits (ten seconds at most) until the list the hooks read has, or has
// not, an active profile for the text: the hook's own match.
bool WaitUntilPublished(const std::string& text, bool fActive) {
  for (int attempt = 0; attempt < 400; ++attempt) {
    PVOID pv = nullptr;
    bool found = false;
    if (DosGetNamedSharedMem(&pv, SHAREMEM_ACTIONPRFLIST, PAG_READ) == NO_ERROR) {
      found = FindActiveActionPrf(static_cast<const ActionPrfList*>(pv), text.c_str()) != nullptr;
      DosFreeMem(pv);
    }
    if (found == fActive) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// Waits (ten seconds at most) until a box with the text waits, as the
// record of waiting boxes lists it.
bool WaitForWaitingBox(const std::string& text) {
  for (int attempt = 0; attempt < 400; ++attempt) {
    std::vector<WAITINGBOX> boxes(16);
    boxes.resize(PmQueryWaitingBoxes(boxes.data(), static_cast<ULONG>(boxes.size())));
    for (const WAITINGBOX& box : boxes)
      if (box.szText == text) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// The settings file of the program directory, as the program reads and
// writes it: predefined profiles with their active states changed.
struct Activation {
  ULONG ulPredefinedId;
  ULONG fActive;
};
void StoreActive(const ProgramDir& dir, std::initializer_list<Activation> activations) {
  HAB hab = WinInitialize(0);
  ProfileData data{};
  data.hini = PrfOpenProfile(hab, Os2Path(dir / "MOLTRAX.INI").c_str());
  ASSERT_EQ(LoadProfileData(hab, &data, PD_ACTIONPRFLIST), NO_ERROR);
  for (const Activation& a : activations)
    FindPredefinedActionPrf(data.pActionPrfList, a.ulPredefinedId)->fActive = a.fActive;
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

// MOLTRAX's settings notebook on the server, from a program directory of
// its own, with Moltrax! loaded.
class NotebookOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_X_SERVER(x_);
    env_ = x_.Env();
    env_.push_back("SHELL=/bin/sh");
  }

  // Loads Moltrax!, opens the settings notebook and makes it the active
  // window by a click on its title bar, which leaves the keys on its top
  // tab (unless it is to stay inactive); the notebook's window.
  std::string Open(bool activate = true) {
    moltrax_ = std::make_unique<LoadedMoltrax>(dir_, env_);
    if (!moltrax_->ok()) return {};
    return OpenNotebook(activate);
  }
  // The same with Moltrax! as it is.
  std::string OpenNotebook(bool activate = true) {
    program_ = std::make_unique<ChildProcess>(std::vector<std::string>{dir_ / "MOLTRAX"}, env_);
    const std::string settings = x_.WaitForWindow(kSettingsTitle);
    if (settings.empty() || !activate) return settings;
    const std::string titleBar = std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) / 2);
    if (!x_.Run({"xdotool", "mousemove", "--window", settings, "100", titleBar, "click", "1"})) return {};
    return x_.WaitForFocus(settings) ? settings : std::string();
  }
  // Waits until the program shows a window besides the notebook: the menu
  // that the keys opened.
  bool WaitForMenu(const std::string& settings) { return !x_.WaitForOtherWindow(program_->pid(), settings).empty(); }
  // The Sniffer, opened as a user does from the Actions page: a click on the
  // Defined list's line (where the window opens it) gives the list the keys
  // wherever the notebook had them; its menu by Enter, ~Sniffer... Its
  // window once it has the keys, empty otherwise.
  std::string OpenSniffer(const std::string& settings) {
    if (!x_.Run({"xdotool", "key", "alt+Next"}) ||
        !x_.Run({"xdotool", "mousemove", "--window", settings, "80", "90", "click", "1"}) ||
        !x_.Run({"xdotool", "key", "Return"}) || !WaitForMenu(settings) || !x_.Run({"xdotool", "key", "s"}))
      return {};
    const std::string sniffer = x_.WaitForWindow("Sniffer: message boxes waiting now");
    return !sniffer.empty() && x_.WaitForFocus(sniffer) ? sniffer : std::string();
  }
  // In the Sniffer, which has the keys: Enter on its first box, OK in the
  // New dialog it opens, then ~Activate from the menu of the Defined list's
  // new last line.
  void ActivateTheFirstBoxOfTheSniffer(const std::string& settings) {
    ASSERT_TRUE(x_.Run({"xdotool", "key", "Return"}));
    const std::string dialog = x_.WaitForWindow("Create a new action profile");
    ASSERT_FALSE(dialog.empty());
    ASSERT_TRUE(x_.WaitForFocus(dialog));
    ASSERT_TRUE(x_.Run({"xdotool", "key", "Return"}));
    ASSERT_TRUE(WaitUntilGone(x_, "Create a new action profile", dialog));
    ASSERT_TRUE(x_.WaitForFocus(settings));
    ASSERT_TRUE(x_.Run({"xdotool", "key", "End", "Return"}));
    ASSERT_TRUE(WaitForMenu(settings));
    ASSERT_TRUE(x_.Run({"xdotool", "key", "a"}));
  }

  XServer x_;
  ProgramDir dir_{{"MOLTRAX", "MLTRXENG.DLL", "MLTRXENG.HLP", "MLTRXHK.BIN", "MLTRXDLL.DLL", "pmvio", "libos2x11.so"}};
  std::vector<std::string> env_;
  std::unique_ptr<LoadedMoltrax> moltrax_;
  SessionGuard sessions_{dir_ / "pmvio"};
  std::unique_ptr<ChildProcess> program_;
};

// The "OS/2 fs close" profile is not active: the Test asks first, is told
// Yes, and starts the four sessions, which the loaded hook lets close.
TEST_F(NotebookOnX, TheTestFromTheMenuStartsTheSessionsAndEachClosesWithNoBoxLeft) {
  StoreActive(dir_, {{PREDEFINED_WIN_CLOSE, 1}, {PREDEFINED_FS_CLOSE, 0}});
  const std::string recordBefore = ReadFileText(TestRecordPath());
  const std::string settings = Open();
  ASSERT_FALSE(settings.empty());
  // The Actions page; Tab into its Defined list, Tab on to the Active list,
  // whose only line is "OS/2 win close"; Enter opens its menu.
  ASSERT_TRUE(x_.Run({"xdotool", "key", "alt+Next", "Tab", "Tab", "Return"}));
  ASSERT_TRUE(WaitForMenu(settings)) << "the Active list's menu did not open";
  ASSERT_TRUE(x_.Run({"xdotool", "key", "t"}));  // ~Test...

  // OK to the question, Yes to activating "OS/2 fs close", OK to the
  // final message: each box's default button, by Return.
  for (int box = 0; box < 3; ++box) {
    SCOPED_TRACE(box);
    const std::string window = x_.WaitForWindow(kTestTitle);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(x_.WaitForFocus(window));
    if (box == 2) {
      // The sessions, started in the background, come up behind the final
      // message and the notebook.
      std::vector<std::string> sessions;
      for (const char* name : {"OS/2 Window", "OS/2 Full Screen", "DOS Window ", "DOS Full Screen"})
        sessions.push_back(x_.WaitForWindow(kSessionTitle + name));
      const std::vector<std::string> order = StackingOrder(x_.display());
      auto place = [&order](const std::string& shown) {
        return std::find(order.begin(), order.end(), shown) - order.begin();
      };
      for (const std::string& session : sessions) {
        ASSERT_FALSE(session.empty());
        EXPECT_LT(place(session), place(window)) << session << " is in front of the final message";
        EXPECT_LT(place(session), place(settings)) << session << " is in front of the notebook";
      }
    }
    ASSERT_TRUE(x_.Run({"xdotool", "key", "Return"}));
    ASSERT_TRUE(WaitUntilGone(x_, kTestTitle, window));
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
  for (const SessionProcess& session : SessionsOfThisTest(dir_ / "pmvio")) {
    titles.push_back(session.title);
    pids.push_back(session.pid);
  }
  ASSERT_THAT(titles, ElementsAre(kSessionTitle + "OS/2 Window", kSessionTitle + "OS/2 Full Screen",
                                  kSessionTitle + "DOS Window ", kSessionTitle + "DOS Full Screen"));
  for (size_t i = 0; i < titles.size(); ++i) {
    SCOPED_TRACE(titles[i]);
    if (i == 1) {
      // The program ends; the sessions it started live on without it.
      ASSERT_TRUE(SendDeleteWindow(x_.display(), settings));
      EXPECT_EQ(program_->Wait(std::chrono::seconds(20)), 0);
      for (size_t j = i; j < pids.size(); ++j) EXPECT_TRUE(ProcessAlive(pids[j])) << titles[j];
    }
    const std::string window = x_.WaitForWindow(titles[i]);
    ASSERT_FALSE(window.empty());
    // Closed while its shell runs: the system's question is answered by the
    // loaded hook, so nothing of that title is left showing.
    for (int attempt = 0; attempt < 400 && ChildrenOf(pids[i]).empty(); ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(SendDeleteWindow(x_.display(), window));
    EXPECT_TRUE(ProcessGone(pids[i]));
    EXPECT_THAT(x_.WindowsNamed(titles[i]), ::testing::IsEmpty());
    constexpr ULONG kQuestionStyle = MB_YESNO | MB_DEFBUTTON2 | MB_WARNING | MB_MOVEABLE;
    EXPECT_THAT(ReadFileText(TestRecordPath()),
                ::testing::HasSubstr(pm::MessageBoxRecordLine(kQuestionStyle, MBID_YES, titles[i], "")))
        << "answered Yes";
  }

  EXPECT_EQ(StoredActive(dir_, PREDEFINED_FS_CLOSE), 1u) << "the activation is kept";
}

// The hook host of the program directory held back: started, it waits for
// the test's word before it runs (the real one, under another name). Every
// host is killed on the way out.
class HeldHookHost {
 public:
  explicit HeldHookHost(const ProgramDir& dir) : dir_(dir) {
    const std::string real = dir_ / "MLTRXHK.real", go = dir_ / "go";
    ok_ = std::rename((dir_ / "MLTRXHK.BIN").c_str(), real.c_str()) == 0 && mkfifo(go.c_str(), 0600) == 0;
    std::ofstream script(dir_ / "MLTRXHK.BIN");
    script << "#!/bin/sh\nread word < '" << go << "' && exec '" << real << "' \"$@\"\n";
    script.close();
    ok_ = ok_ && script && chmod((dir_ / "MLTRXHK.BIN").c_str(), 0700) == 0;
  }
  ~HeldHookHost() {
    // A host still waiting is told nothing and ends without running.
    if (const int fd = open((dir_ / "go").c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) close(fd);
    for (pid_t host : ProcessesOf(dir_ / "MLTRXHK.real")) kill(host, SIGKILL);
  }
  HeldHookHost(const HeldHookHost&) = delete;
  HeldHookHost& operator=(const HeldHookHost&) = delete;
  bool ok() const { return ok_; }
  // Lets a host that waits run; false when none waits (yet).
  bool Release() {
    const int fd = open((dir_ / "go").c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool written = write(fd, "go\n", 3) == 3;
    close(fd);
    return written;
  }
  std::vector<pid_t> Running() const { return ProcessesOf(dir_ / "MLTRXHK.real"); }

 private:
  const ProgramDir& dir_;
  bool ok_ = false;
};

// The pure yellow pixels of the window on the screen: the status icon's
// light while Moltrax! is being activated or deactivated.
long YellowPixels(XServer& x, const std::string& window) {
  const auto pixels = ShownPixels(x.display(), window);
  return pixels ? std::count(pixels->begin(), pixels->end(), 0xFFFF00ul) : -1;
}

// Each passing state of the Session page is on the screen while the hook
// host is on its way: in while it waits to run, out while it is stopped.
TEST_F(NotebookOnX, TheSessionPageShowsEachPassingStateOnTheScreen) {
  HeldHookHost host(dir_);
  ASSERT_TRUE(host.ok());
  const std::string settings = OpenNotebook();
  ASSERT_FALSE(settings.empty());
  const long before = YellowPixels(x_, settings);
  // "~activate Moltrax!", the Session page's first control, by Tab and Space.
  ASSERT_TRUE(x_.Run({"xdotool", "key", "Tab", "space"}));
  long activating = before;
  for (int attempt = 0; attempt < 400 && activating == before; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    activating = YellowPixels(x_, settings);
  }
  EXPECT_GT(activating, before) << "\"being activated\" is not shown while the host starts";
  // (The host starts after the state was shown.)
  bool released = false;
  for (int attempt = 0; attempt < 400 && !(released = host.Release()); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_TRUE(released);
  for (int attempt = 0; attempt < 400 && QueryHookHost() != NO_ERROR; ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_EQ(QueryHookHost(), NO_ERROR);

  // The host stopped, the unload waits for it.
  const std::vector<pid_t> running = host.Running();
  ASSERT_EQ(running.size(), 1u);
  long active = activating;
  for (int attempt = 0; attempt < 400 && active >= activating; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    active = YellowPixels(x_, settings);
  }
  kill(running[0], SIGSTOP);
  ASSERT_TRUE(x_.Run({"xdotool", "key", "space"}));
  long deactivating = active;
  for (int attempt = 0; attempt < 400 && deactivating == active; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    deactivating = YellowPixels(x_, settings);
  }
  kill(running[0], SIGCONT);
  EXPECT_GT(deactivating, active) << "\"being deactivated\" is not shown while the host ends";
  EXPECT_TRUE(ProcessGone(running[0]));

  ASSERT_TRUE(SendDeleteWindow(x_.display(), settings));
  EXPECT_EQ(program_->Wait(std::chrono::seconds(20)), 0);
}

// A profile made with New in the Defined list's menu and activated from
// that menu answers a box of another program at once, with the notebook
// still open; deactivated from the Active list's menu, it answers no more.
TEST_F(NotebookOnX, AProfileMadeWithNewAndActivatedAnswersABoxAtOnce) {
  // A user's line sorts behind the predefined profiles' in either list.
  const std::string text = "Shall the demo go on?";
  const std::string settings = Open();
  ASSERT_FALSE(settings.empty());
  // The Actions page, Tab into its Defined list, its menu by Enter, ~New...
  ASSERT_TRUE(x_.Run({"xdotool", "key", "alt+Next", "Tab", "Return"}));
  ASSERT_TRUE(WaitForMenu(settings)) << "the Defined list's menu did not open";
  ASSERT_TRUE(x_.Run({"xdotool", "key", "n"}));
  // The dialog takes the text in its focused field; its default button
  // "OK" and action "Press button" stay as they are offered.
  const std::string dialog = x_.WaitForWindow("Create a new action profile");
  ASSERT_FALSE(dialog.empty());
  ASSERT_TRUE(x_.WaitForFocus(dialog));
  ASSERT_TRUE(x_.Run({"xdotool", "type", text}));
  ASSERT_TRUE(x_.Run({"xdotool", "key", "Return"}));
  ASSERT_TRUE(WaitUntilGone(x_, "Create a new action profile", dialog));
  // The keys are the notebook's again: its line, the last, activated from
  // the Defined list's menu.
  ASSERT_TRUE(x_.WaitForFocus(settings));
  ASSERT_TRUE(x_.Run({"xdotool", "key", "End", "Return"}));
  ASSERT_TRUE(WaitForMenu(settings));
  ASSERT_TRUE(x_.Run({"xdotool", "key", "a"}));  // ~Activate

  auto box = [&] {
    std::vector<std::string> argv{BinPath("pmmsgbox"), "--title", "Demo", "--text", text, "--buttons", "okcancel"};
    return std::make_unique<ChildProcess>(argv, env_);
  };
  ASSERT_TRUE(WaitUntilPublished(text, true));
  EXPECT_EQ(box()->Wait(), MBID_OK);
  EXPECT_FALSE(program_->Wait(std::chrono::milliseconds(0))) << "the notebook is still open";

  // The activated line went to the Active list with the keys; it is the
  // last there: De~activate from its menu.
  ASSERT_TRUE(x_.Run({"xdotool", "key", "End", "Return"}));
  ASSERT_TRUE(WaitForMenu(settings));
  ASSERT_TRUE(x_.Run({"xdotool", "key", "a"}));
  ASSERT_TRUE(WaitUntilPublished(text, false));
  // Now the box waits for its user, who ends it.
  auto next = box();
  const std::string waiting = x_.WaitForWindow("Demo");
  ASSERT_FALSE(waiting.empty()) << "the box was answered after the deactivation";
  ASSERT_TRUE(x_.WaitForFocus(waiting));
  ASSERT_TRUE(x_.Run({"xdotool", "key", "Escape"}));
  EXPECT_EQ(next->Wait(), MBID_CANCEL);

  ASSERT_TRUE(SendDeleteWindow(x_.display(), settings));
  EXPECT_EQ(program_->Wait(std::chrono::seconds(20)), 0);
}

// A box of another program waits. The Sniffer, from the Defined list's
// menu, lists it with the keys on its line (also after its help was shown
// and closed); Enter opens the New dialog with the box's whole text and
// default button, OK stores the profile, and activated from the menu it
// answers the next box of that text with no input. Nothing of this answered
// the box the profile was made from.
TEST_F(NotebookOnX, TheSnifferMakesAProfileOfAWaitingBoxThatAnswersTheNextOne) {
  const std::string text = "Delete the old logs?\nThey cannot be brought back.\nDelete them all?";
  auto box = [&] {
    std::vector<std::string> argv{BinPath("pmmsgbox"), "--title", "Logs", "--text", text, "--buttons", "yesno"};
    return std::make_unique<ChildProcess>(argv, env_);
  };
  const auto waiting = box();
  // The box has taken the keys before the notebook takes them from it.
  const std::string logs = x_.WaitForWindow("Logs");
  ASSERT_FALSE(logs.empty());
  ASSERT_TRUE(x_.WaitForFocus(logs));
  const std::string settings = Open();
  ASSERT_FALSE(settings.empty());
  const std::string sniffer = OpenSniffer(settings);
  ASSERT_FALSE(sniffer.empty());
  // F1 shows its help; closed, the help gives the keys back to its list.
  ASSERT_TRUE(x_.Run({"xdotool", "key", "F1"}));
  const std::string help = x_.WaitForWindow("Moltrax! V2.0");
  ASSERT_FALSE(help.empty());
  ASSERT_TRUE(x_.WaitForFocus(help));
  ASSERT_TRUE(x_.Run({"xdotool", "key", "Escape"}));
  ASSERT_TRUE(WaitUntilGone(x_, "Moltrax! V2.0", help));
  ASSERT_TRUE(x_.WaitForFocus(sniffer));
  ActivateTheFirstBoxOfTheSniffer(settings);
  ASSERT_TRUE(WaitUntilPublished(text, true)) << "no active profile has the box's whole text";
  EXPECT_FALSE(waiting->Wait(std::chrono::milliseconds(0))) << "the box the profile was made from was answered";
  EXPECT_EQ(box()->Wait(), MBID_YES);

  ASSERT_TRUE(SendDeleteWindow(x_.display(), settings));
  EXPECT_EQ(program_->Wait(std::chrono::seconds(20)), 0);
}

// With the desktop bridge running, a desktop dialog waiting (zenity, on the
// desktop's own display and buses) is in the Sniffer too: the profile made
// of it answers the next such dialog.
TEST_F(NotebookOnX, TheSnifferListsAWaitingDesktopDialogAndItsProfileAnswersTheNext) {
  DesktopSession desktop;
  SKIP_WITHOUT_DESKTOP(desktop);
  std::filesystem::copy_file(BinPath("MLTRXAT.BIN"), dir_ / "MLTRXAT.BIN");  // the host's bridge
  const std::string text = "Empty the bin?\nIts files are lost for good.";
  auto dialog = [&] {
    return std::make_unique<ChildProcess>(std::vector<std::string>{ProgramPath("zenity"), "--question", "--no-markup",
                                                                   "--title=Bin", "--text=" + text});
  };
  const auto waiting = dialog();
  ASSERT_FALSE(desktop.x().WaitForWindow("Bin").empty());
  const std::string settings = Open();
  ASSERT_FALSE(settings.empty());
  ASSERT_TRUE(WaitForWaitingBox(text)) << "the bridge did not enter the dialog";
  ASSERT_FALSE(OpenSniffer(settings).empty());
  ActivateTheFirstBoxOfTheSniffer(settings);
  ASSERT_TRUE(WaitUntilPublished(text, true)) << "no active profile has the dialog's whole text";
  EXPECT_EQ(dialog()->Wait(std::chrono::seconds(20)), 0) << "the next dialog was not answered Yes";

  ASSERT_TRUE(SendDeleteWindow(x_.display(), settings));
  EXPECT_EQ(program_->Wait(std::chrono::seconds(20)), 0);
}

// Whether the notebook's page shows its texts: dark pixels on the page's
// side of the window, below the title bar and above the page buttons (a
// page drawn over by the notebook shows only its background there).
bool PageDrawn(const Pixels& shot) {
  for (int y = shot.cy / 8; y < shot.cy * 7 / 8; ++y)
    for (int x = shot.cx / 16; x < shot.cx * 2 / 3; ++x)
      if ((shot.At(x, y) & 0xC0C0C0) == 0) return true;
  return false;
}

// The Session page's check box clicked with the mouse while the keys were
// on the notebook's tab, and while the window was not the active one: it
// unloads Moltrax!, and the page is still there to see once the program
// has painted everything (it writes its idle screenshot).
TEST_F(NotebookOnX, TheSessionPageStaysDrawnWhenItsCheckBoxIsClicked) {
  const std::string idle = TestScratchPath() + "/idle.png";
  env_.push_back("OS2_SCREENSHOT=" + idle);
  for (const bool activate : {true, false}) {
    SCOPED_TRACE(activate ? "the keys on the tab" : "the window inactive");
    const std::string settings = Open(activate);
    ASSERT_FALSE(settings.empty());
    // The check box, at its place in the window as the notebook opens it.
    ASSERT_TRUE(x_.Run({"xdotool", "mousemove", "--window", settings, "43", "209", "click", "1"}));
    for (int attempt = 0; attempt < 400 && !ProcessesOf(dir_ / "MLTRXHK.BIN").empty(); ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_THAT(ProcessesOf(dir_ / "MLTRXHK.BIN"), ::testing::IsEmpty()) << "the click did not unload Moltrax!";
    std::remove(idle.c_str());
    for (int attempt = 0; attempt < 400 && !std::filesystem::exists(idle); ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    const std::optional<Pixels> shot = x_.Shoot(settings);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(PageDrawn(*shot)) << "the page is blank";
    ASSERT_TRUE(SendDeleteWindow(x_.display(), settings));
    EXPECT_EQ(program_->Wait(std::chrono::seconds(20)), 0);
    moltrax_.reset();
  }
}

// The Defined list's line taken by a click and by the arrow key, while the
// Active list holds the selection, is the one its menu acts on: Activate
// activates it.
TEST_F(NotebookOnX, ALineOfTheDefinedListTakenByAClickOrAKeyIsActivatedFromItsMenu) {
  constexpr ULONG kShutdown = 0x802;  // the Defined list's only line
  struct Case {
    const char* how;
    std::vector<std::string> take;  // xdotool's arguments, on the Actions page
  };
  // The line, at its place in the window as the notebook opens it.
  const Case cases[] = {{"a click", {"mousemove", "--window", "", "80", "90", "click", "1"}},
                        {"the arrow key", {"key", "Tab", "Down"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    StoreActive(dir_, {{kShutdown, 0}});
    const std::string settings = Open();
    ASSERT_FALSE(settings.empty());
    ASSERT_TRUE(x_.Run({"xdotool", "key", "alt+Next"}));
    std::vector<std::string> take{"xdotool"};
    for (const std::string& arg : c.take) take.push_back(arg.empty() ? settings : arg);
    ASSERT_TRUE(x_.Run(take));
    ASSERT_TRUE(x_.Run({"xdotool", "key", "Return"}));
    ASSERT_TRUE(WaitForMenu(settings)) << "the Defined list's menu did not open";
    ASSERT_TRUE(x_.Run({"xdotool", "key", "a"}));  // ~Activate
    ASSERT_TRUE(SendDeleteWindow(x_.display(), settings));
    EXPECT_EQ(program_->Wait(std::chrono::seconds(20)), 0);
    EXPECT_EQ(StoredActive(dir_, kShutdown), 1u);
    moltrax_.reset();
  }
}

// Where the server has a window, from xdotool's report.
struct Geometry {
  int x = 0, y = 0, cx = 0, cy = 0;
};
std::optional<Geometry> GeometryOf(XServer& x, const std::string& window) {
  const std::optional<std::string> out = x.Run({"xdotool", "getwindowgeometry", "--shell", window});
  if (!out) return std::nullopt;
  Geometry g;
  std::istringstream lines(*out);
  for (std::string line; std::getline(lines, line);) {
    std::sscanf(line.c_str(), "X=%d", &g.x);
    std::sscanf(line.c_str(), "Y=%d", &g.y);
    std::sscanf(line.c_str(), "WIDTH=%d", &g.cx);
    std::sscanf(line.c_str(), "HEIGHT=%d", &g.cy);
  }
  return g;
}

// PM's frame keys typed with the focus on a control of a page (the Session
// page's check box): each does its frame command; Alt+F4 ends the program.
// (A minimised window stays shown on a server without a window manager, so
// Alt+F9 is seen in the window's own state, by the in-process tests.)
TEST_F(NotebookOnX, TheFrameKeysWorkWithTheFocusOnAControlOfAPage) {
  const int cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  struct Case {
    std::vector<std::string> keys;
    std::function<bool(const Geometry& was, const Geometry& now)> done;
  };
  const Case cases[] = {
      {{"alt+F10"}, [&](const Geometry&, const Geometry& now) { return now.cx == cxScreen; }},
      {{"alt+F5"}, [&](const Geometry&, const Geometry& now) { return now.cx < cxScreen; }},
      {{"alt+F7", "Right", "Right", "Return"}, [](const Geometry& was, const Geometry& now) { return now.x > was.x; }},
      {{"alt+F8", "Right", "Right", "Return"},
       [](const Geometry& was, const Geometry& now) { return now.cx > was.cx; }},
  };
  const std::string settings = Open();
  ASSERT_FALSE(settings.empty());
  ASSERT_TRUE(x_.Run({"xdotool", "key", "Tab"}));  // into the page, on its check box
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front());
    const std::optional<Geometry> was = GeometryOf(x_, settings);
    ASSERT_TRUE(was);
    std::vector<std::string> argv{"xdotool", "key"};
    argv.insert(argv.end(), c.keys.begin(), c.keys.end());
    ASSERT_TRUE(x_.Run(argv));
    bool done = false;
    for (int attempt = 0; attempt < 400 && !done; ++attempt) {
      const std::optional<Geometry> now = GeometryOf(x_, settings);
      done = now && c.done(*was, *now);
      if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(done);
  }
  ASSERT_TRUE(x_.Run({"xdotool", "key", "alt+F4"}));
  EXPECT_EQ(program_->Wait(std::chrono::seconds(20)), 0);
}

// F1 in the notebook opens the help window on the Session page's help, which
// is longer than the window: a click under the thumb of its scroll bar pages
// down; Alt with the buttons' letters turns to the contents, the index and
// the keys help; Escape closes it, and the notebook has the keys again.
TEST_F(NotebookOnX, TheHelpWindowScrollsByItsBarTakesItsMnemonicsAndGivesTheKeysBack) {
  const std::string settings = Open();
  ASSERT_FALSE(settings.empty());
  ASSERT_TRUE(x_.Run({"xdotool", "key", "F1"}));
  const std::string help = x_.WaitForWindow("Moltrax! V2.0");
  ASSERT_FALSE(help.empty());
  ASSERT_TRUE(x_.WaitForFocus(help));
  // What the window shows once two looks agree.
  auto settled = [&] {
    std::optional<Pixels> last = x_.Shoot(help);
    for (int attempt = 0; attempt < 200; ++attempt) {
      std::optional<Pixels> now = x_.Shoot(help);
      if (now && last && now->rgb == last->rgb) return now;
      last = std::move(now);
    }
    return std::optional<Pixels>();
  };
  // Whether what the window shows changes after the action.
  auto changes = [&](const std::vector<std::string>& action) {
    const std::optional<Pixels> before = settled();
    if (!before || !x_.Run(action)) return false;
    for (int attempt = 0; attempt < 200; ++attempt) {
      const std::optional<Pixels> now = x_.Shoot(help);
      if (now && now->rgb != before->rgb) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  };
  const std::optional<Geometry> window = GeometryOf(x_, help);
  ASSERT_TRUE(window);
  // The bar is the client's right edge above the row of buttons (36 high);
  // just above its bottom arrow, a square, the thumb is not.
  const int border = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  const int bar = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  const std::string x = std::to_string(window->cx - border - bar / 2);
  const std::string y = std::to_string(window->cy - border - 36 - bar - 3);
  EXPECT_TRUE(changes({"xdotool", "mousemove", "--window", help, x, y, "click", "1"})) << "the bar did not scroll";
  for (const char* key : {"alt+c", "alt+i", "alt+k"}) EXPECT_TRUE(changes({"xdotool", "key", key})) << key;
  ASSERT_TRUE(x_.Run({"xdotool", "key", "Escape"}));
  EXPECT_TRUE(WaitUntilGone(x_, "Moltrax! V2.0", help));
  EXPECT_TRUE(x_.WaitForFocus(settings)) << "the notebook has not the keys again";
  ASSERT_TRUE(SendDeleteWindow(x_.display(), settings));
  EXPECT_EQ(program_->Wait(std::chrono::seconds(20)), 0);
}

// Alt+A is the Actions tab's letter and the mnemonic of the Session page's
// "activate Moltrax!": with the keys on the tabs it turns to the Actions
// page (whose Defined list then opens its menu by Tab and Enter); with the
// keys on a control of the Session page the page's own mnemonic wins, as
// the page sees the key before the notebook: it unloads Moltrax!.
TEST_F(NotebookOnX, AltAIsTheCheckBoxsOnTheSessionPageAndTheTabsOnTheTabs) {
  const std::string settings = Open();
  ASSERT_FALSE(settings.empty());
  ASSERT_TRUE(x_.Run({"xdotool", "key", "alt+a", "Tab", "Return"}));
  ASSERT_TRUE(WaitForMenu(settings)) << "not turned to the Actions page";
  EXPECT_THAT(ProcessesOf(dir_ / "MLTRXHK.BIN"), ::testing::Not(::testing::IsEmpty()));
  // Back to the Session page, whose check box takes the keys.
  ASSERT_TRUE(x_.Run({"xdotool", "key", "Escape", "alt+s", "Tab", "alt+a"}));
  for (int attempt = 0; attempt < 400 && !ProcessesOf(dir_ / "MLTRXHK.BIN").empty(); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_THAT(ProcessesOf(dir_ / "MLTRXHK.BIN"), ::testing::IsEmpty()) << "the check box was not worked";
  ASSERT_TRUE(SendDeleteWindow(x_.display(), settings));
  EXPECT_EQ(program_->Wait(std::chrono::seconds(20)), 0);
}

// The journal's lines, its header left out.
std::vector<std::string> JournalLines() {
  std::istringstream in(ReadFileText(JournalPath()));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line + "\n" != kJournalHeader) lines.push_back(line);
  return lines;
}

// Waits on inotify until the journal has count lines; false after ten
// seconds without.
bool WaitForJournalLines(size_t count) {
  if (MakeJournalDirectory() != 0) return false;
  const int fd = inotify_init1(IN_CLOEXEC);
  if (fd < 0) return false;
  inotify_add_watch(fd, JournalDirectory().c_str(), IN_MODIFY | IN_CREATE | IN_MOVED_TO);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool done = false;
  while (!(done = JournalLines().size() == count) && std::chrono::steady_clock::now() < end) {
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, 100) > 0) {
      char buffer[4096];
      [[maybe_unused]] const ssize_t cb = read(fd, buffer, sizeof buffer);
    }
  }
  close(fd);
  return done;
}

// The Journal page, turned to by its tab's letter, with the keys in its
// list: a box answered in another program shows there within a second of
// its line in the journal; Clear asks first and empties the journal only on
// Yes; with the keys in the list, Alt+Page Up turns the page and Alt+F4
// closes the window.
TEST_F(NotebookOnX, TheJournalPageFollowsTheJournalAndClearsItAfterYesOnly) {
  const std::string settings = Open();
  ASSERT_FALSE(settings.empty());
  ASSERT_TRUE(x_.Run({"xdotool", "key", "alt+j", "Tab"}));
  // What the window shows once two looks agree.
  auto settled = [&] {
    std::optional<Pixels> last = x_.Shoot(settings);
    for (int attempt = 0; attempt < 200; ++attempt) {
      std::optional<Pixels> now = x_.Shoot(settings);
      if (now && last && now->rgb == last->rgb) return now;
      last = std::move(now);
    }
    return std::optional<Pixels>();
  };
  const std::optional<Pixels> before = settled();
  ASSERT_TRUE(before);

  ChildProcess box({BinPath("pmmsgbox"), "--text-string", "PMVIOP:60001", "--buttons", "yesno"}, env_);
  EXPECT_EQ(box.Wait(), MBID_YES);
  ASSERT_TRUE(WaitForJournalLines(1));
  const auto written = std::chrono::steady_clock::now();
  bool shown = false;
  while (!shown && std::chrono::steady_clock::now() - written < std::chrono::seconds(1)) {
    const std::optional<Pixels> now = x_.Shoot(settings);
    shown = now && now->rgb != before->rgb;
  }
  EXPECT_TRUE(shown) << "the answered box did not show within a second";
  const std::string journal = ReadFileText(JournalPath());

  struct Case {
    const char* answer;
    bool cleared;
  };
  for (const Case& c : {Case{"n", false}, Case{"y", true}}) {
    SCOPED_TRACE(c.answer);
    ASSERT_TRUE(x_.Run({"xdotool", "key", "alt+c"}));
    const std::string question = x_.WaitForWindow("Clear the journal");
    ASSERT_FALSE(question.empty());
    ASSERT_TRUE(x_.WaitForFocus(question));
    ASSERT_TRUE(x_.Run({"xdotool", "key", c.answer}));
    ASSERT_TRUE(WaitUntilGone(x_, "Clear the journal", question));
    ASSERT_TRUE(x_.WaitForFocus(settings));
    EXPECT_EQ(ReadFileText(JournalPath()), c.cleared ? std::string(kJournalHeader) : journal);
  }

  // The keys back in the list (from the Clear button), the previous page:
  // the Actions page, whose Defined list opens its menu by Tab and Enter.
  ASSERT_TRUE(x_.Run({"xdotool", "key", "shift+Tab", "alt+Prior", "Tab", "Return"}));
  ASSERT_TRUE(WaitForMenu(settings)) << "not turned to the Actions page";
  ASSERT_TRUE(x_.Run({"xdotool", "key", "Escape", "alt+j", "Tab", "alt+F4"}));
  EXPECT_EQ(program_->Wait(std::chrono::seconds(20)), 0);
}

}  // namespace
