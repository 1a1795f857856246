// The test of the predefined profiles as a user meets it: the real settings
// notebook (real resource library, real settings file) with the real hook
// host loaded, the Test chosen from the Active list's menu and every
// question answered by keys through the input path; then the text sessions
// it started, found as processes, each closed by its own close request,
// which the loaded hook answers. Every session process is killed on every
// way out.
#include <gmock/gmock.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "actionprflist.h"
#include "box_watch.h"
#include "hookhostcontrol.h"
#include "list_bytes.h"
#include "moltrax_names.h"
#include "msgboxrecord.h"
#include "os2.h"
#include "os2/pminput.h"
#include "predefined.h"
#include "scratch_dir.h"
#include "settings_script.h"
#include "session_processes.h"
#include "settings/actionspage.h"
#include "settings/sessionpage.h"
#include "settings/settingswindow.h"
#include "settings/testpredefined.h"
#include "test_env.h"

namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAreArray;

// ---- The notebook, driven by a script of steps ---------------------------------

constexpr int kMostTicks = 1500;  // a script that hangs closes the window in the end

// The message boxes of this process, as they take the focus: their frames
// and texts.
std::vector<FocusedBox>* g_boxes = nullptr;

void EXPENTRY BoxHook(HAB, PSMHSTRUCT psmh, BOOL) {
  const std::optional<FocusedBox> box = BoxTakingFocus(*psmh);
  if (!g_boxes || !box) return;
  // A box takes the focus again when it moves between its buttons.
  if (g_boxes->empty() || g_boxes->back().hwnd != box->hwnd) g_boxes->push_back(*box);
}

// ---- The sessions, as processes ------------------------------------------------

struct SessionKind {
  USHORT usType;
  const char* name;  // the resource library's name of the kind
  const char* module;
  ULONG ulTextId;  // the system's confirmation text for closing it
};
constexpr SessionKind kKinds[] = {
    {SSF_TYPE_WINDOWABLEVIO, "OS/2 Window", "PMVIOP", 60001},
    {SSF_TYPE_FULLSCREEN, "OS/2 Full Screen", "PMSHAPI", 20},
    {SSF_TYPE_WINDOWEDVDM, "DOS Window ", "PMVIOP", 60001},
    {SSF_TYPE_VDM, "DOS Full Screen", "PMVIOP", 60001},
};

const SessionKind& KindOf(int type) {
  static constexpr SessionKind kNone{0, "(no kind of the test)", "", 0};
  const SessionKind* kind =
      std::find_if(std::begin(kKinds), std::end(kKinds), [&](const SessionKind& k) { return k.usType == type; });
  return kind == std::end(kKinds) ? kNone : *kind;
}

std::string Title(const SessionKind& kind) { return std::string("Moltrax!: test for closing ") + kind.name; }

std::string SystemText(const SessionKind& kind) {
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  HLIB hlib = WinLoadLibrary(hab, kind.module);
  CHAR sz[950] = "";
  if (hlib) WinLoadString(hab, hlib, kind.ulTextId, sizeof sz, sz);
  WinDeleteLibrary(hab, hlib);
  return sz;
}

// The lines of the record file from offset on equal to line.
int RecordLines(const std::string& line, size_t offset) {
  std::istringstream record(ReadFileText(TestRecordPath()).substr(offset));
  int count = 0;
  for (std::string each; std::getline(record, each);) count += each == line;
  return count;
}

// A settings file without its window position, whose record holds the
// handle the window had in its run.
std::string WithoutPosition(const std::string& ini) {
  std::istringstream lines(ini);
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("\"SWP_", 0) != 0) kept += line + "\n";
  return kept;
}

// The used part of a list.
Bytes ListBytesOf(const ActionPrfList* pList) {
  if (!pList) return {};
  const BYTE* pb = reinterpret_cast<const BYTE*>(pList);
  return Bytes(pb, pb + QueryActionPrfListSize(pList));
}

