// WM_FOCUSCHANGE as PM sends it, within a frame and between two frames.
#include <gmock/gmock.h>

#include "pm_fixture.h"

namespace {

using ::testing::ElementsAre;

// Moves the focus between named buttons in two frames and compares the exact order of the messages
// sent. A test first sets a starting focus and empties the log, so that the next Take holds just
// the move under test. The log prints windows by the names the fixture gives them.
class Focus : public PmTest {
 protected:
  Focus() {
    a_ = MakeFrame(0, 0, 200, 100);
    b_ = MakeFrame(300, 0, 200, 100);
    a1_ = MakeButton(a_, 1, 0);
    a2_ = MakeButton(a_, 2, 0);
    b1_ = MakeButton(b_, 1, 0);
    log_.Name(a_, "A");
    log_.Name(b_, "B");
    log_.Name(a1_, "a1");
    log_.Name(a2_, "a2");
    log_.Name(b1_, "b1");
  }

  HWND a_, b_, a1_, a2_, b1_;
  MessageLog log_{hab_, {WM_FOCUSCHANGE, WM_ACTIVATE, WM_SETFOCUS}};
};

TEST_F(Focus, MovesBetweenTwoButtonsOfAFrame) {
  WinSetFocus(HWND_DESKTOP, a1_);
  log_.Take();
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, a2_));
  // The losing side finishes before the gaining side begins. The last number is 0 for losing and 1
  // for gaining, and WM_FOCUSCHANGE passes from the button to its frame.
  EXPECT_THAT(log_.Take(), ElementsAre("a1 WM_FOCUSCHANGE a2 0", "A WM_FOCUSCHANGE a2 0", "a1 WM_SETFOCUS 0",
                                       "a2 WM_FOCUSCHANGE a1 1", "A WM_FOCUSCHANGE a1 1", "a2 WM_SETFOCUS 1"));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), a2_);
}

TEST_F(Focus, MovesBetweenTwoFramesWithActivation) {
  WinSetFocus(HWND_DESKTOP, a1_);
  log_.Take();
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, b1_));
  // Between frames, deactivation follows the old button's WM_SETFOCUS, but activation precedes the
  // new button's.
  EXPECT_THAT(log_.Take(), ElementsAre("a1 WM_FOCUSCHANGE b1 0", "A WM_FOCUSCHANGE b1 0", "a1 WM_SETFOCUS 0",
                                       "A WM_ACTIVATE 0", "b1 WM_FOCUSCHANGE a1 1", "B WM_FOCUSCHANGE a1 1",
                                       "B WM_ACTIVATE 1", "b1 WM_SETFOCUS 1"));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), b_);
}

}  // namespace
