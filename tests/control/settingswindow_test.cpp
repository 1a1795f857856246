// The settings window in process, on the real resource library, help
// library and hook host: where it opens and what position it leaves in the
// settings, its page turns, its help, and the Session page switching
// Moltrax! on and off. The
// window runs its own message loop; a script of steps, run one by one from
// a timer of the test inside that loop, acts on it and closes it.
#include "settings/settingswindow.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "actionprflist.h"
#include "actionprfwalk.h"
#include "child_process.h"
#include "helpfile.h"
#include "journalfile.h"
#include "hookhostcontrol.h"
#include "drag_gesture.h"
#include "list_bytes.h"
#include "mclb.h"
#include "moltrax_names.h"
#include "predefined.h"
#include "os2.h"
#include "os2/pminput.h"
#include "settings/actionprfdlg.h"
#include "settings/actionspage.h"
#include "settings/journalpage.h"
#include "scratch_dir.h"
#include "settings_script.h"
#include "settings/sessionpage.h"
#include "test_env.h"

namespace {

using ::testing::ElementsAre;

constexpr int kMostTicks = 1000;  // a script that hangs closes the window in the end

// The status texts and the commands the Session page receives.
std::vector<std::string>* g_seen = nullptr;
// The help messages sent between the windows and the help instance.
std::vector<std::string>* g_help = nullptr;

std::string Hex(ULONG value) {
  char sz[16];
  std::snprintf(sz, sizeof sz, "0x%04lX", static_cast<unsigned long>(value));
  return sz;
}

void RecordHelp(const SMHSTRUCT& smh) {
  const std::string to = std::to_string(WinQueryWindowUShort(smh.hwnd, QWS_ID));
  switch (smh.msg) {
    case WM_HELP:
      g_help->push_back("WM_HELP to " + to);
      break;
    case HM_DISPLAY_HELP:
      g_help->push_back("HM_DISPLAY_HELP " + std::to_string(SHORT1FROMMP(smh.mp1)));
      break;
    case HM_ERROR:
      g_help->push_back("HM_ERROR " + Hex(LONGFROMMP(smh.mp1)));
      break;
    case HM_QUERY_KEYS_HELP:
      g_help->push_back("HM_QUERY_KEYS_HELP");
      break;
    case HM_HELPSUBITEM_NOT_FOUND:
      g_help->push_back("HM_HELPSUBITEM_NOT_FOUND " + std::to_string(SHORT1FROMMP(smh.mp1)) + " " +
                        std::to_string(SHORT1FROMMP(smh.mp2)) + " " + std::to_string(SHORT2FROMMP(smh.mp2)));
      break;
    default:
      break;
  }
}

void EXPENTRY SeenHook(HAB, PSMHSTRUCT psmh, BOOL) {
  if (g_help) RecordHelp(*psmh);
  if (!g_seen) return;
  const USHORT id = WinQueryWindowUShort(psmh->hwnd, QWS_ID);
  if (psmh->msg == WM_SETWINDOWPARAMS && id == IDC_STATUS_TEXT) {
    const auto* params = static_cast<const WNDPARAMS*>(psmh->mp1);
    if (params && (params->fsStatus & WPM_TEXT)) g_seen->push_back(std::string(params->pszText, params->cchText));
  }
  if (psmh->msg == WMU_APPLY) g_seen->push_back("apply to " + std::to_string(id));
}

class SettingsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    hmod_ = WinLoadLibrary(hab_, Os2Path(BinPath("MLTRXENG.DLL")).c_str());
    ASSERT_NE(hmod_, NULLHANDLE);
    ASSERT_EQ(ResetActionPrfList(&data_.pActionPrfList, 1), NO_ERROR);
    data_.hab = hab_;
    std::snprintf(data_.szLanguage, sizeof data_.szLanguage, "ENG");
    const std::string bin = Os2Path(BinPath(""));
    std::snprintf(data_.szCallDir, sizeof data_.szCallDir, "%s", bin.substr(0, bin.size() - 1).c_str());
    session_ = SessionPrf{0, 0, 1, 1};
    data_.pSessionPrf = &session_;
    g_seen = &seen_;
    g_help = &help_;
    WinSetHook(hab_, HMQ_CURRENT, HK_SENDMSG, reinterpret_cast<PFN>(SeenHook), NULLHANDLE);
    // The size the window opens with: dialog 528's.
    const HWND sizing = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, hmod_, IDD_SETTINGS_FRAME, nullptr);
    SWP swp;
    WinQueryWindowPos(sizing, &swp);
    cxMin_ = swp.cx;
    cyMin_ = swp.cy;
    WinDestroyWindow(sizing);
  }
  void TearDown() override {
    WinReleaseHook(hab_, HMQ_CURRENT, HK_SENDMSG, reinterpret_cast<PFN>(SeenHook), NULLHANDLE);
    g_seen = nullptr;
    g_help = nullptr;
    if (QueryHookHost() == NO_ERROR) UnloadHookHost();
    DosFreeMem(data_.pActionPrfList);
    WinDeleteLibrary(hab_, hmod_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  // Runs the window with the script, the last step closing it as a signal does.
  void Run(std::vector<Step> steps) {
    // The help box comes first, in a loop of its own: the script begins
    // once the window is shown.
    steps.insert(steps.begin(), [this] { return hwndFrame_ && WinIsWindowVisible(hwndFrame_); });
    steps.push_back([this] { return WinPostMsg(hwndFrame_, WMU_CLOSE, nullptr, nullptr) != FALSE; });
    const ScriptRun run = RunSettingsScript(hab_, hmod_, &data_, &hwndFrame_, std::move(steps), kMostTicks);
    EXPECT_TRUE(run.fRan);
    EXPECT_FALSE(run.timedOut) << "step " << run.stepsDone << " never ended";
    EXPECT_EQ(run.stepsDone, run.steps);
  }

  // Steps.
  Step Do(std::function<void()> action) {
    return [action] {
      action();
      return true;
    };
  }
  std::string Pos() {
    SWP swp;
    WinQueryWindowPos(hwndFrame_, &swp);
    return PosOf(swp) + (swp.fl & SWP_MAXIMIZE ? " maximized" : "");
  }
  static std::string PosOf(const SWP& swp) {
    return std::to_string(swp.x) + "," + std::to_string(swp.y) + " " + std::to_string(swp.cx) + "x" +
           std::to_string(swp.cy);
  }
  std::string Centred() {
    const LONG x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - cxMin_) / 2;
    const LONG y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - cyMin_) / 2;
    return PosOf(SWP{0, cyMin_, cxMin_, y, x, 0, 0, 0, 0});
  }
  HWND Notebook() { return WinWindowFromID(hwndFrame_, FID_CLIENT); }
  HWND Page(USHORT id) { return WinWindowFromID(Notebook(), id); }
  ULONG TopPageId() {
    const HWND hwndTop = HWNDFROMMP(WinSendMsg(
        Notebook(), BKM_QUERYPAGEWINDOWHWND,
        WinSendMsg(Notebook(), BKM_QUERYPAGEID, nullptr, MPFROM2SHORT(BKA_TOP, BKA_MAJOR)), nullptr));
    return WinQueryWindowUShort(hwndTop, QWS_ID);
  }
  ULONG PageIdOf(USHORT id) {
    for (ULONG page = LONGFROMMR(WinSendMsg(Notebook(), BKM_QUERYPAGEID, nullptr, MPFROM2SHORT(BKA_FIRST, 0)));
         page; page = LONGFROMMR(WinSendMsg(Notebook(), BKM_QUERYPAGEID, MPFROMLONG(page), MPFROM2SHORT(BKA_NEXT, 0))))
      if (HWNDFROMMP(WinSendMsg(Notebook(), BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(page), nullptr)) == Page(id))
        return page;
    return 0;
  }
  void Drag(HWND hwnd, POINTL from, LONG dx, LONG dy) {
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &from, 1);
    PmInputMouse(WM_BUTTON1DOWN, from.x, from.y);
    PmInputMouse(WM_MOUSEMOVE, from.x + dx, from.y + dy);
    PmInputMouse(WM_BUTTON1UP, from.x + dx, from.y + dy);
  }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HMODULE hmod_ = NULLHANDLE;
  ProfileData data_{};
  SessionPrf session_{};
  HWND hwndFrame_ = NULLHANDLE;
  LONG cxMin_ = 0, cyMin_ = 0;
  std::vector<std::string> seen_;
  std::vector<std::string> help_;
};

