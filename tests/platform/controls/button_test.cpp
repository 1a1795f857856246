// Push buttons, check boxes and radio buttons: what a click does, by every
// way of clicking, and their states.
#include <gmock/gmock.h>

#include "os2/pminput.h"
#include "pm_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The owner of the buttons: its client, which logs what reaches it.
std::vector<std::string>* g_owned = nullptr;

// Logs a message's parameters as their low and high 16-bit halves, so "WM_COMMAND 5 0 1 1" means
// mp1 holds 5 and 0, and mp2 holds 1 and 1. For WM_CHAR only the upper half of mp2, the virtual
// key, is kept. Every message still goes on to the default procedure.
MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto two = [](MPARAM mp) { return std::to_string(SHORT1FROMMP(mp)) + " " + std::to_string(SHORT2FROMMP(mp)); };
  if (msg == WM_COMMAND) g_owned->push_back("WM_COMMAND " + two(mp1) + " " + two(mp2));
  if (msg == WM_HELP) g_owned->push_back("WM_HELP " + two(mp1));
  if (msg == WM_CONTROL) g_owned->push_back("WM_CONTROL " + two(mp1));
  if (msg == WM_CHAR) g_owned->push_back("WM_CHAR " + std::to_string(SHORT2FROMMP(mp2)));
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Button : public PmTest {
 protected:
  Button() {
    // Set before the windows are created, because OwnerProc writes through this pointer without
    // checking it.
    g_owned = &owned_;
    WinRegisterClass(hab_, "Owner", OwnerProc, 0, 0);
    ULONG fcf = FCF_DLGBORDER;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Owner", "", 0, NULLHANDLE, 0, &owner_);
    WinSetWindowPos(frame_, NULLHANDLE, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE);
  }
  ~Button() override { g_owned = nullptr; }

  // A button in the client at (20, 20), 60 by 24.
  HWND Make(USHORT id, ULONG style) { return MakeButton(owner_, id, style, 20, 20); }
  // Drains first so that posted messages arrive as well as sent ones, then empties the log. Each
  // call thus returns only what came since the previous one.
  std::vector<std::string> Owned() {
    Drain();
    return std::exchange(owned_, {});
  }
  static ULONG Check(HWND hwnd) { return LONGFROMMR(WinSendMsg(hwnd, BM_QUERYCHECK, nullptr, nullptr)); }

  HWND frame_, owner_;
  std::vector<std::string> owned_;
};

TEST_F(Button, ClickByKind) {
  // The plain check box and radio button only notify the owner and stay unchecked; the automatic
  // kinds also change their own state. The first number logged is the button's id, 5.
  const struct {
    ULONG style;
    const char* owned;  // what the owner gets
    ULONG checkAfter;   // check state after a click from unchecked
  } cases[] = {
      {BS_PUSHBUTTON, "WM_COMMAND 5 0 1 1", 0},
      {BS_PUSHBUTTON | BS_HELP, "WM_HELP 5 0", 0},
      {BS_CHECKBOX, "WM_CONTROL 5 1", 0},
      {BS_AUTOCHECKBOX, "WM_CONTROL 5 1", 1},
      {BS_RADIOBUTTON, "WM_CONTROL 5 1", 0},
      {BS_AUTORADIOBUTTON, "WM_CONTROL 5 1", 1},
  };
  for (const auto& c : cases) {
    HWND button = Make(5, c.style);
    EXPECT_TRUE(WinSendMsg(button, BM_CLICK, MPFROMSHORT(FALSE), nullptr));
    EXPECT_THAT(Owned(), ElementsAre(c.owned)) << c.style;
    EXPECT_EQ(Check(button), c.checkAfter) << c.style;
    // Id 5 and the same position are used again by the next case, so the old button has to go
    // first.
    WinDestroyWindow(button);
  }
}

TEST_F(Button, PushButtonPostsAndCheckBoxSends) {
  HWND push = Make(1, BS_PUSHBUTTON), box = Make(2, BS_AUTOCHECKBOX);
  WinSendMsg(push, BM_CLICK, nullptr, nullptr);
  WinSendMsg(box, BM_CLICK, nullptr, nullptr);
  // Reads the log directly, since Owned() would drain the queue and deliver the posted command too
  // early. The box was clicked second yet is heard first.
  EXPECT_THAT(owned_, ElementsAre("WM_CONTROL 2 1"));  // the command is still queued
  EXPECT_THAT(Owned(), ElementsAre("WM_CONTROL 2 1", "WM_COMMAND 1 0 1 1"));
  WinSendMsg(box, BM_CLICK, nullptr, nullptr);
  EXPECT_EQ(Check(box), 0u);  // an automatic check box toggles
}

TEST_F(Button, AutoRadioButtonUnchecksItsGroupOnly) {
  // WS_GROUP on r1 opens a group that runs through r3, and WS_GROUP on the last button opens the
  // next. Creation order matters here, as it decides which buttons belong together.
  HWND r1 = Make(1, BS_AUTORADIOBUTTON | WS_GROUP), r2 = Make(2, BS_AUTORADIOBUTTON),
       r3 = Make(3, BS_AUTORADIOBUTTON), other = Make(4, BS_AUTORADIOBUTTON | WS_GROUP);
  WinSendMsg(r1, BM_CLICK, nullptr, nullptr);
  WinSendMsg(other, BM_CLICK, nullptr, nullptr);
  WinSendMsg(r3, BM_CLICK, nullptr, nullptr);
  // r1 was checked by the first click and is cleared by the click on r3, while the button in the
  // other group keeps its check.
  EXPECT_EQ(Check(r1), 0u);
  EXPECT_EQ(Check(r2), 0u);
  EXPECT_EQ(Check(r3), 1u);
  EXPECT_EQ(Check(other), 1u);
}

