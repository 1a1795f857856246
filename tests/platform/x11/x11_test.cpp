// PM programs on a real X server (an Xvfb of each test's own) driven with
// real input (xdotool): message boxes as X windows answered by pointer, key
// and window manager; keys as WM_CHAR; button 2 gestures on X and through
// the headless input path; a screenshot from the server against the
// headless rendering; clients killed and a server that goes away.
#include <cairo.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "os2.h"
#include "os2/pmdisplay.h"
#include "os2/pminput.h"
#include "os2/pmscreenshot.h"
#include "pointers.h"
#include "scratch_dir.h"
#include "test_env.h"
#include "x_server.h"
#include "x_wm.h"

namespace {

using ::testing::HasSubstr;

class OnX : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_X_SERVER(x_);
  }

  std::unique_ptr<ChildProcess> Box(const std::string& title, const std::string& buttons,
                                    std::vector<std::string> more = {}) {
    std::vector<std::string> argv{BinPath("pmmsgbox"), "--title", title, "--text", "Go on?", "--buttons", buttons};
    argv.insert(argv.end(), more.begin(), more.end());
    return std::make_unique<ChildProcess>(argv, x_.Env());
  }

  // The window's width and height on the server.
  std::pair<int, int> SizeOf(const std::string& window) {
    std::optional<std::string> out = x_.Run({"xdotool", "getwindowgeometry", "--shell", window});
    int cx = 0, cy = 0;
    if (out) {
      std::istringstream lines(*out);
      for (std::string line; std::getline(lines, line);) {
        std::sscanf(line.c_str(), "WIDTH=%d", &cx);
        std::sscanf(line.c_str(), "HEIGHT=%d", &cy);
      }
    }
    return {cx, cy};
  }

  XServer x_;
};

// A message box's first button, where the box lays it out: the row of
// 64-pixel buttons 8 apart centred above the bottom border and margin.
std::pair<int, int> FirstButtonOfTwo(int cx, int cy) {
  constexpr int kBorder = 3, kMargin = 10, kButton = 64, kGap = 8, kHeight = 24;
  const int row = 2 * kButton + kGap;
  return {kBorder + (cx - 2 * kBorder - row) / 2 + kButton / 2, cy - (kBorder + kMargin + kHeight / 2)};
}

TEST_F(OnX, AMessageBoxIsAnXWindowWithItsTitleAndTransientHintAndItsYesButtonEndsIt) {
  auto box = Box("Close the session", "yesno");
  const std::string window = x_.WaitForWindow("Close the session");
  ASSERT_FALSE(window.empty());
  std::optional<std::string> props =
      x_.Run({"xprop", "-id", window, "WM_NAME", "_NET_WM_NAME", "WM_CLASS", "WM_TRANSIENT_FOR",
              "_NET_WM_WINDOW_TYPE", "WM_PROTOCOLS"});
  ASSERT_TRUE(props);
  EXPECT_THAT(*props, HasSubstr("_NET_WM_NAME(UTF8_STRING) = \"Close the session\""));
  EXPECT_THAT(*props, HasSubstr("WM_NAME(STRING) = \"Close the session\""));
  EXPECT_THAT(*props, HasSubstr("WM_CLASS(STRING) = \"pmmsgbox\", \"OS2PM\""));
  EXPECT_THAT(*props, HasSubstr("WM_TRANSIENT_FOR(WINDOW): window id #"));
  EXPECT_THAT(*props, HasSubstr("_NET_WM_WINDOW_TYPE_DIALOG"));
  EXPECT_THAT(*props, HasSubstr("WM_DELETE_WINDOW"));

  const auto [cx, cy] = SizeOf(window);
  const auto [x, y] = FirstButtonOfTwo(cx, cy);
  ASSERT_TRUE(x_.Run({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click",
                      "1"}));
  EXPECT_EQ(box->Wait(), MBID_YES);
}

TEST_F(OnX, EnterEndsABoxWithItsDefaultButton) {
  auto box = Box("Default", "yesno", {"--default", "2"});
  const std::string window = x_.WaitForWindow("Default");
  ASSERT_TRUE(x_.WaitForFocus(window)) << "a box takes the focus when it appears";
  ASSERT_TRUE(x_.Run({"xdotool", "key", "Return"}));
  EXPECT_EQ(box->Wait(), MBID_NO);
}

// One program's boxes one after the other, each ended by Return: a Return
// whose release the ended box never saw is no longer held for the next one.
// Typed to the focus, or to the box's window by its id: then xdotool sends
// the release to that window once it has lost the focus, which fails when
// the box is gone, and the press it made through XTEST is left held in the
// server for the next box.
TEST_F(OnX, ReturnEndsEveryBoxOfAProgramInTurn) {
  for (const bool toWindow : {false, true}) {
    SCOPED_TRACE(toWindow ? "to the window" : "to the focus");
    ChildProcess boxes({BinPath("x11_boxes_child"), "3"}, x_.Env());
    for (int box = 0; box < 3; ++box) {
      SCOPED_TRACE(box);
      const std::string window = x_.WaitForWindow("InTurn" + std::to_string(box));
      ASSERT_FALSE(window.empty());
      ASSERT_TRUE(x_.WaitForFocus(window));
      if (toWindow)
        x_.Run({"xdotool", "key", "--delay", "400", "--window", window, "Return"});  // the release fails: the box is gone
      else
        ASSERT_TRUE(x_.Run({"xdotool", "key", "Return"}));
      EXPECT_EQ(boxes.ReadLine(), std::to_string(MBID_OK));
    }
    EXPECT_EQ(boxes.Wait(), 0);
  }
}

TEST_F(OnX, TheWindowManagersCloseEndsABoxAsCancelWherePmWould) {
  struct Case {
    std::string buttons;
    ULONG result;
  };
  for (const Case& c : {Case{"okcancel", MBID_CANCEL}, Case{"ok", MBID_OK}, Case{"yesnocancel", MBID_CANCEL}}) {
    auto box = Box("Closing " + c.buttons, c.buttons);
    const std::string window = x_.WaitForWindow("Closing " + c.buttons);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(SendDeleteWindow(x_.display(), window));
    EXPECT_EQ(box->Wait(), c.result) << c.buttons;
  }
}

