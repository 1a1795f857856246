// The frame's system menu: its items enabled by the frame's state, opened by
// a click on its button and by the keys, its choices as WM_SYSCOMMAND to the
// frame through the input path; the frame keys and the title bar's
// double-click following the same rules.
#include <gmock/gmock.h>

#include <cstdio>
#include <utility>
#include <variant>

#include "os2/pminput.h"
#include "pm_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives a frame's system menu with simulated mouse and key input and checks which items are
// enabled, what the frame and its client are told, and the state the window ends in. The window
// procedures cannot reach the fixture, so the log, the frame's former procedure and the keys kept
// for tracking are globals. A test calls Make first, which builds the window, hooks in the
// recording procedure and empties the log. Mouse and key input waits in the queue until Drain, so
// the tests drain before they look at the log, the state or the menu.
std::vector<std::string> g_heard;  // the frame's WM_SYSCOMMANDs and the client's WM_CLOSE
PFNWP g_frameProc = nullptr;

struct Key {
  ULONG fs;
  USHORT vk;
  char ch = 0;
};
using Keys = std::vector<Key>;
Keys g_trackingKeys;  // typed once the frame's tracking begins

void Type(const Key& key) { PmInputKey(key.fs, 0, static_cast<UCHAR>(key.ch), key.vk); }

std::string SourceName(USHORT source) {
  switch (source) {
    case CMDSRC_MENU: return "menu";
    case CMDSRC_ACCELERATOR: return "key";
    default: return "other";
  }
}

// Records each WM_SYSCOMMAND as command, source and mouse flag, then lets the frame act on it as
// usual. Maximize chosen by a click reads "0x8003 menu 1"; chosen by a key it ends in 0.
MRESULT EXPENTRY TestFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SYSCOMMAND) {
    // The longest 16-bit value, "0xffff", takes six characters and a NUL, so eight are enough.
    char command[8];
    std::snprintf(command, sizeof command, "%#x", SHORT1FROMMP(mp1));
    g_heard.push_back(std::string(command) + " " + SourceName(SHORT1FROMMP(mp2)) + " " +
                      std::to_string(SHORT2FROMMP(mp2)));
  }
  // Tracking runs its own message loop, so a test could not type after starting it; the keys are
  // entered here, just before it begins. The exchange empties the list first, so a later tracking
  // does not get the same keys again.
  if (msg == WM_QUERYTRACKINFO)
    for (const Key& key : std::exchange(g_trackingKeys, {})) Type(key);
  return g_frameProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CLOSE) {
    g_heard.push_back("client WM_CLOSE");
    return nullptr;  // the window stays for the next case
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

constexpr ULONG kMainWindow = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER;
constexpr ULONG kDialog = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
constexpr USHORT kCommands[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};

std::string CommandName(USHORT command) {
  switch (command) {
    case SC_RESTORE: return "Restore";
    case SC_MOVE: return "Move";
    case SC_SIZE: return "Size";
    case SC_MINIMIZE: return "Minimize";
    case SC_MAXIMIZE: return "Maximize";
    case SC_CLOSE: return "Close";
    default: return "?";
  }
}

class SysMenu : public PmTest {
 protected:
  SysMenu() {
    g_heard.clear();
    WinRegisterClass(hab_, "SysMenuClient", ClientProc, 0, 0);
  }
  // Runs before PmTest's destructor, so the frame goes while the base part of the fixture still
  // exists.
  ~SysMenu() override {
    if (frame_) WinDestroyWindow(frame_);
  }

  // Replaces the frame of an earlier call, so a test can go through several kinds of frame. Any
  // handle taken from the old frame is dead afterwards.
  void Make(ULONG fcf) {
    if (frame_) WinDestroyWindow(frame_);
    frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "SysMenuClient", "Title", 0, NULLHANDLE, 1, &client_);
    // The frame is still hidden here, so the messages of its first showing already pass through
    // TestFrameProc, which needs the procedure returned here to pass them on.
    g_frameProc = WinSubclassWindow(frame_, TestFrameProc);
    WinSetWindowPos(frame_, HWND_TOP, 40, 300, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
    WinSetFocus(HWND_DESKTOP, client_);
    // Comes last, so that nothing recorded while the window was set up counts as heard by the
    // test.
    g_heard.clear();
  }
  HWND Button() const { return WinWindowFromID(frame_, FID_SYSMENU); }
  // The menu that shows, which has the focus; null when none shows.
  static HWND ShowingMenu() {
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    char cls[8] = "";
    // A longer class name is cut to seven characters, which still cannot equal "#4".
    WinQueryClassName(focus, sizeof cls, cls);
    return std::string(cls) == "#4" && WinIsWindowVisible(focus) ? focus : NULLHANDLE;
  }
  // The enabled items of the menu, asked through the system menu's button.
  std::vector<std::string> Enabled() const {
    std::vector<std::string> enabled;
    // The query returns the disabled bit alone, so zero means enabled. TRUE makes it search
    // submenus too, which is where the items are. The names come out in the order of kCommands,
    // and the expected lists must follow it.
    for (USHORT command : kCommands)
      if (!LONGFROMMR(WinSendMsg(Button(), MM_QUERYITEMATTR, MPFROM2SHORT(command, TRUE), MPFROMSHORT(MIA_DISABLED))))
        enabled.push_back(CommandName(command));
    return enabled;
  }
  // A minimized or maximized frame is named by that alone; otherwise the result is position and
  // size, such as "40,300 300x200" for the place Make gives it.
  std::string State() const {
    SWP swp;
    WinQueryWindowPos(frame_, &swp);
    if (swp.fl & SWP_MINIMIZE) return "minimized";
    if (swp.fl & SWP_MAXIMIZE) return "maximized";
    return std::to_string(swp.x) + "," + std::to_string(swp.y) + " " + std::to_string(swp.cx) + "x" +
           std::to_string(swp.cy);
  }
  // The rectangle is in the window's own coordinates, while simulated mouse input takes desktop
  // ones, hence the mapping.
  static POINTL Centre(HWND hwnd, RECTL r) {
    POINTL p{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return p;
  }
  POINTL ButtonCentre() const {
    RECTL r;
    WinQueryWindowRect(Button(), &r);
    return Centre(Button(), r);
  }
  // The menu must already be showing. EXPECT is used because ASSERT cannot return from a function
  // with a value; the zeroed rectangle keeps the result defined when the query fails.
  static POINTL ItemCentre(USHORT command) {
    RECTL r{};
    const HWND menu = ShowingMenu();
    EXPECT_TRUE(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(command, TRUE), MPFROMP(&r)));
    return Centre(menu, r);
  }
  void CloseMenu() {
    if (!ShowingMenu()) return;
    PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ESC);
    Drain();
  }

  HWND frame_ = NULLHANDLE, client_ = NULLHANDLE;
};