// The list the hooks read, from a fresh look-up of the shared block.
Bytes Published() {
  PVOID pv = nullptr;
  if (DosGetNamedSharedMem(&pv, SHAREMEM_ACTIONPRFLIST, PAG_READ) != NO_ERROR) return {};
  Bytes bytes = ListBytesOf(static_cast<const ActionPrfList*>(pv));
  DosFreeMem(pv);
  return bytes;
}

ULONG ActiveIn(const Bytes& list, ULONG ulPredefinedId) {
  const ActionPrf* pPrf =
      FindPredefinedActionPrf(reinterpret_cast<PActionPrfList>(const_cast<BYTE*>(list.data())), ulPredefinedId);
  return pPrf ? pPrf->fActive : 2;
}

// The keys that answer a box: its default button (OK, Yes), No by its
// mnemonic, Cancel by Escape.
enum class Answer { kEnter, kNo, kEscape };

void Press(Answer answer) {
  switch (answer) {
    case Answer::kEnter:
      PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ENTER);
      return;
    case Answer::kNo:
      PmInputKey(KC_CHAR, 0, 'n', 0);
      return;
    case Answer::kEscape:
      PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ESC);
      return;
  }
}

class TestInTheNotebook : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SHELL", "/bin/sh", 1);  // the sessions' command interpreter
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    hmod_ = WinLoadLibrary(hab_, Os2Path(BinPath("MLTRXENG.DLL")).c_str());
    ASSERT_NE(hmod_, NULLHANDLE);
    g_boxes = &boxes_;
    WinSetHook(hab_, HMQ_CURRENT, HK_SENDMSG, reinterpret_cast<PFN>(BoxHook), NULLHANDLE);
    PmExpectInput(TRUE);
  }
  void TearDown() override {
    PmExpectInput(FALSE);
    WinReleaseHook(hab_, HMQ_CURRENT, HK_SENDMSG, reinterpret_cast<PFN>(BoxHook), NULLHANDLE);
    g_boxes = nullptr;
    if (QueryHookHost() == NO_ERROR) UnloadHookHost();
    ForgetSettings();
    WinDeleteLibrary(hab_, hmod_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  // Reads the settings as a run does, from the settings file at ini: the
  // first time the predefined profiles, all active.
  void ReadSettings(const std::string& ini) {
    ForgetSettings();
    data_.hini = PrfOpenProfile(hab_, Os2Path(ini).c_str());
    ASSERT_NE(data_.hini, NULLHANDLE);
    ASSERT_EQ(LoadProfileData(hab_, &data_, PD_ALL), NO_ERROR);
    // The hook host beside the built programs.
    const std::string bin = Os2Path(BinPath(""));
    std::snprintf(data_.szCallDir, sizeof data_.szCallDir, "%s", bin.substr(0, bin.size() - 1).c_str());
  }
  void ForgetSettings() {
    if (data_.hini) PrfCloseProfile(data_.hini);
    DosFreeMem(data_.pActionPrfList);
    delete data_.pSessionPrf;
    data_ = ProfileData{};
    data_.hab = hab_;
  }
  // The settings as a run left them that ended with these profiles active,
  // having published its list to the hooks when it ended.
  void StartWith(const std::string& ini, ULONG fWinActive, ULONG fFsActive) {
    ReadSettings(ini);
    FindPredefinedActionPrf(data_.pActionPrfList, PREDEFINED_WIN_CLOSE)->fActive = fWinActive;
    FindPredefinedActionPrf(data_.pActionPrfList, PREDEFINED_FS_CLOSE)->fActive = fFsActive;
    PublishActionPrfList(data_.pActionPrfList, nullptr, FALSE);
  }

  // Runs the window with the script, its last step closing it as a signal
  // does, and writes the settings back as the run does at its end.
  void Run(std::vector<Step> steps) {
    steps.insert(steps.begin(), [this] { return hwndFrame_ && WinIsWindowVisible(hwndFrame_); });
    steps.push_back([this] { return WinPostMsg(hwndFrame_, WMU_CLOSE, nullptr, nullptr) != FALSE; });
    const ScriptRun run = RunSettingsScript(hab_, hmod_, &data_, &hwndFrame_, std::move(steps), kMostTicks);
    EXPECT_TRUE(run.fRan);
    hwndFrame_ = NULLHANDLE;
    EXPECT_FALSE(run.timedOut) << "step " << run.stepsDone << " never ended";
    EXPECT_EQ(run.stepsDone, run.steps);
    EXPECT_EQ(SaveProfileData(hab_, &data_), NO_ERROR);
  }

  static Step Do(std::function<void()> action) {
    return [action] {
      action();
      return true;
    };
  }
  HWND Notebook() { return WinWindowFromID(hwndFrame_, FID_CLIENT); }
  HWND Page(USHORT id) { return WinWindowFromID(Notebook(), id); }
  HWND ActiveList() { return WinWindowFromID(Page(IDD_ACTIONS_PAGE), IDC_ACTIVE_LIST); }
  bool MenuShows(USHORT id) {
    return WinIsWindowVisible(WinWindowFromID(WinQueryDesktopWindow(hab_, NULLHANDLE), id)) != FALSE;
  }
  bool ActionsPageOnTop() { return WinIsWindowVisible(Page(IDD_ACTIONS_PAGE)) != FALSE; }

  // Moltrax! loaded by a click on the Session page's check box.
  std::vector<Step> LoadMoltrax() {
    return {ClickOn([this] { return WinWindowFromID(Page(IDD_SESSION_PAGE), IDC_ACTIVATE); }),
            [] { return QueryHookHost() == NO_ERROR; }};
  }
  // The Actions page turned to, the line of the predefined profile in its
  // Active list selected (a click on the first line, Down to the line), its
  // menu opened by Enter and "~Test..." chosen.
  std::vector<Step> ChooseTest(ULONG ulPredefinedId) {
    return {Do([] { PmInputKey(KC_VIRTUALKEY | KC_ALT, 0, 0, VK_PAGEDOWN); }),
            [this] { return ActionsPageOnTop(); },
            ClickOn([this] { return WinWindowFromID(ActiveList(), 1); }, true),
            Do([this, ulPredefinedId] {
              for (SHORT sLine = 0; sLine < LineOf(ulPredefinedId); ++sLine)
                PmInputKey(KC_VIRTUALKEY, 0, 0, VK_DOWN);
            }),
            Do([] { PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ENTER); }),
            [this] { return MenuShows(IDM_ACTIVE_MENU); },
            Do([this, ulPredefinedId] {
              const SHORT sSelected =
                  SHORT1FROMMR(WinSendMsg(ActiveList(), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
              EXPECT_EQ(sSelected, LineOf(ulPredefinedId)) << "the menu is the profile's";
              PmInputKey(KC_CHAR, 0, 't', 0);
            })};
  }
  // The line of the predefined profile in the Active list; -1 without one.
  SHORT LineOf(ULONG ulPredefinedId) {
    const SHORT sLines = SHORT1FROMMR(WinSendMsg(ActiveList(), LM_QUERYITEMCOUNT, nullptr, nullptr));
    for (SHORT sLine = 0; sLine < sLines; ++sLine) {
      const auto* pPrf = static_cast<const ActionPrf*>(
          PVOIDFROMMP(WinSendMsg(ActiveList(), LM_QUERYITEMHANDLE, MPFROMSHORT(sLine), nullptr)));
      if (pPrf && pPrf->fPredefined && pPrf->ulPredefinedId == ulPredefinedId) return sLine;
    }
    return -1;
  }
  // The next box answered by its key, and gone.
  std::vector<Step> AnswerNextBox(Answer answer) {
    return {[this, answer] {
              if (boxes_.size() <= answered_) return false;
              Press(answer);
              ++answered_;
              return true;
            },
            [this] { return !WinIsWindow(hab_, boxes_[answered_ - 1].hwnd); }};
  }
  // A click of button 1 on the window, in its middle or on its first line
  // (the top of a list box column). A click near the one before on the same
  // window waits until it cannot be taken for the second of a double-click.
  Step ClickOn(std::function<HWND()> window, bool fFirstLine = false) {
    return [this, window, fFirstLine] {
      const HWND hwnd = window();
      SWP swp;
      WinQueryWindowPos(hwnd, &swp);
      POINTL at{swp.cx / 2, swp.cy / 2};
      if (fFirstLine) {
        HPS hps = WinGetPS(hwnd);
        POINTL box[TXTBOX_COUNT];
        GpiQueryTextBox(hps, 1, const_cast<PCH>(" "), TXTBOX_COUNT, box);
        WinReleasePS(hps);
        at = POINTL{10, swp.cy - 2 - (box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y) / 2};
      }
      WinMapWindowPoints(hwnd, HWND_DESKTOP, &at, 1);
      // The window the press goes to, as the double-click is told by it.
      const HWND hwndUnder = WinWindowFromPoint(HWND_DESKTOP, &at, TRUE);
      const auto now = std::chrono::steady_clock::now();
      if (hwndUnder == lastClicked_ && std::abs(at.x - lastAt_.x) <= WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK) &&
          std::abs(at.y - lastAt_.y) <= WinQuerySysValue(HWND_DESKTOP, SV_CYDBLCLK) &&
          now - lastClick_ <= std::chrono::milliseconds(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME)))
        return false;
      for (ULONG msg : {WM_BUTTON1DOWN, WM_BUTTON1UP}) PmInputMouse(msg, at.x, at.y);
      lastClick_ = now;
      lastClicked_ = hwndUnder;
      lastAt_ = at;
      return true;
    };
  }

  std::string Message(ULONG ulId) {
    CHAR sz[950] = {};
    WinLoadMessage(hab_, hmod_, ulId, sizeof sz, sz);
    return sz;
  }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HMODULE hmod_ = NULLHANDLE;
  ProfileData data_{};
  HWND hwndFrame_ = NULLHANDLE;
  std::vector<FocusedBox> boxes_;
  size_t answered_ = 0;
  std::chrono::steady_clock::time_point lastClick_{};
  HWND lastClicked_ = NULLHANDLE;
  POINTL lastAt_{};
  ScratchDir dir_;
  SessionGuard guard_{BinPath("pmvio")};
};