// ---- Keys ---------------------------------------------------------------------------

struct CharLine {
  unsigned fs = 0, scan = 0, ch = 0, vk = 0;
};

std::optional<CharLine> ParseChar(const std::string& line) {
  CharLine c;
  if (std::sscanf(line.c_str(), "char fs=%x scan=%x ch=%x vk=%x", &c.fs, &c.scan, &c.ch, &c.vk) != 4)
    return std::nullopt;
  return c;
}

bool IsModifier(const CharLine& c) { return c.vk == VK_SHIFT || c.vk == VK_CTRL || c.vk == VK_ALT; }

// The next WM_CHAR of a key going down, modifiers' own left out.
std::optional<CharLine> NextKeyDown(ChildProcess& child) {
  while (std::optional<std::string> line = child.ReadLine()) {
    std::optional<CharLine> c = ParseChar(*line);
    if (c && !(c->fs & KC_KEYUP) && !IsModifier(*c)) return c;
  }
  return std::nullopt;
}

class InputOnX : public OnX {
 protected:
  // The input program, shown and with the focus: its window's id.
  std::string Start(const std::string& title, const std::vector<std::string>& moreEnv = {}) {
    std::vector<std::string> env = x_.Env();
    env.insert(env.end(), moreEnv.begin(), moreEnv.end());
    child_ = std::make_unique<ChildProcess>(std::vector<std::string>{BinPath("x11_input_child"), title}, env);
    std::optional<std::string> ready = child_->ReadLine();
    if (!ready || std::sscanf(ready->c_str(), "ready %d %d %d %d", &client_.x, &client_.y, &client_.cx,
                              &client_.cy) != 4)
      return {};
    const std::string window = x_.WaitForWindow(title);
    return x_.WaitForFocus(window) ? window : std::string();
  }

  std::unique_ptr<ChildProcess> child_;
  struct {
    int x = 0, y = 0, cx = 0, cy = 0;
  } client_;
};

TEST_F(InputOnX, KeysTypedArriveAsWmChar) {
  const std::string window = Start("Keys");
  ASSERT_FALSE(window.empty());

  // A letter down and up: its scan code, and the up as a key that was down
  // and pressed alone.
  ASSERT_TRUE(x_.Run({"xdotool", "key", "a"}));
  std::optional<CharLine> down = NextKeyDown(*child_);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->fs, unsigned(KC_CHAR | KC_SCANCODE));
  EXPECT_EQ(down->scan, 0x1Eu);
  std::optional<std::string> upLine = child_->ReadLine();
  ASSERT_TRUE(upLine);
  std::optional<CharLine> up = ParseChar(*upLine);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->fs, unsigned(KC_CHAR | KC_SCANCODE | KC_KEYUP | KC_PREVDOWN | KC_LONEKEY));
  EXPECT_EQ(up->ch, unsigned('a'));

  struct Row {
    const char* keys;
    unsigned fs;  // without KC_SCANCODE: keys that xdotool maps on the fly have none
    unsigned ch;
    unsigned vk;
  };
  const Row rows[] = {
      {"b", KC_CHAR, 'b', 0},
      {"shift+b", KC_CHAR | KC_SHIFT, 'B', 0},
      {"ctrl+c", KC_CHAR | KC_CTRL, 'c', 0},
      {"alt+x", KC_CHAR | KC_ALT, 'x', 0},
      {"1", KC_CHAR, '1', 0},
      {"space", KC_CHAR | KC_VIRTUALKEY, ' ', VK_SPACE},
      {"Left", KC_VIRTUALKEY, 0, VK_LEFT},
      {"Up", KC_VIRTUALKEY, 0, VK_UP},
      {"Right", KC_VIRTUALKEY, 0, VK_RIGHT},
      {"Down", KC_VIRTUALKEY, 0, VK_DOWN},
      {"shift+Left", KC_VIRTUALKEY | KC_SHIFT, 0, VK_LEFT},
      {"F1", KC_VIRTUALKEY, 0, VK_F1},
      {"F10", KC_VIRTUALKEY, 0, VK_F10},
      {"F12", KC_VIRTUALKEY, 0, VK_F12},
      {"Return", KC_CHAR | KC_VIRTUALKEY, 0x0D, VK_NEWLINE},
      {"Escape", KC_CHAR | KC_VIRTUALKEY, 0x1B, VK_ESC},
      {"Tab", KC_CHAR | KC_VIRTUALKEY, 0x09, VK_TAB},
      {"BackSpace", KC_CHAR | KC_VIRTUALKEY, 0x08, VK_BACKSPACE},
      {"Delete", KC_VIRTUALKEY, 0, VK_DELETE},
      {"eacute", KC_CHAR, 0x82, 0},      // code page 437's é
      {"udiaeresis", KC_CHAR, 0x81, 0},  // ü
      {"ntilde", KC_CHAR, 0xA4, 0},      // ñ
      {"sterling", KC_CHAR, 0x9C, 0},    // £
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(x_.Run({"xdotool", "key", row.keys})) << row.keys;
    std::optional<CharLine> c = NextKeyDown(*child_);
    ASSERT_TRUE(c) << row.keys;
    EXPECT_EQ(c->fs & ~unsigned(KC_SCANCODE), row.fs) << row.keys;
    EXPECT_EQ(c->ch, row.ch) << row.keys;
    EXPECT_EQ(c->vk, row.vk) << row.keys;
  }
}

// Keys typed while the program is busy wait for it: each goes to the window
// that has the focus once the program has dealt with the keys before it,
// as PM reads its system queue, so a key typed after one that moves the
// focus reaches the new focus.
TEST_F(InputOnX, KeysTypedAheadFollowTheFocusTheKeysBeforeThemMoved) {
  const std::string window = Start("Ahead");
  ASSERT_FALSE(window.empty());
  // F2 keeps the program busy while F3 (which moves the focus) and "a" come.
  ASSERT_TRUE(x_.Run({"xdotool", "key", "F2", "F3", "a"}));
  std::optional<std::string> line;
  while ((line = child_->ReadLine()) && line->find("ch=61") == std::string::npos) {
  }
  ASSERT_TRUE(line) << "the key never came";
  EXPECT_EQ(line->rfind("other char", 0), 0u) << *line;
}