TEST_F(SysMenu, ItsItemsAreEnabledAsTheFramesStateAndButtonsAllow) {
  struct Case {
    ULONG fcf;
    ULONG swp;  // SWP_MINIMIZE, SWP_MAXIMIZE or 0
    std::vector<std::string> enabled;
  };
  const Case cases[] = {
      {kMainWindow, 0, {"Move", "Size", "Minimize", "Maximize", "Close"}},
      {kMainWindow, SWP_MINIMIZE, {"Restore", "Maximize", "Close"}},
      {kMainWindow, SWP_MAXIMIZE, {"Restore", "Minimize", "Close"}},
      {kDialog, 0, {"Move", "Close"}},
      {kDialog | FCF_MINMAX, 0, {"Move", "Minimize", "Close"}},  // no maximising without a sizing border
      {FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER, 0, {"Move", "Size", "Close"}},
      {FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MAXBUTTON, 0, {"Move", "Size", "Maximize", "Close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.fcf << " " << c.swp);
    Make(c.fcf);
    // The zero position and size are ignored, since neither SWP_MOVE nor SWP_SIZE is given.
    if (c.swp) WinSetWindowPos(frame_, NULLHANDLE, 0, 0, 0, 0, c.swp);
    WinSendMsg(frame_, WM_SYSCOMMAND, MPFROMSHORT(SC_SYSMENU), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    ASSERT_NE(ShowingMenu(), NULLHANDLE);
    EXPECT_EQ(Enabled(), c.enabled);
    CloseMenu();
  }
}

// Input: a key (virtual key or character, with flags), keys to type once a
// keyboard move or size has begun, a click of button 1 on the system
// menu's button or on an item (0: outside everything), or button 1 pressed
// on the button and released on an item.
struct WhileTracking {
  // Only stored when its turn comes, so it must stand before the key that starts the move or size.
  Keys keys;
};
struct Click {
  USHORT item;  // FID_SYSMENU: the button
};
struct Double {};  // a double-click on the button
struct PressAndRelease {
  USHORT item;
};
using Input = std::variant<Key, WhileTracking, Click, Double, PressAndRelease>;

TEST_F(SysMenu, ItOpensByItsButtonAndByTheKeysAndSendsTheChoiceToTheFrame) {
  struct Case {
    const char* name;
    std::vector<Input> input;
    std::vector<std::string> heard;
    std::string state;
  };
  const Key altSpace{KC_VIRTUALKEY | KC_CHAR | KC_ALT, VK_SPACE, ' '};
  const Key altDown{KC_VIRTUALKEY | KC_ALT, VK_ALT}, altUp{KC_VIRTUALKEY | KC_ALT | KC_KEYUP, VK_ALT};
  const Key enter{KC_VIRTUALKEY, VK_ENTER}, down{KC_VIRTUALKEY, VK_DOWN}, right{KC_VIRTUALKEY, VK_RIGHT};
  // Opening by key is itself a command, so 0x8007 or 0x8006 precedes the choice; opening by the
  // button records nothing. Each arrow moves by 8 pels: two Rights take x from 40 to 56. In sizing
  // the first Right only picks the edge, so the width grows once, from 300 to 308.
  const Case cases[] = {
      {"a click on the button and one on Maximize",
       {Click{FID_SYSMENU}, Click{SC_MAXIMIZE}},
       {"0x8003 menu 1"},
       "maximized"},
      {"pressed on the button, released on Minimize", {PressAndRelease{SC_MINIMIZE}}, {"0x8002 menu 1"}, "minimized"},
      {"a click on Close", {Click{FID_SYSMENU}, Click{SC_CLOSE}}, {"0x8004 menu 1", "client WM_CLOSE"}, "40,300 300x200"},
      {"a click on the disabled Restore does nothing but Escape closes",
       {Click{FID_SYSMENU}, Click{SC_RESTORE}, Key{KC_VIRTUALKEY, VK_ESC}},
       {},
       "40,300 300x200"},
      {"a click elsewhere closes the menu", {Click{FID_SYSMENU}, Click{0}}, {}, "40,300 300x200"},
      {"a double-click on the button closes the window", {Double{}}, {"0x8004 menu 1", "client WM_CLOSE"}, "40,300 300x200"},
      {"Alt+Space and a mnemonic",
       {altSpace, Key{KC_CHAR, 0, 'x'}},
       {"0x8007 key 0", "0x8003 menu 0"},
       "maximized"},
      {"Alt+Space highlights Move, the first item enabled; Enter moves by the keys",
       {altSpace, WhileTracking{{right, right, enter}}, enter},
       {"0x8007 key 0", "0x8001 menu 0"},
       "56,300 300x200"},
      {"Alt+Space, Down to Size",
       {altSpace, down, WhileTracking{{right, right, enter}}, enter},
       {"0x8007 key 0", "0x8000 menu 0"},
       "40,300 308x200"},
      {"Alt alone opens it too", {altDown, altUp, Key{KC_CHAR, 0, 'n'}}, {"0x8006 key 0", "0x8002 menu 0"}, "minimized"},
      {"Alt with another key between does not",
       {altDown, Key{KC_CHAR | KC_ALT, 0, 'q'}, Key{KC_CHAR | KC_ALT | KC_KEYUP, 0, 'q'}, altUp, Key{KC_CHAR, 0, 'n'}},
       {},
       "40,300 300x200"},
  };
  Make(kMainWindow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one frame, so each starts by undoing what the last did to its state, place
    // and focus. The log is emptied after the drain, so this reset leaves no trace in it.
    WinSetWindowPos(frame_, NULLHANDLE, 40, 300, 300, 200, SWP_RESTORE | SWP_MOVE | SWP_SIZE);
    WinSetFocus(HWND_DESKTOP, client_);
    Drain();
    g_heard.clear();
    for (const Input& in : c.input) {
      if (const Key* key = std::get_if<Key>(&in)) {
        Type(*key);
      } else if (const WhileTracking* tracking = std::get_if<WhileTracking>(&in)) {
        g_trackingKeys = tracking->keys;
      } else if (const Click* click = std::get_if<Click>(&in)) {
        const POINTL at = click->item == FID_SYSMENU ? ButtonCentre()
                          : click->item                ? ItemCentre(click->item)
                                                       : POINTL{5, 5};
        PmInputMouse(WM_BUTTON1DOWN, at.x, at.y);
        PmInputMouse(WM_BUTTON1UP, at.x, at.y);
      } else if (std::holds_alternative<Double>(in)) {
        const POINTL at = ButtonCentre();
        for (int i = 0; i < 2; ++i) {
          PmInputMouse(WM_BUTTON1DOWN, at.x, at.y);
          PmInputMouse(WM_BUTTON1UP, at.x, at.y);
          Drain();
        }
      } else {
        const POINTL at = ButtonCentre();
        PmInputMouse(WM_BUTTON1DOWN, at.x, at.y);
        // The menu has to be up before ItemCentre can ask it where the item is, so the press is
        // dispatched by itself while the button stays down.
        Drain();
        const POINTL to = ItemCentre(std::get<PressAndRelease>(in).item);
        PmInputMouse(WM_MOUSEMOVE, to.x, to.y);
        PmInputMouse(WM_BUTTON1UP, to.x, to.y);
      }
      Drain();
    }
    EXPECT_EQ(g_heard, c.heard);
    EXPECT_EQ(State(), c.state);
    EXPECT_EQ(ShowingMenu(), NULLHANDLE) << "still showing";
    // After a failed case the menu may still be open and would take the next case's keys.
    CloseMenu();
    // A click far from the last one, lest the next case's first click be a double.
    RECTL r;
    WinQueryWindowRect(client_, &r);
    const POINTL away = Centre(client_, r);
    PmInputMouse(WM_BUTTON1DOWN, away.x, away.y);
    PmInputMouse(WM_BUTTON1UP, away.x, away.y);
    Drain();
  }
}

TEST_F(SysMenu, ItOpensBelowItsButtonWithTheFrameStillActive) {
  Make(kMainWindow);
  const POINTL at = ButtonCentre();
  PmInputMouse(WM_BUTTON1DOWN, at.x, at.y);
  PmInputMouse(WM_BUTTON1UP, at.x, at.y);
  Drain();
  const HWND menu = ShowingMenu();
  ASSERT_NE(menu, NULLHANDLE);
  SWP button, shown;
  WinQueryWindowPos(Button(), &button);
  WinQueryWindowPos(menu, &shown);
  // Window coordinates start at the bottom left, so this is the button's lower left corner. The
  // menu's top edge, its y plus its height, has to meet it.
  POINTL corner{0, 0};
  WinMapWindowPoints(Button(), HWND_DESKTOP, &corner, 1);
  EXPECT_EQ(shown.x, corner.x);
  EXPECT_EQ(shown.y + shown.cy, corner.y);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame_);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(SC_MOVE, TRUE), MPFROMSHORT(MIA_HILITED))),
            0u) << "opened by the mouse, no item is highlighted";
  CloseMenu();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client_);
}