struct Scenario {
  const char* what;
  ULONG fWinActive, fFsActive;  // before; the Test is chosen on the first active line
  std::vector<Answer> answers;  // the boxes' answers; the last one ends the final message
  std::vector<USHORT> started;  // the session types started, in their order
  ULONG fWinAfter, fFsAfter;
};

// The sessions a run of the Test starts, each closed by its own close
// request: with Moltrax! loaded the system's question is answered Yes by the
// hook, and the window and its shell end.
TEST_F(TestInTheNotebook, SessionsStartInTheirOrderAndEachClosesUnasked) {
  const Scenario scenarios[] = {
      {"both active: one question", 1, 1, {Answer::kEnter, Answer::kEnter}, {2, 1, 7, 4}, 1, 1},
      {"full screen inactive, Yes", 1, 0, {Answer::kEnter, Answer::kEnter, Answer::kEnter}, {2, 1, 7, 4}, 1, 1},
      {"full screen inactive, No", 1, 0, {Answer::kEnter, Answer::kNo, Answer::kEnter}, {2, 7, 4}, 1, 0},
      {"window inactive, No", 0, 1, {Answer::kEnter, Answer::kNo, Answer::kEnter}, {1}, 0, 1},
      {"window inactive, Yes", 0, 1, {Answer::kEnter, Answer::kEnter, Answer::kEnter}, {2, 1, 7, 4}, 1, 1},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.what);
    boxes_.clear();
    answered_ = 0;
    StartWith(dir_ / ("MOLTRAX" + std::to_string(&s - scenarios) + ".INI"), s.fWinActive, s.fFsActive);
    const size_t recorded = ReadFileText(TestRecordPath()).size();
    SHORT sActiveLines = -1;
    Bytes published;
    std::vector<Step> steps{ClickOn([this] { return WinWindowFromID(hwndFrame_, FID_TITLEBAR); })};
    if (QueryHookHost() != NO_ERROR)
      for (const Step& step : LoadMoltrax()) steps.push_back(step);
    // The Test from the line of "OS/2 win close", or of "OS/2 fs close"
    // while the other is inactive.
    for (const Step& step : ChooseTest(s.fWinActive ? PREDEFINED_WIN_CLOSE : PREDEFINED_FS_CLOSE))
      steps.push_back(step);
    for (size_t i = 0; i < s.answers.size(); ++i) {
      if (i + 1 == s.answers.size())
        steps.push_back(Do([&] {
          sActiveLines = SHORT1FROMMR(WinSendMsg(ActiveList(), LM_QUERYITEMCOUNT, nullptr, nullptr));
          published = Published();
        }));
      for (const Step& step : AnswerNextBox(s.answers[i])) steps.push_back(step);
    }
    Run(std::move(steps));

    std::string listed;
    for (USHORT usType : s.started) listed += std::string(KindOf(usType).name) + "\r";
    ASSERT_EQ(boxes_.size(), s.answers.size());
    EXPECT_EQ(boxes_.front().text, Message(0x333) + Message(0x334));
    EXPECT_EQ(boxes_.back().text, Message(0x335) + listed + Message(0x336));
    // Shown and published while the final message shows, not only when
    // the window goes.
    EXPECT_EQ(sActiveLines, static_cast<SHORT>(s.fWinAfter + s.fFsAfter));
    EXPECT_EQ(ActiveIn(published, PREDEFINED_WIN_CLOSE), s.fWinAfter);
    EXPECT_EQ(ActiveIn(published, PREDEFINED_FS_CLOSE), s.fFsAfter);

    const std::vector<SessionProcess> sessions = SessionsOfThisTest(BinPath("pmvio"));
    std::vector<std::string> titles, expected;
    for (const SessionProcess& session : sessions) titles.push_back(session.title);
    for (USHORT usType : s.started) expected.push_back(Title(KindOf(usType)));
    EXPECT_THAT(titles, ElementsAreArray(expected));
    for (const SessionProcess& session : sessions) {
      SCOPED_TRACE(session.title);
      EXPECT_EQ(session.title, Title(KindOf(session.type))) << "the type named in the title";
      std::vector<pid_t> shell;
      for (int i = 0; i < 1000 && (shell = ChildrenOf(session.pid)).empty(); ++i) std::this_thread::sleep_for(10ms);
      ASSERT_EQ(shell.size(), 1u) << "the window runs its shell";
      kill(session.pid, SIGTERM);
      EXPECT_TRUE(ProcessGone(session.pid));
      EXPECT_TRUE(ProcessGone(shell.front()));
      constexpr ULONG kQuestionStyle = MB_YESNO | MB_DEFBUTTON2 | MB_WARNING | MB_MOVEABLE;
      EXPECT_EQ(RecordLines(pm::MessageBoxRecordLine(kQuestionStyle, MBID_YES, session.title,
                                                     SystemText(KindOf(session.type))),
                            recorded),
                1)
          << "answered by the loaded hook";
    }
    EXPECT_TRUE(SessionsOfThisTest(BinPath("pmvio")).empty());
  }
}