TEST_F(SettingsWindow, OpensCentredAtTheTemplatesSizeAndStoresWhereItWasMovedTo) {
  std::string opened, moved, dragged;
  Run({Do([&] { opened = Pos(); }),
       Do([&] { WinSetWindowPos(hwndFrame_, NULLHANDLE, 100, 50, 0, 0, SWP_MOVE); }),
       Do([&] {
         moved = Pos();
         Drag(WinWindowFromID(hwndFrame_, FID_TITLEBAR), POINTL{60, 5}, 40, -30);
       }),
       Do([&] { dragged = Pos(); })});
  EXPECT_EQ(opened, Centred());
  EXPECT_EQ(moved, PosOf(SWP{0, cyMin_, cxMin_, 50, 100, 0, 0, 0, 0}));
  EXPECT_EQ(dragged, PosOf(SWP{0, cyMin_, cxMin_, 20, 140, 0, 0, 0, 0}));
  EXPECT_EQ(PosOf(data_.swpSettings), dragged) << "the last change was a move";
}

TEST_F(SettingsWindow, ClosedMaximisedItStoresTheNormalPositionAndNoBorderDragMakesItSmaller) {
  data_.swpSettings = SWP{0, cyMin_ + 40, cxMin_ + 60, 30, 20, 0, 0, 0, 0};
  std::string opened, shrunk;
  Run({Do([&] {
         opened = Pos();
         Drag(hwndFrame_, POINTL{cxMin_ + 59, 0}, -200, 150);  // the bottom right corner, far in
       }),
       Do([&] {
         shrunk = Pos();
         WinSetWindowPos(hwndFrame_, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
       })});
  EXPECT_EQ(opened, PosOf(SWP{0, cyMin_ + 40, cxMin_ + 60, 30, 20, 0, 0, 0, 0}));
  EXPECT_EQ(shrunk, PosOf(SWP{0, cyMin_, cxMin_, 70, 20, 0, 0, 0, 0}));
  EXPECT_EQ(PosOf(data_.swpSettings), shrunk);
}

// The profile lists' columns (message text, button, action) share the
// lists' widths 11 to 3 to 6 as the window opens, maximised and restored.
TEST_F(SettingsWindow, TheProfileListsColumnsKeepTheirShares) {
  auto shares = [this] {
    std::string text;
    for (USHORT id : {IDC_DEFINED_LIST, IDC_ACTIVE_LIST}) {
      LONG widths[3] = {};
      WinSendMsg(WinWindowFromID(Page(IDD_ACTIONS_PAGE), id), MCLM_QUERYWIDTHS, widths, nullptr);
      const LONG sum = widths[0] + widths[1] + widths[2];
      // In twentieths of the sum, rounded.
      for (LONG width : widths) text += std::to_string(sum > 0 ? (width * 20 + sum / 2) / sum : -1) + " ";
    }
    return text;
  };
  std::vector<std::string> seen;
  Run({Do([&] {
         seen.push_back(shares());
         WinSetWindowPos(hwndFrame_, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
       }),
       Do([&] {
         seen.push_back(shares());
         WinSetWindowPos(hwndFrame_, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
       }),
       Do([&] { seen.push_back(shares()); })});
  EXPECT_THAT(seen, ElementsAre("11 3 6 11 3 6 ", "11 3 6 11 3 6 ", "11 3 6 11 3 6 "));
}

TEST_F(SettingsWindow, AStoredPositionIsUsedOnlyWhenItIsSane) {
  const LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  struct Case {
    const char* what;
    SWP stored;
    bool used;
  };
  const Case cases[] = {
      {"sane", SWP{0, 300, 400, 10, 10, 0, 0, 0, 0}, true},
      {"half off the screen's left", SWP{0, 300, 400, 10, -350, 0, 0, 0, 0}, true},
      {"no width", SWP{0, 300, 0, 10, 10, 0, 0, 0, 0}, false},
      {"a negative height", SWP{0, -300, 700, 10, 10, 0, 0, 0, 0}, false},
      {"overflowing", SWP{0, 300, 0x7FFFFFF0, 10, 0x7FFFFFF0, 0, 0, 0, 0}, false},
      {"right of the screen", SWP{0, 300, 400, 10, cxScreen + 5, 0, 0, 0, 0}, false},
      {"its title bar above the screen", SWP{0, 300, 400, cyScreen - 10, 10, 0, 0, 0, 0}, false},
      {"below the screen", SWP{0, 300, 400, -310, 10, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    data_.swpSettings = c.stored;
    std::string opened;
    Run({Do([&] { opened = Pos(); })});
    EXPECT_EQ(opened, c.used ? PosOf(c.stored) : Centred()) << c.what;
  }
}

// A window whose pages cannot be made never opened: the position stored
// before stays for the next run.
TEST_F(SettingsWindow, AWindowWithoutItsPagesLeavesTheStoredPositionAlone) {
  const HMODULE hmodNoPages = WinLoadLibrary(hab_, "PMVIOP");  // a library without the pages' dialogs
  ASSERT_NE(hmodNoPages, NULLHANDLE);
  const SWP stored{0, 300, 400, 10, 10, 0, 0, 0, 0};
  data_.swpSettings = stored;
  QMSG qmsg;
  EXPECT_FALSE(RunSettingsWindow(hab_, &qmsg, hmodNoPages, &data_, nullptr));
  EXPECT_EQ(PosOf(data_.swpSettings), PosOf(stored));
  WinDeleteLibrary(hab_, hmodNoPages);
}

// Leaving a page lets it commit first; a page that refuses is kept.
TEST_F(SettingsWindow, PageTurnsApplyThePageLeftWhichMayRefuse) {
  static PFNWP actionsProc;
  auto refusing = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    return msg == WMU_APPLY ? MRFROMLONG(FALSE) : actionsProc(hwnd, msg, mp1, mp2);
  };
  std::vector<ULONG> tops;
  Run({Do([&] {
         tops.push_back(TopPageId());
         seen_.clear();
         WinSendMsg(Notebook(), BKM_TURNTOPAGE, MPFROMLONG(PageIdOf(IDD_ACTIONS_PAGE)), nullptr);
       }),
       Do([&] {
         tops.push_back(TopPageId());
         actionsProc = WinSubclassWindow(Page(IDD_ACTIONS_PAGE), refusing);
         WinSendMsg(Notebook(), BKM_TURNTOPAGE, MPFROMLONG(PageIdOf(IDD_SESSION_PAGE)), nullptr);
       }),
       Do([&] { tops.push_back(TopPageId()); })});
  EXPECT_THAT(tops, ElementsAre(IDD_SESSION_PAGE, IDD_ACTIONS_PAGE, IDD_ACTIONS_PAGE));
  EXPECT_THAT(seen_, ElementsAre("apply to 544", "apply to 560"));
}

TEST_F(SettingsWindow, EnterOnTheSessionPageIsUndoAndEscapeClosesNothing) {
  data_.pSessionPrf = nullptr;  // Undo then has nothing to restore
  static PFNWP sessionProc;
  auto recording = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_COMMAND) g_seen->push_back("command " + std::to_string(SHORT1FROMMP(mp1)));
    return sessionProc(hwnd, msg, mp1, mp2);
  };
  bool open = false;
  Run({Do([&] {
         sessionProc = WinSubclassWindow(Page(IDD_SESSION_PAGE), recording);
         WinSetFocus(HWND_DESKTOP, WinWindowFromID(Page(IDD_SESSION_PAGE), IDC_ACTIVATE));
         seen_.clear();
         PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ESC);
         PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ENTER);
       }),
       Do([&] { open = WinIsWindowVisible(Page(IDD_SESSION_PAGE)) && WinIsWindowVisible(hwndFrame_); })});
  EXPECT_TRUE(open);
  EXPECT_THAT(seen_, ElementsAre("command 2", "command 553"));
}