// Xlib's own input method composes, also where the one XMODIFIERS names is
// not running: each sequence is one WM_CHAR of the composed character, none
// of the keys it took goes down, and a plain key after it is itself again.
TEST_F(InputOnX, ComposeSequencesAndDeadKeysArriveAsTheOneComposedCharacter) {
  for (const char* modifiers : {"XMODIFIERS=", "XMODIFIERS=@im=nothing_running"}) {
    SCOPED_TRACE(modifiers);
    const std::string window = Start("Compose", {modifiers});
    ASSERT_FALSE(window.empty());
    struct Row {
      const char* keys;
      unsigned ch;  // code page 437
    };
    const Row rows[] = {
        {"Multi_key e apostrophe", 0x82},  // é
        {"Multi_key s s", 0xE1},           // ß
        {"dead_acute e", 0x82},
        {"dead_diaeresis u", 0x81},        // ü
        {"dead_tilde n", 0xA4},            // ñ
    };
    for (const Row& row : rows) {
      std::vector<std::string> argv{"xdotool", "key"};
      for (std::istringstream keys(row.keys); !keys.eof();) keys >> argv.emplace_back();
      argv.push_back("a");  // ends what the row typed
      ASSERT_TRUE(x_.Run(argv)) << row.keys;
      std::optional<CharLine> composed = NextKeyDown(*child_);
      ASSERT_TRUE(composed) << row.keys;
      EXPECT_EQ(composed->fs, unsigned(KC_CHAR)) << row.keys;
      EXPECT_EQ(composed->ch, row.ch) << row.keys;
      std::optional<CharLine> after = NextKeyDown(*child_);
      ASSERT_TRUE(after) << row.keys;
      EXPECT_EQ(after->fs, unsigned(KC_CHAR | KC_SCANCODE)) << row.keys;
      EXPECT_EQ(after->ch, unsigned('a')) << row.keys;
    }
    child_.reset();
  }
}

// ---- Bell ----------------------------------------------------------------------------

// DosBeep of a process on the display rings the server's bell, recorded as
// before; a headless one rings nothing (the mark rung after it is the first
// bell the server has).
TEST_F(OnX, DosBeepRingsTheBellOfTheDisplayItsProcessShowsOn) {
  BellWatch bells(x_.display());
  ASSERT_TRUE(bells.ok());
  const std::string before = ReadFileText(TestRecordPath());
  std::vector<std::string> headlessEnv = x_.Env();
  headlessEnv.push_back("OS2_DISPLAY=headless");
  ChildProcess headless({BinPath("x11_beep_child")}, headlessEnv);
  EXPECT_EQ(headless.ReadLine(), "beeped 0");
  EXPECT_EQ(headless.Wait(), 0);
  bells.RingNamed("AfterTheHeadlessBeep");
  EXPECT_EQ(bells.Next(), "AfterTheHeadlessBeep");

  ChildProcess shown({BinPath("x11_beep_child")}, x_.Env());
  EXPECT_EQ(shown.ReadLine(), "beeped 0");
  EXPECT_EQ(bells.Next(), "") << "a core bell, which has no name";
  EXPECT_EQ(shown.Wait(), 0);
  EXPECT_EQ(ReadFileText(TestRecordPath()).substr(before.size()), "DosBeep 880 30\nDosBeep 880 30\n");
}

// ---- Button 2 -------------------------------------------------------------------------

// The next line of the child that starts with one of the gestures.
std::string NextGesture(ChildProcess& child) {
  while (std::optional<std::string> line = child.ReadLine())
    if (line->rfind("char", 0) != 0) return *line;
  return {};
}

TEST_F(InputOnX, ButtonTwoDragsAndClicksAreDragsAndContextMenus) {
  const std::string window = Start("Mouse");
  ASSERT_FALSE(window.empty());
  const auto [cx, cy] = SizeOf(window);
  // A point of the window (x from the left, y down) in the client's PM coordinates.
  auto pm = [&, cy = cy](int x, int y) {
    return std::to_string(x - client_.x) + " " + std::to_string(cy - 1 - y - client_.y);
  };
  ASSERT_TRUE(x_.Run({"xdotool", "mousemove", "--window", window, "60", "60", "mousedown", "3", "mousemove",
                      "--window", window, "120", "100", "mouseup", "3"}));
  EXPECT_EQ(NextGesture(*child_), "button2down " + pm(60, 60));
  EXPECT_EQ(NextGesture(*child_), "begindrag " + pm(60, 60));
  EXPECT_EQ(NextGesture(*child_), "enddrag " + pm(120, 100));

  ASSERT_TRUE(x_.Run({"xdotool", "mousemove", "--window", window, "80", "70", "click", "3"}));
  EXPECT_EQ(NextGesture(*child_), "button2down " + pm(80, 70));
  EXPECT_EQ(NextGesture(*child_), "contextmenu " + pm(80, 70) + " 0");

  ASSERT_TRUE(x_.Run({"xdotool", "key", "shift+F10"}));
  EXPECT_EQ(NextGesture(*child_), "contextmenu 0 0 1");
  (void)cx;
}

// Where an X window is on the screen, as xwininfo finds it (xdotool counts
// a window manager's frame twice).
struct XGeometry {
  int x = 0, y = 0, cx = 0, cy = 0;
};

XGeometry GeometryOf(XServer& x, const std::string& window) {
  XGeometry at;
  std::istringstream lines(x.Run({"xwininfo", "-id", window}).value_or(""));
  for (std::string line; std::getline(lines, line);) {
    std::sscanf(line.c_str(), " Absolute upper-left X: %d", &at.x);
    std::sscanf(line.c_str(), " Absolute upper-left Y: %d", &at.y);
    std::sscanf(line.c_str(), " Width: %d", &at.cx);
    std::sscanf(line.c_str(), " Height: %d", &at.cy);
  }
  return at;
}