// The frame keys and the title bar's double-click do what the menu allows,
// and nothing where it does not: a dialog's frame is neither maximised nor
// minimised, and a Close that the application disabled closes nothing.
TEST_F(SysMenu, TheFrameKeysAndTheTitleBarFollowTheMenu) {
  auto key = [this](USHORT vk) {
    PmInputKey(KC_VIRTUALKEY | KC_ALT, 0, 0, vk);
    Drain();
  };
  auto titleDoubleClick = [this] {
    // Looked up on every call, because maximizing moves and widens the title bar.
    RECTL r;
    const HWND title = WinWindowFromID(frame_, FID_TITLEBAR);
    WinQueryWindowRect(title, &r);
    const POINTL at = Centre(title, r);
    for (int i = 0; i < 2; ++i) {
      PmInputMouse(WM_BUTTON1DOWN, at.x, at.y);
      PmInputMouse(WM_BUTTON1UP, at.x, at.y);
      Drain();
    }
  };
  Make(kMainWindow);
  titleDoubleClick();
  EXPECT_EQ(State(), "maximized");
  titleDoubleClick();
  EXPECT_EQ(State(), "40,300 300x200");
  // The first double-click maximizes (0x8003), the second restores (0x8008).
  EXPECT_THAT(g_heard, ElementsAre("0x8003 other 1", "0x8008 other 1"));

  Make(kDialog);
  key(VK_F10);
  key(VK_F9);
  titleDoubleClick();
  EXPECT_EQ(State(), "40,300 300x200");
  // An empty log shows that the refused keys and double-click never became a WM_SYSCOMMAND at all.
  EXPECT_THAT(g_heard, IsEmpty());

  // The first MIA_DISABLED says which bit to change, the second gives its new value.
  ASSERT_TRUE(WinSendMsg(Button(), MM_SETITEMATTR, MPFROM2SHORT(SC_CLOSE, TRUE),
                         MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED)));
  key(VK_F4);
  const POINTL at = ButtonCentre();
  for (int i = 0; i < 2; ++i) {
    PmInputMouse(WM_BUTTON1DOWN, at.x, at.y);
    PmInputMouse(WM_BUTTON1UP, at.x, at.y);
    Drain();
  }
  // Checked before the menu is opened below, since that SC_SYSMENU is recorded too.
  EXPECT_THAT(g_heard, IsEmpty());
  WinSendMsg(frame_, WM_SYSCOMMAND, MPFROMSHORT(SC_SYSMENU), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  // An untouched dialog frame would give Move and Close.
  EXPECT_THAT(Enabled(), ElementsAre("Move")) << "the application's Close stays disabled";
}

}  // namespace