// PM's frame keys with the focus on a control of a page (the Session page's
// check box), through the input path: each does its frame command, and
// Alt+F4 closes the window.
TEST_F(SettingsWindow, TheFrameKeysWorkWithTheFocusOnAControlOfAPage) {
  data_.pSessionPrf = nullptr;  // keys that went astray (Enter is Undo) must not switch Moltrax! on
  // Alt with the key, then the arrows to the right and Enter when a
  // keyboard move or size takes them, all typed before the window looks.
  auto altF = [this](USHORT vk, int rights = 0) {
    return Do([vk, rights] {
      PmInputKey(KC_VIRTUALKEY | KC_ALT, 0, 0, vk);
      PmInputKey(KC_VIRTUALKEY | KC_ALT | KC_KEYUP, 0, 0, vk);
      for (int i = 0; i < rights; ++i) PmInputKey(KC_VIRTUALKEY, 0, 0, VK_RIGHT);
      if (rights) PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ENTER);
    });
  };
  auto style = [this] { return WinQueryWindowULong(hwndFrame_, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED); };
  auto pos = [this] {
    SWP swp;
    WinQueryWindowPos(hwndFrame_, &swp);
    return swp;
  };
  SWP was{};
  std::vector<std::string> done;
  auto note = [&](std::string what) { return Do([&done, what] { done.push_back(what); }); };
  const Step keep = Do([&] { was = pos(); });
  const Step focusInPage = Do([this] {
    WinSetActiveWindow(HWND_DESKTOP, hwndFrame_);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(Page(IDD_SESSION_PAGE), IDC_ACTIVATE));
  });
  std::vector<Step> steps{
      [this] { return hwndFrame_ && WinIsWindowVisible(hwndFrame_); },
      focusInPage,
      altF(VK_F10), [&] { return style() == WS_MAXIMIZED; }, note("F10 maximised"),
      altF(VK_F5), [&] { return style() == 0; }, note("F5 restored"),
      keep, altF(VK_F7, 2), [&] { return pos().x > was.x; }, note("F7 moved"),
      keep, altF(VK_F8, 2), [&] { return pos().cx > was.cx; }, note("F8 sized"),
      altF(VK_F9), [&] { return style() == WS_MINIMIZED; }, note("F9 minimised"),
      altF(VK_F5), [&] { return style() == 0; },
      focusInPage,
      altF(VK_F4)};
  const size_t count = steps.size();
  const ScriptRun run = RunSettingsScript(hab_, hmod_, &data_, &hwndFrame_, std::move(steps), kMostTicks);
  EXPECT_TRUE(run.fRan);
  EXPECT_FALSE(run.timedOut) << "Alt+F4 did not close the window";
  EXPECT_EQ(run.stepsDone, count);
  EXPECT_THAT(done, ElementsAre("F10 maximised", "F5 restored", "F7 moved", "F8 sized", "F9 minimised"));
}

// With the keys in the Journal page's list, through the input path: Alt+Page
// Up and Alt+Page Down turn the pages, Tab from the tabs goes back into the
// list, and Alt+F4 closes the window.
TEST_F(SettingsWindow, ThePageKeysAndAltF4WorkWithTheFocusInTheJournalList) {
  auto list = [this] { return WinWindowFromID(Page(IDD_JOURNAL_PAGE), IDC_JOURNAL_LIST); };
  auto focusInList = [&] { return WinIsChild(WinQueryFocus(HWND_DESKTOP), list()) != FALSE; };
  auto key = [this](ULONG fs, USHORT vk) {
    return Do([fs, vk] {
      PmInputKey(KC_VIRTUALKEY | fs, 0, 0, vk);
      PmInputKey(KC_VIRTUALKEY | KC_KEYUP | fs, 0, 0, vk);
    });
  };
  std::vector<ULONG> tops;
  auto noteTop = [&] { return Do([&] { tops.push_back(TopPageId()); }); };
  std::vector<Step> steps{
      [this] { return hwndFrame_ && WinIsWindowVisible(hwndFrame_); },
      Do([&] {
        WinSetActiveWindow(HWND_DESKTOP, hwndFrame_);
        WinSendMsg(Notebook(), BKM_TURNTOPAGE, MPFROMLONG(PageIdOf(IDD_JOURNAL_PAGE)), nullptr);
        WinSetFocus(HWND_DESKTOP, list());
      }),
      focusInList,
      key(KC_ALT, VK_PAGEUP),
      [&] { return TopPageId() == IDD_ACTIONS_PAGE; },
      noteTop(),
      key(KC_ALT, VK_PAGEDOWN),
      [&] { return TopPageId() == IDD_JOURNAL_PAGE; },
      noteTop(),
      key(0, VK_TAB),
      focusInList,
      key(KC_ALT, VK_F4)};
  const size_t count = steps.size();
  const ScriptRun run = RunSettingsScript(hab_, hmod_, &data_, &hwndFrame_, std::move(steps), kMostTicks);
  EXPECT_TRUE(run.fRan);
  EXPECT_FALSE(run.timedOut) << "step " << run.stepsDone << " never ended";
  EXPECT_EQ(run.stepsDone, count);
  EXPECT_THAT(tops, ElementsAre(IDD_ACTIONS_PAGE, IDD_JOURNAL_PAGE));
}

// The check box loads the real hook host, which then answers a system box
// in another program, and unloads it, the status line following; a load
// and an unload from the command line show within a refresh, and what the
// page answers and leaves in the settings follows them.
TEST_F(SettingsWindow, TheSessionPageSwitchesMoltraxOnAndOffAndFollowsTheHost) {
  ASSERT_EQ(CreatePredefinedActionPrfs(hab_, &data_), NO_ERROR);
  ULONG activeAnswer = 2, activeAfterUnload = 2;
  int boxAnswer = -1;
  auto text = [this] {
    char sz[64] = "";
    WinQueryWindowText(WinWindowFromID(Page(IDD_SESSION_PAGE), IDC_STATUS_TEXT), sizeof sz, sz);
    return std::string(sz);
  };
  auto commandLine = [](const char* request) {
    ChildProcess run({BinPath("MOLTRAX"), request, "/Batch", "/Quiet"});
    return run.Wait(std::chrono::seconds(70)).value_or(-1);
  };
  auto click = [this] {
    WinSendMsg(WinWindowFromID(Page(IDD_SESSION_PAGE), IDC_ACTIVATE), BM_CLICK, nullptr, nullptr);
  };
  Run({Do(click),
       Do([&] {
         activeAnswer = LONGFROMMR(WinSendMsg(Page(IDD_SESSION_PAGE), WMU_QUERYACTIVE, nullptr, nullptr));
         ChildProcess box({BinPath("pmmsgbox"), "--text-string", "PMVIOP:60001", "--buttons", "yesno"});
         boxAnswer = box.Wait(std::chrono::seconds(10)).value_or(-1);
       }),
       Do(click),
       Do([&] { EXPECT_EQ(commandLine("/Load"), 0); }),
       [&] { return text() == "Moltrax! is active"; },
       Do([&] { EXPECT_EQ(commandLine("/Unload"), 0); }),
       [&] { return text() == "Moltrax! is not active"; },
       Do([&] {
         activeAfterUnload = LONGFROMMR(WinSendMsg(Page(IDD_SESSION_PAGE), WMU_QUERYACTIVE, nullptr, nullptr));
       })});
  // Each switch ends with the page applying itself, which records the new
  // state and shows it once more.
  EXPECT_THAT(seen_, ElementsAre("Moltrax! is not active", "Moltrax! is being activated", "Moltrax! is active",
                                 "apply to 544", "Moltrax! is active", "Moltrax! is being deactivated",
                                 "Moltrax! is not active", "apply to 544", "Moltrax! is not active",
                                 "Moltrax! is active", "Moltrax! is not active"));
  EXPECT_EQ(activeAnswer, 1u);
  EXPECT_EQ(boxAnswer, MBID_YES);
  EXPECT_EQ(activeAfterUnload, 0u);
  EXPECT_EQ(session_.fActivated, 0u) << "the state saved is the host's";
}