struct CancelCase {
  const char* what;
  ULONG fWinActive, fFsActive;
  std::vector<Answer> answers;  // the last one cancels
};

// However the Test is cancelled, no session starts, no final message shows,
// and the private list, the list the hooks read and the settings saved at
// the end of the run are as they were, byte for byte.
TEST_F(TestInTheNotebook, CancelStartsNothingAndChangesNothing) {
  const CancelCase cases[] = {
      {"at the first question", 1, 0, {Answer::kEscape}},
      {"at the full-screen profile's question", 1, 0, {Answer::kEnter, Answer::kEscape}},
      {"at the window profile's question", 0, 1, {Answer::kEnter, Answer::kEscape}},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string ini = dir_ / ("MOLTRAX" + std::to_string(&c - cases) + ".INI");
    // A run that only loads Moltrax!, and the settings it leaves.
    StartWith(ini, c.fWinActive, c.fFsActive);
    Run(QueryHookHost() == NO_ERROR ? std::vector<Step>{} : LoadMoltrax());
    const std::string saved = WithoutPosition(ReadFileText(ini));
    ASSERT_FALSE(saved.empty());

    // The next run, in which the Test is cancelled.
    ReadSettings(ini);
    boxes_.clear();
    answered_ = 0;
    Bytes privateBefore, privateAfter, publishedBefore, publishedAfter;
    std::vector<Step> steps{ClickOn([this] { return WinWindowFromID(hwndFrame_, FID_TITLEBAR); }), Do([&] {
                              privateBefore = ListBytesOf(data_.pActionPrfList);
                              publishedBefore = Published();
                            })};
    for (const Step& step : ChooseTest(c.fWinActive ? PREDEFINED_WIN_CLOSE : PREDEFINED_FS_CLOSE))
      steps.push_back(step);
    for (Answer answer : c.answers)
      for (const Step& step : AnswerNextBox(answer)) steps.push_back(step);
    steps.push_back(Do([&] {
      privateAfter = ListBytesOf(data_.pActionPrfList);
      publishedAfter = Published();
    }));
    Run(std::move(steps));

    EXPECT_EQ(boxes_.size(), c.answers.size());
    EXPECT_FALSE(privateBefore.empty());
    EXPECT_EQ(Hex(privateAfter), Hex(privateBefore));
    EXPECT_FALSE(publishedBefore.empty());
    EXPECT_EQ(Hex(publishedAfter), Hex(publishedBefore));
    EXPECT_TRUE(WithoutPosition(ReadFileText(ini)) == saved) << "the settings file changed";
    EXPECT_TRUE(SessionsOfThisTest(BinPath("pmvio")).empty());
  }
}