TEST_F(Button, StatesReturnTheirPreviousValue) {
  HWND box = Make(1, BS_CHECKBOX);
  // Each set message answers with the state it replaces: going from 0 to 2 returns 0, and from 2
  // to 1 returns 2. The highlight follows the same rule.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(2), nullptr)), 0u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(1), nullptr)), 2u);
  EXPECT_EQ(Check(box), 1u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(box, BM_SETHILITE, MPFROMSHORT(TRUE), nullptr)), 0u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(box, BM_QUERYHILITE, nullptr, nullptr)), 1u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(box, BM_SETHILITE, MPFROMSHORT(FALSE), nullptr)), 1u);
}

TEST_F(Button, OneDefaultPushButtonAmongSiblings) {
  HWND ok = Make(1, BS_PUSHBUTTON | BS_DEFAULT), cancel = Make(2, BS_PUSHBUTTON);
  // The default mark lives in the window's style bits, so the style and the dialog code must agree
  // after each change.
  auto isDefault = [](HWND hwnd) { return (WinQueryWindowULong(hwnd, QWL_STYLE) & BS_DEFAULT) != 0; };
  auto code = [](HWND hwnd) { return LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, nullptr, nullptr)); };
  EXPECT_EQ(code(ok), static_cast<ULONG>(DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT));
  WinSendMsg(cancel, BM_SETDEFAULT, MPFROMSHORT(TRUE), nullptr);
  EXPECT_FALSE(isDefault(ok));
  EXPECT_TRUE(isDefault(cancel));
  WinSendMsg(cancel, BM_SETDEFAULT, MPFROMSHORT(FALSE), nullptr);
  EXPECT_FALSE(isDefault(cancel));
  EXPECT_EQ(code(cancel), static_cast<ULONG>(DLGC_BUTTON | DLGC_PUSHBUTTON));
}

TEST_F(Button, MouseAndSpaceClick) {
  HWND push = Make(7, BS_PUSHBUTTON);
  // Desktop point of the button's inside: frame (100,100) + client + (20,20).
  POINTL inside{10, 10};
  // The point (10, 10) is relative to the button, which is 60 by 24. Mouse input takes desktop
  // coordinates, so it is mapped first.
  WinMapWindowPoints(push, HWND_DESKTOP, &inside, 1);
  PmInputMouse(WM_BUTTON1DOWN, inside.x, inside.y);
  PmInputMouse(WM_BUTTON1UP, inside.x, inside.y);
  EXPECT_THAT(Owned(), ElementsAre("WM_COMMAND 7 0 1 1"));
  // The press moves the focus to the button, and the space key further down relies on that. The
  // capture must be gone after the release, or later mouse input would still go to the button.
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), push);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);

  // Released away from the button: no click.
  PmInputMouse(WM_BUTTON1DOWN, inside.x, inside.y);
  // 100 to the right puts the release at x = 110, beyond the button's width of 60.
  PmInputMouse(WM_BUTTON1UP, inside.x + 100, inside.y);
  EXPECT_THAT(Owned(), IsEmpty());

  PmInputKey(KC_VIRTUALKEY, 0, ' ', VK_SPACE);
  // A click by keyboard takes the press and the release, just like the mouse; the pair yields
  // exactly one command.
  PmInputKey(KC_VIRTUALKEY | KC_KEYUP, 0, ' ', VK_SPACE);
  EXPECT_THAT(Owned(), ElementsAre("WM_COMMAND 7 0 1 1"));
  PmInputKey(KC_VIRTUALKEY, 0, 0, VK_F1);  // not the button's: to the owner
  EXPECT_THAT(Owned(), ElementsAre("WM_CHAR " + std::to_string(VK_F1)));
}

TEST_F(Button, DisabledButtonIgnoresClicksAndInput) {
  HWND push = Make(7, BS_PUSHBUTTON), box = Make(8, BS_AUTOCHECKBOX);
  // The focus is given while the button is still enabled, so that the space key below is aimed at
  // it.
  WinSetFocus(HWND_DESKTOP, push);
  WinEnableWindow(push, FALSE);
  WinEnableWindow(box, FALSE);
  // A disabled button answers FALSE to BM_CLICK, where the enabled ones in ClickByKind answer
  // TRUE.
  EXPECT_FALSE(WinSendMsg(push, BM_CLICK, nullptr, nullptr));
  EXPECT_FALSE(WinSendMsg(box, BM_CLICK, nullptr, nullptr));
  POINTL inside{10, 10};
  WinMapWindowPoints(push, HWND_DESKTOP, &inside, 1);
  PmInputMouse(WM_BUTTON1DOWN, inside.x, inside.y);
  PmInputMouse(WM_BUTTON1UP, inside.x, inside.y);
  PmInputKey(KC_VIRTUALKEY, 0, ' ', VK_SPACE);
  EXPECT_THAT(Owned(), IsEmpty());
  EXPECT_EQ(Check(box), 0u);
}

}  // namespace