// The lines of the record file equal to line.
size_t RecordedLines(const std::string& line) {
  std::istringstream record(ReadFileText(TestRecordPath()));
  size_t count = 0;
  for (std::string each; std::getline(record, each);) count += each == line;
  return count;
}

std::string Fields(const SessionPrf& session) {
  return std::to_string(session.fInitDefaults) + " " + std::to_string(session.fActivated) + " " +
         std::to_string(session.fSeparateProcess) + " " + std::to_string(session.fUnloadOnDeactivation);
}

// The page shows the two options of the record and lets nobody change them;
// a record built from the defaults gets both options once, at the first
// opening. The record keeps every other field it had.
TEST_F(SettingsWindow, TheSessionPageShowsTheOptionsAndSetsTheDefaultsOnce) {
  struct Case {
    const char* what;
    SessionPrf stored;
    const char* shown;  // 549 and 550: checked, enabled
    SessionPrf saved;
  };
  const Case cases[] = {
      {"the defaults", SessionPrf{1, 0, 0, 0}, "1 0 1 0", SessionPrf{0, 0, 1, 1}},
      {"a record of an earlier run", SessionPrf{0, 1, 0, 1}, "0 0 1 0", SessionPrf{0, 0, 0, 1}},
      {"the other option", SessionPrf{0, 0, 1, 0}, "1 0 0 0", SessionPrf{0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    session_ = c.stored;
    std::string shown;
    Run({Do([&] {
      for (USHORT id : {IDC_SEPARATE_PROCESS, IDC_UNLOAD_ON_DEACTIVATION}) {
        const HWND hwnd = WinWindowFromID(Page(IDD_SESSION_PAGE), id);
        shown += std::string(shown.empty() ? "" : " ") +
                 std::to_string(LONGFROMMR(WinSendMsg(hwnd, BM_QUERYCHECK, nullptr, nullptr))) + " " +
                 std::to_string(WinIsWindowEnabled(hwnd));
      }
    })});
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(Fields(session_), Fields(c.saved)) << c.what << ": the state saved is the host's";
  }
}

// Undo goes back to the state the settings file holds, Default to active;
// a load that fails sounds the error alarm and puts the check box and the
// status back to the real state.
TEST_F(SettingsWindow, UndoAndDefaultLoadWhatTheRecordSaysAndAFailedLoadIsPutBack) {
  ScratchDir dir;
  data_.hini = PrfOpenProfile(hab_, Os2Path(dir / "MOLTRAX.INI").c_str());
  ASSERT_NE(data_.hini, NULLHANDLE);
  const SessionPrf stored{0, 1, 1, 1};  // the previous run ended with Moltrax! active
  ASSERT_TRUE(PrfWriteProfileData(data_.hini, "Moltrax!", "SessionPrf", &stored, sizeof stored));
  // LoadProfileData replaces the record: the page's is then the one to read.
  data_.pSessionPrf = new SessionPrf(session_);
  auto page = [this] { return Page(IDD_SESSION_PAGE); };
  auto command = [&](USHORT id) { WinSendMsg(page(), WM_COMMAND, MPFROMSHORT(id), nullptr); };
  auto state = [&] {
    char sz[64] = "";
    WinQueryWindowText(WinWindowFromID(page(), IDC_STATUS_TEXT), sizeof sz, sz);
    const LONG checked = LONGFROMMR(WinSendMsg(WinWindowFromID(page(), IDC_ACTIVATE), BM_QUERYCHECK, nullptr, nullptr));
    return std::string(sz) + (checked ? ", checked" : ", not checked") +
           (QueryHookHost() == NO_ERROR ? ", loaded" : ", not loaded");
  };
  const std::string bin = data_.szCallDir;
  const std::string empty = Os2Path(dir.path());
  std::vector<std::string> states;
  size_t alarms = 0;
  Run({Do([&] { command(IDC_SESSION_UNDO); }),
       Do([&] { states.push_back("undo: " + state()); }),
       Do([&] { command(IDC_SESSION_DEFAULT); }),
       Do([&] { states.push_back("default while active: " + state()); }),
       Do([&] { WinSendMsg(WinWindowFromID(page(), IDC_ACTIVATE), BM_CLICK, nullptr, nullptr); }),
       Do([&] { states.push_back("cleared: " + state()); }),
       Do([&] {
         // A program directory without the hook host: the load fails.
         std::snprintf(data_.szCallDir, sizeof data_.szCallDir, "%s", empty.c_str());
         alarms = RecordedLines("WinAlarm 2");
         command(IDC_SESSION_DEFAULT);
       }),
       Do([&] {
         states.push_back("default failing: " + state());
         alarms = RecordedLines("WinAlarm 2") - alarms;
         std::snprintf(data_.szCallDir, sizeof data_.szCallDir, "%s", bin.c_str());
         command(IDC_SESSION_DEFAULT);
       }),
       Do([&] { states.push_back("default: " + state()); })});
  EXPECT_THAT(states, ElementsAre("undo: Moltrax! is active, checked, loaded",
                                  "default while active: Moltrax! is active, checked, loaded",
                                  "cleared: Moltrax! is not active, not checked, not loaded",
                                  "default failing: Moltrax! is not active, not checked, not loaded",
                                  "default: Moltrax! is active, checked, loaded"));
  EXPECT_EQ(alarms, 1u) << "one error alarm for the failed load";
  PrfCloseProfile(data_.hini);
  delete data_.pSessionPrf;
}

// Through the input path: a double-click on a line of the Defined list opens
// its menu, whose mnemonic activates the profile, and a box with its text in
// another program is answered at once with the page still open; Enter on the
// Active list opens that list's menu, which deactivates it, and the next box
// goes unanswered.
TEST_F(SettingsWindow, AProfileActivatedFromItsMenuAnswersABoxAtOnce) {
  const std::string text = "Close the demo?";
  const Bytes record = TemplateBytes(Rec{static_cast<ULONG>(29 + text.size()), MBID_YES, ACTION_PRESS, 0, 0, 0, 0, text});
  ASSERT_NE(AppendActionPrf(data_.pActionPrfList, reinterpret_cast<const ActionPrf*>(record.data())), nullptr);
  auto list = [this](USHORT id) { return WinWindowFromID(Page(IDD_ACTIONS_PAGE), id); };
  auto count = [&](USHORT id) { return SHORT1FROMMR(WinSendMsg(list(id), LM_QUERYITEMCOUNT, nullptr, nullptr)); };
  auto menuShows = [this](USHORT id) {
    return WinIsWindowVisible(WinWindowFromID(WinQueryDesktopWindow(hab_, NULLHANDLE), id)) != FALSE;
  };
  auto box = [&] {
    ChildProcess run({BinPath("pmmsgbox"), "--text", text, "--buttons", "yesno"});
    return run.Wait(std::chrono::seconds(10)).value_or(-1);
  };
  int answered = -1, unanswered = -1;
  bool pageShowing = false;
  Run({Do([this] { WinSendMsg(WinWindowFromID(Page(IDD_SESSION_PAGE), IDC_ACTIVATE), BM_CLICK, nullptr, nullptr); }),
       Do([this] { WinSendMsg(Notebook(), BKM_TURNTOPAGE, MPFROMLONG(PageIdOf(IDD_ACTIONS_PAGE)), nullptr); }),
       Do([&] {
         // A double click on the first line.
         const POINTL at = MclbLinePoint(list(IDC_DEFINED_LIST), 0);
         for (ULONG msg : {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DOWN, WM_BUTTON1UP}) PmInputMouse(msg, at.x, at.y);
       }),
       [&] { return menuShows(IDM_DEFINED_MENU); },
       Do([] { PmInputKey(KC_CHAR, 0, 'a', 0); }),
       [&] { return count(IDC_ACTIVE_LIST) == 1; },
       Do([&] {
         answered = box();
         pageShowing = WinIsWindowShowing(Page(IDD_ACTIONS_PAGE));
       }),
       Do([] { PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ENTER); }),
       [&] { return menuShows(IDM_ACTIVE_MENU); },
       Do([] { PmInputKey(KC_CHAR, 0, 'a', 0); }),
       [&] { return count(IDC_DEFINED_LIST) == 1; },
       Do([&] { unanswered = box(); })});
  EXPECT_EQ(answered, MBID_YES);
  EXPECT_TRUE(pageShowing);
  EXPECT_EQ(unanswered, 255) << "nobody answers it now";
}

// The Journal page shows the newest 500 lines of the journal and of the
// older file behind it, newest first, each in its five columns; while it
// shows, a line appended by another writer comes on top at once; turned away
// from, it follows nothing, and turned to again it shows what came meanwhile.
TEST_F(SettingsWindow, TheJournalPageShowsTheNewestLinesAndFollowsTheFileWhileShown) {
  auto line = [](const std::string& text) {
    return FormatJournalLine({"2026-12-18T08:19:13+01:00", "pm", "pmmsgbox", "42", "Message", text, "Yes", "press"});
  };
  std::string lines;
  for (int i = 0; i < 2; ++i) lines += line("old " + std::to_string(i));
  ASSERT_EQ(AppendJournal(lines), 0);
  ASSERT_EQ(std::rename(JournalPath().c_str(), OlderJournalPath().c_str()), 0);
  lines.clear();
  for (int i = 0; i < 499; ++i) lines += line("box " + std::to_string(i));
  ASSERT_EQ(AppendJournal(lines), 0);

  auto list = [this] { return WinWindowFromID(Page(IDD_JOURNAL_PAGE), IDC_JOURNAL_LIST); };
  auto count = [&] { return SHORT1FROMMR(WinSendMsg(list(), LM_QUERYITEMCOUNT, nullptr, nullptr)); };
  auto item = [&](SHORT sIndex) {
    CHAR sz[512] = "";
    WinSendMsg(list(), LM_QUERYITEMTEXT, MPFROM2SHORT(sIndex, sizeof sz), MPFROMP(sz));
    return std::string(sz);
  };
  auto turnTo = [this](USHORT id) {
    return Do([this, id] { WinSendMsg(Notebook(), BKM_TURNTOPAGE, MPFROMLONG(PageIdOf(id)), nullptr); });
  };
  const std::string sep(1, '\x7F');
  std::string first, last, followed, meanwhile;
  SHORT sShown = 0;
  Run({turnTo(IDD_JOURNAL_PAGE),
       Do([&] {
         sShown = count();
         first = item(0);
         last = item(499);
       }),
       Do([&] { AppendJournal(line("appended\twith a tab")); }),
       [&] { return item(0).find("appended") != std::string::npos; },
       Do([&] { followed = item(0) + " / " + std::to_string(count()); }),
       turnTo(IDD_SESSION_PAGE),
       Do([&] { AppendJournal(line("while away")); }),
       turnTo(IDD_JOURNAL_PAGE),
       Do([&] { meanwhile = item(0); })});
  EXPECT_EQ(sShown, 500);
  EXPECT_EQ(first, "12-18 08:19:13" + sep + "pmmsgbox" + sep + "box 498" + sep + "Yes" + sep + "press");
  EXPECT_EQ(last.substr(15), "pmmsgbox" + sep + "old 1" + sep + "Yes" + sep + "press");
  EXPECT_EQ(followed, "12-18 08:19:13" + sep + "pmmsgbox" + sep + "appended\twith a tab" + sep + "Yes" + sep +
                          "press / 500");
  EXPECT_NE(meanwhile.find("while away"), std::string::npos);
}

// Through the input path: a line dragged with button 2 from the Defined
// list to the Active list answers a box with its text in another program at
// once; dragged back, the next box goes unanswered.
TEST_F(SettingsWindow, AProfileDraggedToTheActiveListAnswersABoxAtOnce) {
  const std::string text = "Close the dragged demo?";
  const Bytes record =
      TemplateBytes(Rec{static_cast<ULONG>(29 + text.size()), MBID_YES, ACTION_PRESS, 0, 0, 0, 0, text});
  ASSERT_NE(AppendActionPrf(data_.pActionPrfList, reinterpret_cast<const ActionPrf*>(record.data())), nullptr);
  auto list = [this](USHORT id) { return WinWindowFromID(Page(IDD_ACTIONS_PAGE), id); };
  auto count = [&](USHORT id) { return SHORT1FROMMR(WinSendMsg(list(id), LM_QUERYITEMCOUNT, nullptr, nullptr)); };
  auto firstLine = [&](USHORT id) { return MclbLinePoint(list(id), 0); };
  // A drag in three steps, each handled before the next as a user's would be.
  auto drag = [&](USHORT from, USHORT to) {
    return std::vector<Step>{Do([&, from] {
                               const POINTL at = firstLine(from);
                               PmInputMouse(WM_BUTTON2DOWN, at.x, at.y);
                               PmInputMouse(WM_MOUSEMOVE, at.x + 20, at.y);
                             }),
                             Do([&, to] { PmInputMouse(WM_MOUSEMOVE, firstLine(to).x, firstLine(to).y); }),
                             Do([&, to] { PmInputMouse(WM_BUTTON2UP, firstLine(to).x, firstLine(to).y); })};
  };
  auto box = [&] {
    ChildProcess run({BinPath("pmmsgbox"), "--text", text, "--buttons", "yesno"});
    return run.Wait(std::chrono::seconds(10)).value_or(-1);
  };
  int answered = -1, unanswered = -1;
  std::vector<Step> steps = {
      Do([this] { WinSendMsg(WinWindowFromID(Page(IDD_SESSION_PAGE), IDC_ACTIVATE), BM_CLICK, nullptr, nullptr); }),
      Do([this] { WinSendMsg(Notebook(), BKM_TURNTOPAGE, MPFROMLONG(PageIdOf(IDD_ACTIONS_PAGE)), nullptr); })};
  for (Step& step : drag(IDC_DEFINED_LIST, IDC_ACTIVE_LIST)) steps.push_back(std::move(step));
  steps.push_back([&] { return count(IDC_ACTIVE_LIST) == 1; });
  steps.push_back(Do([&] { answered = box(); }));
  for (Step& step : drag(IDC_ACTIVE_LIST, IDC_DEFINED_LIST)) steps.push_back(std::move(step));
  steps.push_back([&] { return count(IDC_DEFINED_LIST) == 1; });
  steps.push_back(Do([&] { unanswered = box(); }));
  Run(std::move(steps));
  EXPECT_EQ(answered, MBID_YES);
  EXPECT_EQ(unanswered, 255) << "nobody answers it now";
}

// The profile made with the dialog is what a loaded Moltrax! answers, all
// through the input path: Enter on the Defined list opens its menu, New
// opens the dialog, the text is typed and "Yes" chosen, OK stores it;
// activated from the menu, it answers a box with its text in another
// program at once, the page still open; deactivated, the next such box waits
// for its user.
TEST_F(SettingsWindow, AProfileMadeWithTheDialogAnswersABoxUntilDeactivated) {
  const std::string text = "Leave the editor without saving?";
  auto list = [this](USHORT id) { return WinWindowFromID(Page(IDD_ACTIONS_PAGE), id); };
  auto count = [&](USHORT id) { return SHORT1FROMMR(WinSendMsg(list(id), LM_QUERYITEMCOUNT, nullptr, nullptr)); };
  auto desktopChild = [this](USHORT id) { return WinWindowFromID(WinQueryDesktopWindow(hab_, NULLHANDLE), id); };
  auto shows = [&](USHORT id) { return WinIsWindowVisible(desktopChild(id)) != FALSE; };
  // The list passes the focus on to a column of its own before it takes keys.
  auto focus = [&](USHORT listId) { return Do([&, listId] { WinSetFocus(HWND_DESKTOP, list(listId)); }); };
  const Step enter = Do([] { PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ENTER); });
  int answered = -1, waitedFor = -1;
  bool pageShowing = false;
  std::string untouched;
  Run({Do([this] { WinSendMsg(WinWindowFromID(Page(IDD_SESSION_PAGE), IDC_ACTIVATE), BM_CLICK, nullptr, nullptr); }),
       Do([this] { WinSendMsg(Notebook(), BKM_TURNTOPAGE, MPFROMLONG(PageIdOf(IDD_ACTIONS_PAGE)), nullptr); }),
       [&] { return WinIsWindowShowing(Page(IDD_ACTIONS_PAGE)) != FALSE; },
       focus(IDC_DEFINED_LIST),
       enter,
       [&] { return shows(IDM_DEFINED_MENU); },
       Do([] { PmInputKey(KC_CHAR, 0, 'n', 0); }),
       // The dialog's own loop runs the steps from here until it ends.
       [&] { return shows(IDD_ACTIONPRF); },
       Do([&] {
         for (char c : text) PmInputKey(KC_CHAR, 0, static_cast<UCHAR>(c), 0);
       }),
       Do([] { PmInputKey(KC_VIRTUALKEY, 0, 0, VK_TAB); }),
       Do([] {
         for (int i = 0; i < MBID_YES - 1; ++i) PmInputKey(KC_VIRTUALKEY, 0, 0, VK_DOWN);
       }),
       enter,
       [&] { return count(IDC_DEFINED_LIST) == 1 && !shows(IDD_ACTIONPRF); },
       focus(IDC_DEFINED_LIST),
       enter,
       [&] { return shows(IDM_DEFINED_MENU); },
       Do([] { PmInputKey(KC_CHAR, 0, 'a', 0); }),
       [&] { return count(IDC_ACTIVE_LIST) == 1; },
       Do([&] {
         ChildProcess box({BinPath("pmmsgbox"), "--text", text, "--buttons", "yesno"});
         answered = box.Wait(std::chrono::seconds(10)).value_or(-1);
         pageShowing = WinIsWindowShowing(Page(IDD_ACTIONS_PAGE));
       }),
       focus(IDC_ACTIVE_LIST),
       enter,
       [&] { return shows(IDM_ACTIVE_MENU); },
       Do([] { PmInputKey(KC_CHAR, 0, 'a', 0); }),
       [&] { return count(IDC_DEFINED_LIST) == 1; },
       Do([&] {
         // The probe answers only after the hooks had their turn at its box.
         ChildProcess box({BinPath("boxprobe"), "--text", text, "--buttons", "yesno"});
         box.WriteLine("state");
         untouched = box.ReadLine().value_or("<no answer>");
         box.WriteLine("click 7");
         waitedFor = box.Wait(std::chrono::seconds(10)).value_or(-1);
       })});
  EXPECT_EQ(answered, MBID_YES);
  EXPECT_TRUE(pageShowing);
  EXPECT_EQ(untouched, "focus=6 default=6 disabled=");
  EXPECT_EQ(waitedFor, MBID_NO);
  // The new record, behind those the window began with: a fresh user
  // profile, inactive again.
  const Bytes stored =
      TemplateBytes(Rec{static_cast<ULONG>(29 + text.size() + 16), MBID_YES, ACTION_PRESS, 0, 0, 0, 0, text});
  const BYTE* pbLast = nullptr;
  WalkActionPrfList(data_.pActionPrfList, [&](const ActionPrf*, ULONG off) {
    pbLast = reinterpret_cast<const BYTE*>(data_.pActionPrfList) + off;
    return true;
  });
  ASSERT_NE(pbLast, nullptr);
  EXPECT_EQ(::Hex(pbLast, stored.size()), ::Hex(stored));
}