// Sessions whose command interpreter cannot run are not started: the final
// message names each with the system's error, apart from those that did
// start, as a warning.
TEST_F(TestInTheNotebook, SessionsThatCannotStartAreNamedWithTheirError) {
  setenv("SHELL", "/nonexistent/sh", 1);
  StartWith(dir_ / "MOLTRAX.INI", 1, 1);
  const size_t recorded = ReadFileText(TestRecordPath()).size();
  std::vector<Step> steps{ClickOn([this] { return WinWindowFromID(hwndFrame_, FID_TITLEBAR); })};
  for (const Step& step : LoadMoltrax()) steps.push_back(step);
  for (const Step& step : ChooseTest(PREDEFINED_WIN_CLOSE)) steps.push_back(step);
  for (Answer answer : {Answer::kEnter, Answer::kEnter})
    for (const Step& step : AnswerNextBox(answer)) steps.push_back(step);
  Run(std::move(steps));

  std::string failed;
  for (const SessionKind& kind : kKinds) failed += std::string(kind.name) + " (3)\r";  // ERROR_PATH_NOT_FOUND
  const std::string text = Message(0x335) + Message(0x336) + "\r" + Message(0x33A) + failed;
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_.back().text, text);
  EXPECT_EQ(RecordLines(pm::MessageBoxRecordLine(MB_OK | MB_WARNING | MB_MOVEABLE, MBID_OK,
                                                 "Moltrax! test for closing text sessions", text),
                        recorded),
            1);
  EXPECT_TRUE(SessionsOfThisTest(BinPath("pmvio")).empty());
}

}  // namespace