// What the input program tells of a press of button 3 at (x, y) of its X
// window (y down): where PM has the press on the desktop and the frame, on a
// screen cyScreen high.
std::string PressReport(const XGeometry& at, int cyScreen, int x, int y) {
  return "button3down at " + std::to_string(at.x + x) + " " + std::to_string(cyScreen - 1 - (at.y + y)) + " frame " +
         std::to_string(at.x) + " " + std::to_string(cyScreen - (at.y + at.cy)) + " " + std::to_string(at.cx) + "x" +
         std::to_string(at.cy);
}

// A window that another client (a window manager, xdotool) moves or sizes
// is where the server has it for PM too: a press near its bottom right
// corner lands there, which a height PM had before would miss.
TEST_F(InputOnX, AWindowMovedOrSizedFromOutsideIsWherePmHasItAndTakesItsClicks) {
  const std::string window = Start("Moved");
  ASSERT_FALSE(window.empty());
  const std::vector<std::vector<std::string>> commands = {
      {"xdotool", "windowmove", window, "250", "150"},
      {"xdotool", "windowsize", window, "420", "330"},
      {"xdotool", "windowsize", window, "260", "180"},
      {"xdotool", "windowmove", window, "40", "400"},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[1] + " " + command[3] + " " + command[4]);
    ASSERT_TRUE(x_.Run(command));
    const XGeometry now = GeometryOf(x_, window);
    const int x = now.cx - 30, y = now.cy - 20;
    ASSERT_TRUE(
        x_.Run({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "2"}));
    EXPECT_EQ(NextGesture(*child_), PressReport(now, 768, x, y));
  }
}

// The screen changes its size under the windows (display settings, a
// monitor plugged in): they stay where they are on the screen, and PM has
// them there on the new screen.
TEST_F(InputOnX, AfterTheScreenChangedItsSizeAWindowIsWherePmHasIt) {
  const std::string window = Start("Screen");
  ASSERT_FALSE(window.empty());
  for (const auto& [cx, cy] : {std::pair{800, 600}, std::pair{1024, 768}}) {
    SCOPED_TRACE(std::to_string(cx) + "x" + std::to_string(cy));
    ASSERT_TRUE(SetScreenSize(x_.display(), cx, cy));
    const XGeometry now = GeometryOf(x_, window);
    ASSERT_TRUE(x_.Run({"xdotool", "mousemove", "--window", window, "60", "60", "click", "2"}));
    EXPECT_EQ(NextGesture(*child_), PressReport(now, cy, 60, 60));
  }
}