// Maximised, the Session page keeps its titles, check boxes and status as
// far from its top as they were and centred across it; its buttons stay at
// its bottom left.
TEST_F(SettingsWindow, TheSessionPagesControlsFollowItsTopAndMiddle) {
  // Each control's place: from the page's left, right and top, and its y.
  auto places = [this] {
    std::vector<std::string> text;
    SWP page;
    WinQueryWindowPos(Page(IDD_SESSION_PAGE), &page);
    for (USHORT id : {IDC_ACTIVATE, IDC_STATUS_TEXT, IDC_SESSION_UNDO}) {
      SWP swp;
      WinQueryWindowPos(WinWindowFromID(Page(IDD_SESSION_PAGE), id), &swp);
      text.push_back(std::to_string(id) + " left " + std::to_string(swp.x) + " right " +
                     std::to_string(page.cx - swp.x - swp.cx) + " top " + std::to_string(page.cy - swp.y - swp.cy) +
                     " y " + std::to_string(swp.y));
    }
    return text;
  };
  std::vector<std::string> normal, maximised;
  LONG cxGrowth = 0;
  Run({Do([&] {
         normal = places();
         SWP swp;
         WinQueryWindowPos(Page(IDD_SESSION_PAGE), &swp);
         cxGrowth = -swp.cx;
         WinSetWindowPos(hwndFrame_, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
       }),
       Do([&] {
         maximised = places();
         SWP swp;
         WinQueryWindowPos(Page(IDD_SESSION_PAGE), &swp);
         cxGrowth += swp.cx;
       })});
  ASSERT_EQ(normal.size(), 3u);
  ASSERT_GT(cxGrowth, 100);
  for (size_t i = 0; i < 2; ++i) {
    long left, right, top, y, leftNow, rightNow, topNow, yNow;
    ASSERT_EQ(std::sscanf(normal[i].c_str(), "%*d left %ld right %ld top %ld y %ld", &left, &right, &top, &y), 4);
    ASSERT_EQ(std::sscanf(maximised[i].c_str(), "%*d left %ld right %ld top %ld y %ld", &leftNow, &rightNow, &topNow,
                          &yNow), 4);
    EXPECT_EQ(topNow, top) << normal[i];
    EXPECT_NEAR(leftNow - left, rightNow - right, 1) << normal[i] << " is not centred across the page";
  }
  EXPECT_THAT(maximised[2], ::testing::StartsWith(normal[2].substr(0, normal[2].find(" right"))));
  EXPECT_THAT(maximised[2], ::testing::EndsWith(normal[2].substr(normal[2].find(" y "))));
}

// The action profile dialog opens centred on the Actions page, whose
// dialog it is.
TEST_F(SettingsWindow, TheActionProfileDialogOpensCentredOnThePage) {
  auto desktopChild = [this](USHORT id) { return WinWindowFromID(WinQueryDesktopWindow(hab_, NULLHANDLE), id); };
  auto centre = [](HWND hwnd) {
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    POINTL centre{swp.x + swp.cx / 2, swp.y + swp.cy / 2};
    WinMapWindowPoints(WinQueryWindow(hwnd, QW_PARENT), HWND_DESKTOP, &centre, 1);
    return centre;
  };
  POINTL dialog{-1000, -1000}, page{0, 0};
  Run({Do([this] { WinSendMsg(Notebook(), BKM_TURNTOPAGE, MPFROMLONG(PageIdOf(IDD_ACTIONS_PAGE)), nullptr); }),
       [&] { return WinIsWindowShowing(Page(IDD_ACTIONS_PAGE)) != FALSE; },
       Do([this] { WinSetFocus(HWND_DESKTOP, WinWindowFromID(Page(IDD_ACTIONS_PAGE), IDC_DEFINED_LIST)); }),
       Do([] { PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ENTER); }),
       [&] { return WinIsWindowVisible(desktopChild(IDM_DEFINED_MENU)) != FALSE; },
       Do([] { PmInputKey(KC_CHAR, 0, 'n', 0); }),
       [&] { return WinIsWindowVisible(desktopChild(IDD_ACTIONPRF)) != FALSE; },
       Do([&] {
         dialog = centre(desktopChild(IDD_ACTIONPRF));
         page = centre(Page(IDD_ACTIONS_PAGE));
         PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ESC);
       }),
       [&] { return !WinIsWindow(hab_, desktopChild(IDD_ACTIONPRF)); }});
  EXPECT_NEAR(dialog.x, page.x, 1);  // (halves of odd sizes)
  EXPECT_NEAR(dialog.y, page.y, 1);
}

}  // namespace

