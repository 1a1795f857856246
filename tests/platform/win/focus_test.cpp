/*
 * Checks which focus and activation messages windows receive, and in what order, when the focus
 * enters a window, moves within or between windows, or is lost with its window. The fixture builds
 * two trees of logging windows, a over a1 and a2, and b over b1, then clears the log so that
 * messages from creation do not count. A test that needs a starting focus sets it and clears the
 * log again before the move it measures. The filtered log is then compared with a table in which
 * TRUE marks the window gaining.
 */
#include "message_log.h"

namespace {

class Focus : public PmFixture {
 protected:
  void SetUp() override {
    PmFixture::SetUp();
    a = Create(HWND_DESKTOP, 1);
    a1 = Create(a, 11);
    a2 = Create(a, 12);
    b = Create(HWND_DESKTOP, 2);
    b1 = Create(b, 21);
    MessageLog().clear();
  }
  // Destroying a parent destroys its children, so the two top-level windows suffice. They go
  // before the base class destroys their queue.
  void TearDown() override {
    WinDestroyWindow(a);
    WinDestroyWindow(b);
    PmFixture::TearDown();
  }
  static std::vector<LoggedMsg> FocusMessages() { return Filtered({WM_FOCUSCHANGE, WM_ACTIVATE, WM_SETFOCUS}); }
  HWND a, a1, a2, b, b1;
};

TEST_F(Focus, IntoAWindowActivatesItsTopLevelWindow) {
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, a1));
  ExpectSequence(FocusMessages(), {{a1, WM_FOCUSCHANGE, TRUE},
                                   {a, WM_FOCUSCHANGE, TRUE},
                                   {a, WM_ACTIVATE, TRUE},
                                   {a1, WM_SETFOCUS, TRUE}});
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), a1);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
  EXPECT_EQ(HWNDFROMMP(MessageLog()[0].mp1), NULLHANDLE) << "nobody had the focus";
}

TEST_F(Focus, WithinOneWindowKeepsItActive) {
  WinSetFocus(HWND_DESKTOP, a1);
  MessageLog().clear();
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, a2));
  // The losing side finishes before the gaining side begins, each from the child up to its
  // top-level window. That window is the same for both, so no WM_ACTIVATE appears.
  ExpectSequence(FocusMessages(), {{a1, WM_FOCUSCHANGE, FALSE},
                                   {a, WM_FOCUSCHANGE, FALSE},
                                   {a1, WM_SETFOCUS, FALSE},
                                   {a2, WM_FOCUSCHANGE, TRUE},
                                   {a, WM_FOCUSCHANGE, TRUE},
                                   {a2, WM_SETFOCUS, TRUE}});
  EXPECT_EQ(HWNDFROMMP(FocusMessages()[0].mp1), a2) << "the loser hears who gets the focus";
  EXPECT_EQ(HWNDFROMMP(FocusMessages()[3].mp1), a1) << "the receiver hears who lost it";
}

TEST_F(Focus, ToAnotherWindowMovesActivation) {
  WinSetFocus(HWND_DESKTOP, a2);
  MessageLog().clear();
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, b1));
  ExpectSequence(FocusMessages(), {{a2, WM_FOCUSCHANGE, FALSE},
                                   {a, WM_FOCUSCHANGE, FALSE},
                                   {a2, WM_SETFOCUS, FALSE},
                                   {a, WM_ACTIVATE, FALSE},
                                   {b1, WM_FOCUSCHANGE, TRUE},
                                   {b, WM_FOCUSCHANGE, TRUE},
                                   {b, WM_ACTIVATE, TRUE},
                                   {b1, WM_SETFOCUS, TRUE}});
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), b) << "the activated window comes to the top";

  // Activating a window gives the focus back to where it was in it.
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, a));
  // The focus was on a2 when it left for b1, so a2 gets it back, not a itself or its first child.
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), a2);
}

TEST_F(Focus, DestroyingTheFocusWindowLeavesNoFocus) {
  WinSetFocus(HWND_DESKTOP, b1);
  WinSetCapture(HWND_DESKTOP, b1);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), b1);
  WinDestroyWindow(b);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  // TearDown destroys b as well, so the dead handle must not stay in the fixture.
  b = NULLHANDLE;
}

}  // namespace