// Under a window manager (JWM): the PM program's windows run as its
// clients, framed and placed by it.
class ManagedOnX : public InputOnX {
 protected:
  void SetUp() override {
    InputOnX::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string jwm = ProgramPath("jwm");
    if (jwm.empty()) {
      ASSERT_FALSE(XTestsRequired()) << "jwm is missing in CI";
      GTEST_SKIP() << "jwm is missing";
    }
    wm_ = std::make_unique<ChildProcess>(std::vector<std::string>{jwm}, x_.Env());
    // The window manager is there once it marks the root window.
    for (int i = 0; i < 400 && !CardinalProperty(x_.display(), RootWindow(), "_NET_SUPPORTING_WM_CHECK"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(CardinalProperty(x_.display(), RootWindow(), "_NET_SUPPORTING_WM_CHECK"));
  }
  std::string RootWindow() {
    std::istringstream out(x_.Run({"xwininfo", "-root"}).value_or(""));
    for (std::string word; out >> word;)
      if (word.rfind("0x", 0) == 0) return std::to_string(std::stoul(word, nullptr, 16));
    return "0";
  }
  // The child's next line that tells a state or a press.
  std::string NextState() {
    while (std::optional<std::string> line = child_->ReadLine())
      if (line->rfind("char", 0) != 0 && line->rfind("vscroll", 0) != 0) return *line;
    return {};
  }

  std::unique_ptr<ChildProcess> wm_;
};

// The window manager minimises, maximises and restores the window: PM's
// frame follows each, and the restored and maximised window is where PM has
// it, taking its clicks there.
TEST_F(ManagedOnX, TheWindowManagersMinimiseMaximiseAndRestoreReachTheFrame) {
  const std::string window = Start("Managed");
  ASSERT_FALSE(window.empty());
  const LONG cyScreen = 768;
  // A press near the bottom right corner: what PM has, and what it should.
  auto press = [&] {
    const XGeometry now = GeometryOf(x_, window);
    const int x = now.cx - 30, y = now.cy - 20;
    EXPECT_TRUE(
        x_.Run({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "2"}));
    return std::pair{NextState(), PressReport(now, cyScreen, x, y)};
  };

  ASSERT_TRUE(x_.Run({"xdotool", "windowminimize", window}));
  EXPECT_EQ(NextState(), "minimized");
  ASSERT_TRUE(x_.Run({"xdotool", "windowmap", window}));
  EXPECT_EQ(NextState(), "restored");
  ASSERT_TRUE(x_.WaitForWindow("Managed") == window);
  const auto [restored, restoredWhere] = press();
  EXPECT_EQ(restored, restoredWhere);

  ASSERT_TRUE(RequestMaximized(x_.display(), window, true));
  EXPECT_EQ(NextState(), "maximized");
  const auto [maximized, maximizedWhere] = press();
  EXPECT_EQ(maximized, maximizedWhere);
  ASSERT_TRUE(RequestMaximized(x_.display(), window, false));
  EXPECT_EQ(NextState(), "restored");
  const auto [back, backWhere] = press();
  EXPECT_EQ(back, backWhere);
}

// The sizing border dragged with button 1 sizes the frame, also when the
// pointer leaves the window on its way; the keys typed after it are the
// client's again.
TEST_F(InputOnX, DraggingTheSizingBorderSizesTheFrameAndGivesTheKeysBack) {
  const std::string window = Start("Sizing");
  ASSERT_FALSE(window.empty());
  struct Drag {
    const char* border;
    int x, y;    // the press, from the window's top left
    int dx, dy;  // the pointer's way, down positive
    std::pair<int, int> size;
  };
  const Drag drags[] = {
      {"right, out of the window", 299, 100, 80, 0, {380, 200}},
      {"bottom right corner, in", 379, 199, -60, -40, {320, 160}},
  };
  for (const Drag& drag : drags) {
    SCOPED_TRACE(drag.border);
    const std::string x = std::to_string(drag.x), y = std::to_string(drag.y);
    // (Moved on the way there first, so that the press is no double click.)
    ASSERT_TRUE(x_.Run({"xdotool", "mousemove", "--window", window, x, "50", "mousemove", "--window", window, x,
                        y, "mousedown", "1", "mousemove", "--window", window, std::to_string(drag.x + drag.dx / 2),
                        std::to_string(drag.y + drag.dy / 2), "mousemove", "--window", window,
                        std::to_string(drag.x + drag.dx), std::to_string(drag.y + drag.dy), "mouseup", "1"}));
    ASSERT_TRUE(x_.Run({"xdotool", "key", "b"}));
    std::optional<CharLine> c = NextKeyDown(*child_);
    ASSERT_TRUE(c) << "the key never came";
    EXPECT_EQ(c->ch, unsigned('b'));
    std::pair<int, int> size;
    for (int attempt = 0; attempt < 400 && (size = SizeOf(window)) != drag.size; ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(size, drag.size);
  }
}

// The maximise button shows the restore symbol while the frame is
// maximised, and its own again once a click on it restored the frame.
TEST_F(InputOnX, TheMaximiseButtonShowsTheRestoreSymbolWhileMaximised) {
  const std::string window = Start("Maximise");
  ASSERT_FALSE(window.empty());
  const int border = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  const int button = WinQuerySysValue(HWND_DESKTOP, SV_CXMINMAXBUTTON);
  const int title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  // The maximise half of the buttons, at the title row's right end.
  auto picture = [&] {
    const int cx = SizeOf(window).first;
    std::vector<unsigned long> part;
    const auto pixels = ShownPixels(x_.display(), window);
    for (int y = border; pixels && y < border + title; ++y)
      for (int x = cx - border - button; x < cx - border; ++x) part.push_back((*pixels)[size_t(y) * cx + x]);
    return part;
  };
  auto click = [&](std::pair<int, int> size) {
    const int cx = SizeOf(window).first;
    if (!x_.Run({"xdotool", "mousemove", "--window", window, std::to_string(cx - border - button / 2),
                 std::to_string(border + title / 2), "click", "1"}))
      return false;
    for (int attempt = 0; attempt < 400 && SizeOf(window) != size; ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return SizeOf(window) == size;
  };
  const std::vector<unsigned long> normal = picture();
  ASSERT_FALSE(normal.empty());
  ASSERT_TRUE(click({WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)}));
  std::vector<unsigned long> maximised;
  for (int attempt = 0; attempt < 40 && (maximised = picture()) == normal; ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_TRUE(maximised != normal) << "the maximise symbol is still shown";
  // (Clicked again a while later, lest it be a double click.)
  std::this_thread::sleep_for(std::chrono::milliseconds(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME) + 50));
  ASSERT_TRUE(click({300, 200}));
  std::vector<unsigned long> restored;
  for (int attempt = 0; attempt < 40 && (restored = picture()) != normal; ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_TRUE(restored == normal) << "the maximise symbol is not back";
}

// A notch of the wheel is a line of scrolling for the window under the
// pointer: up away from the user, down towards.
TEST_F(InputOnX, TheWheelScrollsTheWindowUnderThePointer) {
  const std::string window = Start("Wheel");
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(x_.Run({"xdotool", "mousemove", "--window", window, "60", "60", "click", "5", "click", "5", "click",
                      "4"}));
  EXPECT_EQ(NextGesture(*child_), "vscroll 2");  // SB_LINEDOWN
  EXPECT_EQ(NextGesture(*child_), "vscroll 2");
  EXPECT_EQ(NextGesture(*child_), "vscroll 1");  // SB_LINEUP
}

// The same through the headless input path, in this process.
std::vector<std::string> g_seen;

MRESULT EXPENTRY RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const std::string at =
      std::to_string(static_cast<SHORT>(SHORT1FROMMP(mp1))) + " " + std::to_string(static_cast<SHORT>(SHORT2FROMMP(mp1)));
  switch (msg) {
    case WM_BEGINDRAG: g_seen.push_back("begindrag " + at); return nullptr;
    case WM_ENDDRAG: g_seen.push_back("enddrag " + at); return nullptr;
    case WM_CONTEXTMENU: g_seen.push_back("contextmenu " + at); return nullptr;
    case WM_BEGINSELECT: g_seen.push_back("beginselect " + at); return nullptr;
    case WM_ENDSELECT: g_seen.push_back("endselect " + at); return nullptr;
    case WM_BUTTON1DBLCLK: g_seen.push_back("button1dblclk " + at); return nullptr;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

TEST(Headless, ButtonGesturesTakeTheSamePath) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "Recording", RecordingProc, 0, 0);
  HWND window = WinCreateWindow(HWND_DESKTOP, "Recording", "", WS_VISIBLE, 100, 100, 200, 150, NULLHANDLE,
                                HWND_TOP, 1, nullptr, nullptr);
  auto drain = [&] {
    QMSG qmsg;
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    return std::exchange(g_seen, {});
  };
  PmInputMouse(WM_BUTTON2DOWN, 110, 120);
  PmInputMouse(WM_MOUSEMOVE, 112, 121);  // within the double-click distance: no drag yet
  PmInputMouse(WM_MOUSEMOVE, 150, 160);
  PmInputMouse(WM_BUTTON2UP, 160, 170);
  EXPECT_THAT(drain(), ::testing::ElementsAre("begindrag 10 20", "enddrag 60 70"));
  PmInputMouse(WM_BUTTON2DOWN, 130, 130);
  PmInputMouse(WM_BUTTON2UP, 131, 130);
  EXPECT_THAT(drain(), ::testing::ElementsAre("contextmenu 31 30"));
  PmInputMouse(WM_BUTTON2DOWN, 110, 120);  // released far away with no move reported between
  PmInputMouse(WM_BUTTON2UP, 160, 170);
  EXPECT_THAT(drain(), ::testing::ElementsAre("begindrag 10 20", "enddrag 60 70"));
  PmInputMouse(WM_BUTTON1DOWN, 120, 120);
  PmInputMouse(WM_MOUSEMOVE, 140, 120);
  PmInputMouse(WM_BUTTON1UP, 140, 120);
  PmInputMouse(WM_BUTTON1DOWN, 141, 121);
  PmInputMouse(WM_BUTTON1UP, 141, 121);
  PmInputMouse(WM_BUTTON1DOWN, 141, 121);
  EXPECT_THAT(drain(), ::testing::ElementsAre("beginselect 20 20", "endselect 40 20", "button1dblclk 41 21"));
  PmInputMouse(WM_BUTTON1UP, 141, 121);
  WinSetFocus(HWND_DESKTOP, window);
  PmInputKey(KC_VIRTUALKEY | KC_SHIFT, 0x44, 0, VK_F10);
  EXPECT_THAT(drain(), ::testing::ElementsAre("contextmenu 0 0"));
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

// ---- Screenshots ------------------------------------------------------------------------

std::optional<Pixels> ReadPng(const std::string& path) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  std::optional<Pixels> pixels;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    Pixels p{cairo_image_surface_get_width(image), cairo_image_surface_get_height(image), {}};
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < p.cy; ++y)
      for (int x = 0; x < p.cx; ++x)
        p.rgb.push_back(*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF);
    pixels = std::move(p);
  }
  cairo_surface_destroy(image);
  return pixels;
}

// The box rendered headless in this process: its screenshot, taken when
// it waits; a key from another thread then ends it.
std::optional<Pixels> HeadlessBox(const std::string& title, const std::string& path) {
  setenv("OS2_SCREENSHOT", path.c_str(), 1);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  PmExpectInput(TRUE);
  std::thread escape([&] {
    for (int i = 0; i < 1000 && access(path.c_str(), R_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    PmInputKey(KC_VIRTUALKEY, 0x01, 0x1B, VK_ESC);
  });
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Go on?", title.c_str(), 0, MB_OKCANCEL | MB_ICONQUESTION);
  escape.join();
  unsetenv("OS2_SCREENSHOT");
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return ReadPng(path);
}

TEST_F(OnX, AScreenshotFromTheServerEqualsTheHeadlessRenderingPixelForPixel) {
  const std::optional<Pixels> headless = HeadlessBox("Shot", TestScratchPath() + "/headless.png");
  ASSERT_TRUE(headless);
  auto box = Box("Shot", "okcancel", {"--icon", "query"});
  const std::string window = x_.WaitForWindow("Shot");
  ASSERT_TRUE(x_.WaitForFocus(window));
  // The server shows the image once the box has presented it after mapping.
  std::optional<Pixels> shown;
  for (int attempt = 0; attempt < 100; ++attempt) {
    shown = x_.Shoot(window);
    if (shown && shown->rgb == headless->rgb) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->cx, headless->cx);
  EXPECT_EQ(shown->cy, headless->cy);
  EXPECT_TRUE(shown->rgb == headless->rgb) << "the server shows other pixels than the headless rendering";
  ASSERT_TRUE(x_.Run({"xdotool", "key", "Escape"}));
  EXPECT_EQ(box->Wait(), MBID_CANCEL);
}

// ---- Clipboard ------------------------------------------------------------------------

class ClipboardOnX : public OnX {
 protected:
  std::unique_ptr<ChildProcess> Start() {
    auto child = std::make_unique<ChildProcess>(std::vector<std::string>{BinPath("x11_clipboard_child")}, x_.Env());
    EXPECT_TRUE(child->WaitForLine("ready"));
    return child;
  }
  static std::string Ask(ChildProcess& child, const std::string& command) {
    child.WriteLine(command);
    return child.ReadLine().value_or("<no answer>");
  }
};

TEST_F(ClipboardOnX, TextSetByOnePmProcessIsReadByAnotherAndByXClientsAsUtf8) {
  auto first = Start();
  auto second = Start();
  EXPECT_EQ(Ask(*second, "get"), "none");
  // "Grüße\r\n░ ¢" in code page 437.
  ASSERT_EQ(Ask(*first, "set 4772" "81e1" "65" "0d0a" "b0209b"), "done");
  EXPECT_EQ(Ask(*second, "get"), "text 477281e1650d0ab0209b");
  EXPECT_EQ(ClipboardUtf8(x_.display()), "Gr\u00FC\u00DFe\n\u2591 \u00A2");

  // The other process takes the clipboard over, then empties it for everybody.
  ASSERT_EQ(Ask(*second, "set 6f7468657221"), "done");  // "other!"
  EXPECT_EQ(Ask(*first, "get"), "text 6f7468657221");
  ASSERT_EQ(Ask(*first, "empty"), "done");
  EXPECT_EQ(Ask(*second, "get"), "none");
  EXPECT_EQ(ClipboardUtf8(x_.display()), std::nullopt);
}

// Other X clients ask for the targets first, or for the text as STRING
// (Latin-1); text another client owns is pasted into PM in code page 437.
TEST_F(ClipboardOnX, OtherXClientsGetTheTargetsAndTheTextAsStringAndGiveTheirOwn) {
  auto pm = Start();
  ASSERT_EQ(Ask(*pm, "set 4772" "81e1" "65" "0d0a" "b0209b"), "done");  // "Grüße\r\n░ ¢" in code page 437
  EXPECT_EQ(ClipboardAs(x_.display(), "TARGETS"), "TARGETS UTF8_STRING STRING ");
  EXPECT_EQ(ClipboardAs(x_.display(), "STRING"), "Gr\xFC\xDF" "e\n? \xA2") << "Latin-1 has no \u2591";
  EXPECT_EQ(ClipboardAs(x_.display(), "PIXMAP"), std::nullopt) << "refused";

  ClipboardOwner other(x_.display(), "na\u00EFve \u20AC");
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(Ask(*pm, "get"), "text 6e618b7665203f");  // "naïve ?": code page 437 has no euro
}

// Text typed on the X keyboard into an entry field, cut, copied and pasted
// through the X CLIPBOARD selection that every X client shares.
TEST_F(ClipboardOnX, AnEntryFieldCutsCopiesAndPastesThroughTheXClipboard) {
  ChildProcess field({BinPath("x11_entry_child")}, x_.Env());
  ASSERT_EQ(field.ReadLine(), "ready");
  ASSERT_TRUE(x_.WaitForFocus(x_.WaitForWindow("EntryOnX")));
  ASSERT_TRUE(x_.Run({"xdotool", "type", "hello world"}));
  ASSERT_TRUE(field.WaitForLine("text hello world"));

  ASSERT_TRUE(x_.Run({"xdotool", "key", "shift+Home", "ctrl+Insert"}));
  std::optional<std::string> copied;
  for (int i = 0; i < 100 && (copied = ClipboardUtf8(x_.display())) != "hello world"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(copied, "hello world");

  auto other = Start();
  ASSERT_EQ(Ask(*other, "set 6f7468657221"), "done");  // "other!"
  ASSERT_TRUE(x_.Run({"xdotool", "key", "End", "shift+Insert"}));
  EXPECT_TRUE(field.WaitForLine("text hello worldother!"));

  ASSERT_TRUE(x_.Run({"xdotool", "key", "shift+Home", "shift+Delete"}));
  EXPECT_TRUE(field.WaitForLine("text "));
  EXPECT_EQ(Ask(*other, "get"), "text 68656c6c6f20776f726c646f7468657221");  // what was cut
}

// ---- Icons ------------------------------------------------------------------------------

// A system icon as _NET_WM_ICON holds it: width, height, then its pixels as
// ARGB, top row first, with the pixels that invert what is below them
// transparent.
std::vector<unsigned long> NetWmIconOf(LONG iptr) {
  HAB hab = WinInitialize(0);
  std::shared_ptr<const pm::PointerImage> image =
      pm::PointerImageOf(WinQuerySysPointer(HWND_DESKTOP, iptr, FALSE));
  WinTerminate(hab);
  if (!image) return {};
  std::vector<unsigned long> icon{static_cast<unsigned long>(image->cx), static_cast<unsigned long>(image->cy)};
  for (ULONG pixel : image->pixels) icon.push_back(pixel == pm::kInvertPixel ? 0 : pixel);
  return icon;
}

TEST_F(OnX, AFramesIconSetAfterItsCreationIsItsNetWmIcon) {
  ChildProcess child({BinPath("x11_icon_child"), "Icons"}, x_.Env());
  ASSERT_TRUE(child.WaitForLine("ready"));
  const std::string window = x_.WaitForWindow("Icons");
  ASSERT_FALSE(window.empty());
  // The window's icon once it is the one wanted after the command, or the
  // last one seen.
  using Icon = std::optional<std::vector<unsigned long>>;
  auto iconAfter = [&](const std::string& command, const Icon& wanted) {
    child.WriteLine(command);
    EXPECT_TRUE(child.WaitForLine("done")) << command;
    Icon icon;
    for (int i = 0; i < 400 && (icon = CardinalProperty(x_.display(), window, "_NET_WM_ICON")) != wanted; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return icon;
  };
  EXPECT_EQ(CardinalProperty(x_.display(), window, "_NET_WM_ICON"), std::nullopt);

  const std::vector<unsigned long> warning = NetWmIconOf(SPTR_ICONWARNING);
  const std::vector<unsigned long> error = NetWmIconOf(SPTR_ICONERROR);
  ASSERT_EQ(warning.size(), 2 + 32u * 32u);
  ASSERT_EQ(std::vector<unsigned long>(warning.begin(), warning.begin() + 2), (std::vector<unsigned long>{32, 32}));
  ASSERT_NE(warning, error);
  EXPECT_EQ(iconAfter("icon " + std::to_string(SPTR_ICONWARNING), warning), warning);
  EXPECT_EQ(iconAfter("icon " + std::to_string(SPTR_ICONERROR), error), error) << "another picture replaces it";
  EXPECT_EQ(iconAfter("none", std::nullopt), std::nullopt);
}

// ---- Text sessions ------------------------------------------------------------------------

// Waits until as many windows of that title show; the newest of them.
std::string WaitForWindows(XServer& x, const std::string& title, size_t count) {
  for (int attempt = 0; attempt < 400; ++attempt) {
    std::vector<std::string> windows = x.WindowsNamed(title);
    if (windows.size() == count) return windows.empty() ? "" : windows.back();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return "?";
}

TEST_F(OnX, ATextSessionTakesTypedCommandsAndEveryWayOfClosingItAsksWhileItsShellRuns) {
  ScratchDir dir;
  std::vector<std::string> env = x_.Env();
  env.push_back("SHELL=/bin/sh");
  ChildProcess vio({BinPath("pmvio"), "--title", "Session on X"}, env);
  const std::string window = x_.WaitForWindow("Session on X");
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(x_.WaitForFocus(window));
  const std::string out = dir / "typed";
  ASSERT_TRUE(x_.Run({"xdotool", "type", "echo typed on X > " + out}));
  ASSERT_TRUE(x_.Run({"xdotool", "key", "Return"}));
  for (int i = 0; i < 400 && ReadFileText(out).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_EQ(ReadFileText(out), "typed on X\n");

  // The window manager's close asks, in a box of the window's title that
  // waits; Return takes its default, No, and the session goes on.
  ASSERT_TRUE(SendDeleteWindow(x_.display(), window));
  std::string box = WaitForWindows(x_, "Session on X", 2);
  ASSERT_TRUE(x_.WaitForFocus(box));
  ASSERT_TRUE(x_.Run({"xdotool", "key", "Return"}));
  EXPECT_EQ(WaitForWindows(x_, "Session on X", 1), window);
  EXPECT_FALSE(vio.Wait(std::chrono::milliseconds(200))) << "No keeps the session";

  // Alt+F4 asks again; Yes ends the session and its window.
  ASSERT_TRUE(x_.WaitForFocus(window));
  ASSERT_TRUE(x_.Run({"xdotool", "key", "alt+F4"}));
  box = WaitForWindows(x_, "Session on X", 2);
  ASSERT_NE(box, "?");
  const auto [cx, cy] = SizeOf(box);
  const auto [x, y] = FirstButtonOfTwo(cx, cy);
  ASSERT_TRUE(x_.Run({"xdotool", "mousemove", "--window", box, std::to_string(x), std::to_string(y), "click", "1"}));
  EXPECT_EQ(vio.Wait(), 0);
}

// ---- Ends ---------------------------------------------------------------------------------

TEST_F(OnX, AClientKilledLeavesNothingAndAServerThatGoesEndsItsClients) {
  auto killed = Box("Killed", "ok");
  const std::string window = x_.WaitForWindow("Killed");
  ASSERT_FALSE(window.empty());
  killed->Kill(SIGKILL);
  EXPECT_EQ(killed->Wait(), -SIGKILL);
  // Its window went with it: the server's whole tree lacks it.
  std::optional<std::string> tree = x_.Run({"xwininfo", "-root", "-tree"});
  ASSERT_TRUE(tree);
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx ", std::stoul(window));
  EXPECT_THAT(*tree, HasSubstr("root window"));
  EXPECT_THAT(*tree, ::testing::Not(HasSubstr(id)));

  auto orphan = Box("Orphan", "ok");
  ASSERT_FALSE(x_.WaitForWindow("Orphan").empty());
  x_.Kill();
  std::optional<int> status = orphan->Wait(std::chrono::seconds(20));
  ASSERT_TRUE(status) << "a client whose server went away must end";
  EXPECT_EQ(*status, PMEXIT_DISPLAY_LOST);
}

// A pop-up menu is an override-redirect window of its own that takes the
// keys while it shows (its owner's window keeps the display's focus); a
// click elsewhere closes it without reaching the window under it, and
// afterwards that window gets its clicks again.
TEST_F(OnX, APopupMenuIsAnOverrideRedirectWindowWithTheKeysAndAClickElsewhereClosesIt) {
  ChildProcess child({BinPath("x11_menu_child")}, x_.Env());
  ASSERT_EQ(child.ReadLine(), "ready");
  const std::string frame = x_.WaitForWindow("MenuOnX");
  ASSERT_TRUE(x_.WaitForFocus(frame));
  auto popup = [&] {
    EXPECT_TRUE(x_.Run({"xdotool", "mousemove", "--window", frame, "150", "100", "click", "3"}));
    EXPECT_EQ(child.ReadLine(), "popup");
    return x_.WaitForWindow("MenuOnX menu");
  };

  const std::string menu = popup();
  ASSERT_FALSE(menu.empty());
  std::optional<std::string> info = x_.Run({"xwininfo", "-id", menu});
  ASSERT_TRUE(info);
  EXPECT_THAT(*info, HasSubstr("Override Redirect State: yes"));
  EXPECT_TRUE(x_.WaitForFocus(frame));
  ASSERT_TRUE(x_.Run({"xdotool", "key", "Down", "Return"}));
  EXPECT_EQ(child.ReadLine(), "menuend 592");
  EXPECT_EQ(child.ReadLine(), "command 594 2");

  ASSERT_FALSE(popup().empty());
  ASSERT_TRUE(x_.Run({"xdotool", "mousemove", "--window", frame, "20", "170", "click", "1"}));
  EXPECT_EQ(child.ReadLine(), "menuend 592");
  ASSERT_TRUE(x_.Run({"xdotool", "mousemove", "--window", frame, "30", "170", "click", "1"}));
  EXPECT_EQ(child.ReadLine(), "button1down");

  ASSERT_FALSE(popup().empty());
  ASSERT_TRUE(x_.Run({"xdotool", "key", "Escape"}));
  EXPECT_EQ(child.ReadLine(), "menuend 592");
  child.Kill(SIGTERM);
  child.Wait();
}

// A frame's system menu is such a menu too: its button opens it, as Alt+Space
// does, its items come to the frame as system commands, and a double-click
// on the button closes the window.
TEST_F(OnX, TheSystemMenuPopsUpFromItsButtonAndByAltSpace) {
  ChildProcess child({BinPath("x11_menu_child")}, x_.Env());
  ASSERT_EQ(child.ReadLine(), "ready");
  const std::string frame = x_.WaitForWindow("MenuOnX");
  ASSERT_TRUE(x_.WaitForFocus(frame));
  // The button's middle, from the frame's top left: inside the sizing border
  // at the left of the title bar.
  const LONG half = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) / 2;
  const std::string button = std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER) + half);
  // The program's other visible window: its menu.
  auto menu = [&] { return x_.WaitForOtherWindow(child.pid(), frame); };

  ASSERT_TRUE(x_.Run({"xdotool", "mousemove", "--window", frame, button, button, "click", "1"}));
  const std::string shown = menu();
  ASSERT_FALSE(shown.empty());
  std::optional<std::string> info = x_.Run({"xwininfo", "-id", shown});
  ASSERT_TRUE(info);
  EXPECT_THAT(*info, HasSubstr("Override Redirect State: yes"));
  ASSERT_TRUE(x_.Run({"xdotool", "key", "x"}));  // Ma~ximize
  EXPECT_EQ(child.ReadLine(), "syscommand 8003 2");

  ASSERT_TRUE(x_.Run({"xdotool", "key", "alt+space"}));
  EXPECT_EQ(child.ReadLine(), "syscommand 8007 3");
  ASSERT_FALSE(menu().empty());
  ASSERT_TRUE(x_.Run({"xdotool", "key", "r"}));  // ~Restore
  EXPECT_EQ(child.ReadLine(), "syscommand 8008 2");

  ASSERT_TRUE(x_.Run(
      {"xdotool", "mousemove", "--window", frame, button, button, "click", "--repeat", "2", "--delay", "80", "1"}));
  EXPECT_EQ(child.ReadLine(), "syscommand 8004 2");
  EXPECT_EQ(child.ReadLine(), "close");
  EXPECT_EQ(child.Wait(), 0);
}

}  // namespace