// The settings window's help, with MLTRXENG.HLP from the program's directory.
class SettingsHelp : public SettingsWindow {
 protected:
  struct Asked {
    std::string what;
    std::vector<std::string> messages;  // the help messages, in their order
    std::string page;                   // the title of the page shown; empty without a help window
  };

  void SetUp() override {
    SettingsWindow::SetUp();
    std::ifstream in(BinPath("MLTRXENG.HLP"), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    std::optional<help::Library> library = help::ReadHelpFile(bytes, &error);
    ASSERT_TRUE(library) << error;
    library_ = std::move(*library);
  }

  std::string TitleOf(USHORT panel) {
    const help::Panel* found = library_.Find(panel);
    return found ? found->title : "(no panel " + std::to_string(panel) + ")";
  }
  USHORT FirstLinkOf(USHORT panel) {
    for (const help::Block& block : library_.Find(panel)->blocks)
      for (const help::Span& span : block.spans)
        if (span.link) return span.link;
    return 0;
  }
  HWND Instance() { return WinQueryHelpInstance(hwndFrame_); }
  // The help window is the one titled with the instance's title.
  HWND HelpFrame() {
    const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    char title[64] = "";
    WinQueryWindowText(active, sizeof title, title);
    return std::string(title) == "Moltrax! V2.0" ? active : NULLHANDLE;
  }
  std::string PageShown() {
    char page[128] = "";
    if (const HWND frame = HelpFrame()) WinQueryWindowText(WinWindowFromID(frame, FID_CLIENT), sizeof page, page);
    return page;
  }
  void Key(USHORT vk) {
    PmInputKey(KC_VIRTUALKEY, 0, 0, vk);
    PmInputKey(KC_VIRTUALKEY | KC_KEYUP, 0, 0, vk);
  }
  // F1 with the focus on a control of the top-level window.
  void F1In(HWND top, HWND control) {
    WinSetActiveWindow(HWND_DESKTOP, top);
    WinSetFocus(HWND_DESKTOP, control);
    Key(VK_F1);
  }
  void Click(HWND button) { WinSendMsg(button, BM_CLICK, nullptr, nullptr); }
  HWND HelpButton(USHORT id) { return WinWindowFromID(WinWindowFromID(HelpFrame(), FID_CLIENT), id); }

  // Two steps: the help is asked for, then what it brought is noted in
  // asked_; the help window is closed unless it is kept for the next.
  std::vector<Step> Ask(std::string what, std::function<void()> ask, bool keepWindow = false) {
    return {Do([this, ask] {
              help_.clear();
              ask();
            }),
            Do([this, what, keepWindow] {
              asked_.push_back(Asked{what, help_, PageShown()});
              if (!keepWindow) WinSendMsg(Instance(), HM_DISMISS_WINDOW, nullptr, nullptr);
            })};
  }
  // What each request of asked_ brought, in its order.
  void Expect(const std::vector<Asked>& expected) {
    ASSERT_EQ(asked_.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(asked_[i].what);
      EXPECT_EQ(asked_[i].messages, expected[i].messages);
      EXPECT_EQ(asked_[i].page, expected[i].page);
    }
  }

  help::Library library_;
  std::vector<Asked> asked_;
};

// F1 goes to the frame, which hands it to the top page; the page asks for
// its panel and leaves the rest to the default, whose request the help
// table cannot place (the frame has no entry): the HM_ERROR that comes of it
// is not handed back to the page, so each panel is asked for once. Help the
// table cannot place otherwise is the page's: before the first page turn
// the top page's, then the current page's. In a dialog of the table, a
// control without help of its own has the dialog's extended help, unless the
// dialog gave its own help.
TEST_F(SettingsHelp, EachPageHasItsPanelOnceByF1OrItsHelpButton) {
  HWND dialog = NULLHANDLE;
  std::vector<Step> steps;
  auto add = [&steps](std::vector<Step> more) { steps.insert(steps.end(), more.begin(), more.end()); };
  // As the help manager reports (posted here, so it is not in the sequence).
  auto helpError = [this](ULONG code) { WinPostMsg(hwndFrame_, HM_ERROR, MPFROMLONG(code), nullptr); };
  add(Ask("F1 on the Session page",
          [&] { F1In(hwndFrame_, WinWindowFromID(Page(IDD_SESSION_PAGE), IDC_ACTIVATE)); }));
  add(Ask("the Session page's Help button",
          [&] { Click(WinWindowFromID(Page(IDD_SESSION_PAGE), IDC_SESSION_HELP)); }));
  add(Ask("unplaced help before the first page turn", [&] { helpError(HMERR_HELPITEM_NOT_FOUND); }));
  add(Ask("a panel the library lacks", [&] { helpError(HMERR_PANEL_NOT_FOUND); }));
  steps.push_back(Do([&] {
    WinSendMsg(Notebook(), BKM_TURNTOPAGE, MPFROMLONG(PageIdOf(IDD_ACTIONS_PAGE)), nullptr);
  }));
  add(Ask("F1 on the Actions page", [&] { F1In(hwndFrame_, WinWindowFromID(Page(IDD_ACTIONS_PAGE), 565)); }));
  add(Ask("the Actions page's Help button", [&] { Click(WinWindowFromID(Page(IDD_ACTIONS_PAGE), 567)); }));
  add(Ask("unplaced help after a page turn", [&] { helpError(HMERR_HELPITEM_NOT_FOUND); }));
  steps.push_back(Do([&] {
    WinSendMsg(Notebook(), BKM_TURNTOPAGE, MPFROMLONG(PageIdOf(IDD_JOURNAL_PAGE)), nullptr);
  }));
  add(Ask("F1 on the Journal page",
          [&] { F1In(hwndFrame_, WinWindowFromID(Page(IDD_JOURNAL_PAGE), IDC_JOURNAL_CLEAR)); }));
  add(Ask("the Journal page's Help button", [&] { Click(WinWindowFromID(Page(IDD_JOURNAL_PAGE), IDC_JOURNAL_HELP)); }));
  steps.push_back(Do([&] {
    WinSendMsg(Notebook(), BKM_TURNTOPAGE, MPFROMLONG(PageIdOf(IDD_ACTIONS_PAGE)), nullptr);
  }));
  // As the action profile dialog is made: owned by the page, with a control
  // that has no help of its own; first without help of its own, then
  // giving its panel on WM_HELP.
  auto openDialog = [&] {
    FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_DLGBORDER, 0, 0};
    dialog = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Dialog", WS_VISIBLE, 0, 0, 200, 100, Page(IDD_ACTIONS_PAGE),
                             HWND_TOP, 576, &fcd, nullptr);
    return WinCreateWindow(dialog, WC_BUTTON, "OK", WS_VISIBLE, 5, 5, 50, 20, dialog, HWND_TOP, 580, nullptr, nullptr);
  };
  static PFNWP dialogFrameProc;
  auto dialogProc = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_HELP) return dialogFrameProc(hwnd, msg, mp1, mp2);
    const auto* page = static_cast<const PageData*>(WinQueryWindowPtr(WinQueryWindow(hwnd, QW_OWNER), QWL_USER));
    return ShowSettingsHelp(hwnd, page->hwndSettings, 130, mp1, mp2);
  };
  add(Ask("F1 in a dialog of the Actions page: its extended help", [&] {
    const HWND control = openDialog();
    F1In(dialog, control);
  }));
  steps.push_back(Do([&] { WinDestroyWindow(dialog); }));
  add(Ask("F1 in a dialog that gives its own help", [&] {
    const HWND control = openDialog();
    dialogFrameProc = WinSubclassWindow(dialog, dialogProc);
    F1In(dialog, control);
  }));
  steps.push_back(Do([&] { WinDestroyWindow(dialog); }));
  Run(std::move(steps));

  Expect({
      {"", {"WM_HELP to 544", "HM_DISPLAY_HELP 128", "HM_ERROR 0x100B", "HM_ERROR 0x100B"}, TitleOf(128)},
      {"", {"WM_HELP to 544", "HM_DISPLAY_HELP 128", "HM_ERROR 0x100B"}, TitleOf(128)},
      {"", {"WM_HELP to 544", "HM_DISPLAY_HELP 128", "HM_ERROR 0x100B"}, TitleOf(128)},
      {"", {}, ""},
      {"", {"WM_HELP to 560", "HM_DISPLAY_HELP 129", "HM_ERROR 0x100B", "HM_ERROR 0x100B"}, TitleOf(129)},
      {"", {"WM_HELP to 560", "HM_DISPLAY_HELP 129", "HM_ERROR 0x100B"}, TitleOf(129)},
      {"", {"WM_HELP to 560", "HM_DISPLAY_HELP 129", "HM_ERROR 0x100B"}, TitleOf(129)},
      {"", {"WM_HELP to 640", "HM_DISPLAY_HELP 132", "HM_ERROR 0x100B", "HM_ERROR 0x100B"}, TitleOf(132)},
      {"", {"WM_HELP to 640", "HM_DISPLAY_HELP 132", "HM_ERROR 0x100B"}, TitleOf(132)},
      {"", {"HM_HELPSUBITEM_NOT_FOUND 1 576 580"}, TitleOf(576)},
      // The help window has the focus by the time the default asks.
      {"", {"HM_DISPLAY_HELP 130", "HM_HELPSUBITEM_NOT_FOUND 1 576 576"}, TitleOf(130)},
  });
}

// The action profile dialog, opened from the Defined list's menu, asks for
// its panel by F1 and by its Help button.
TEST_F(SettingsHelp, TheActionProfileDialogShowsItsPanelByF1OrItsHelpButton) {
  auto desktopChild = [this](USHORT id) { return WinWindowFromID(WinQueryDesktopWindow(hab_, NULLHANDLE), id); };
  auto defined = [this] { return WinWindowFromID(Page(IDD_ACTIONS_PAGE), IDC_DEFINED_LIST); };
  std::vector<Step> steps = {
      Do([&] { WinSendMsg(Notebook(), BKM_TURNTOPAGE, MPFROMLONG(PageIdOf(IDD_ACTIONS_PAGE)), nullptr); }),
      Do([&] { WinSetFocus(HWND_DESKTOP, defined()); }),
      Do([&] { Key(VK_ENTER); }),
      [&] { return WinIsWindowVisible(desktopChild(IDM_DEFINED_MENU)) != FALSE; },
      Do([] { PmInputKey(KC_CHAR, 0, 'n', 0); }),
      [&] { return WinIsWindowVisible(desktopChild(IDD_ACTIONPRF)) != FALSE; }};
  auto add = [&steps](std::vector<Step> more) { steps.insert(steps.end(), more.begin(), more.end()); };
  add(Ask("F1 in the dialog", [&] {
    F1In(desktopChild(IDD_ACTIONPRF), WinWindowFromID(desktopChild(IDD_ACTIONPRF), IDC_PRF_MESSAGE));
  }));
  add(Ask("the dialog's Help button", [&] { Click(WinWindowFromID(desktopChild(IDD_ACTIONPRF), IDC_PRF_HELP)); }));
  steps.push_back(Do([&] { Click(WinWindowFromID(desktopChild(IDD_ACTIONPRF), IDC_PRF_CANCEL)); }));
  Run(std::move(steps));
  // The dialog's own panel first; then the default's request, which the
  // help table cannot place for the dialog's subtable.
  Expect({
      {"", {"HM_DISPLAY_HELP 130", "HM_HELPSUBITEM_NOT_FOUND 1 576 576"}, TitleOf(130)},
      {"", {"WM_HELP to 576", "HM_DISPLAY_HELP 130", "HM_HELPSUBITEM_NOT_FOUND 1 576 576"}, TitleOf(130)},
  });
}

TEST_F(SettingsHelp, TheHelpWindowFollowsALinkGoesBackAndShowsTheKeysHelp) {
  constexpr USHORT kBack = 1, kKeys = 4;  // the help window's buttons
  std::vector<Step> steps;
  auto add = [&steps](std::vector<Step> more) { steps.insert(steps.end(), more.begin(), more.end()); };
  add(Ask("F1", [&] { F1In(hwndFrame_, WinWindowFromID(Page(IDD_SESSION_PAGE), IDC_ACTIVATE)); }, true));
  add(Ask("the first link", [&] {
    Key(VK_TAB);
    Key(VK_ENTER);
  }, true));
  add(Ask("Back", [&] { Click(HelpButton(kBack)); }, true));
  add(Ask("keys help", [&] { Click(HelpButton(kKeys)); }));
  Run(std::move(steps));
  Expect({
      {"", {"WM_HELP to 544", "HM_DISPLAY_HELP 128", "HM_ERROR 0x100B", "HM_ERROR 0x100B"}, TitleOf(128)},
      {"", {}, TitleOf(FirstLinkOf(128))},
      {"", {}, TitleOf(128)},
      {"", {"HM_QUERY_KEYS_HELP"}, TitleOf(2049)},
  });
}

// An error of the help manager other than the two it handles is told in a
// box with its code.
TEST_F(SettingsHelp, AnyOtherHelpErrorIsToldInABox) {
  const std::string before = ReadFileText(TestRecordPath());
  Run({Do([&] { WinPostMsg(hwndFrame_, HM_ERROR, MPFROMLONG(HMERR_READ_LIB_FILE), nullptr); })});
  EXPECT_THAT(ReadFileText(TestRecordPath()).substr(before.size()),
              ::testing::HasSubstr(" title=Initializing Moltrax! text=An error occurred within the help instance. "
                                   "Help might not be available.\\rrc=8196/0x2004\n"));
}

// Without its library the window tells so in one box and works on; the
// pages' help shows nothing.
TEST_F(SettingsHelp, WithoutItsLibraryOneBoxSaysSoAndHelpShowsNothing) {
  std::snprintf(data_.szLanguage, sizeof data_.szLanguage, "XYZ");  // MLTRXXYZ.HLP: there is none
  const std::string before = ReadFileText(TestRecordPath());
  std::vector<Step> steps;
  auto add = [&steps](std::vector<Step> more) { steps.insert(steps.end(), more.begin(), more.end()); };
  add(Ask("F1", [&] { F1In(hwndFrame_, WinWindowFromID(Page(IDD_SESSION_PAGE), IDC_ACTIVATE)); }));
  add(Ask("the Help button", [&] { Click(WinWindowFromID(Page(IDD_SESSION_PAGE), IDC_SESSION_HELP)); }));
  Run(std::move(steps));
  const std::string recorded = ReadFileText(TestRecordPath()).substr(before.size());
  size_t boxes = 0;
  for (size_t at = 0; (at = recorded.find("WinMessageBox ", at)) != std::string::npos; ++at) ++boxes;
  EXPECT_EQ(boxes, 1u) << recorded;
  EXPECT_THAT(recorded, ::testing::HasSubstr(" title=Moltrax!Help text=The help instance cannot be initialized. "
                                             "Help will not be available.\n"));
  Expect({{"", {}, ""}, {"", {"WM_HELP to 544"}, ""}});
}
