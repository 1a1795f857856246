// The scroll bar: its range and position, and what the mouse on each of its
// parts tells the owner.
#include <gmock/gmock.h>

#include "os2/pminput.h"
#include "pm_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<std::string>* g_told = nullptr;

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if ((msg == WM_VSCROLL || msg == WM_HSCROLL) && g_told)
    g_told->push_back(std::string(msg == WM_VSCROLL ? "V " : "H ") + std::to_string(SHORT1FROMMP(mp1)) + " cmd " +
                      std::to_string(SHORT2FROMMP(mp2)) + " pos " + std::to_string(SHORT(SHORT1FROMMP(mp2))));
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class ScrollBar : public PmTest {
 protected:
  ScrollBar() {
    g_told = &told_;
    WinRegisterClass(hab_, "SbOwner", OwnerProc, 0, 0);
    ULONG fcf = FCF_DLGBORDER;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "SbOwner", "", 0, NULLHANDLE, 0, &owner_);
    WinSetWindowPos(frame_, NULLHANDLE, 100, 100, 300, 300, SWP_MOVE | SWP_SIZE);
    // A vertical bar 16 wide and 160 high: arrows of 16 at both ends.
    bar_ = WinCreateWindow(owner_, WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT, 10, 10, 16, 160, owner_, HWND_TOP, 7,
                           nullptr, nullptr);
  }
  ~ScrollBar() override { g_told = nullptr; }

  // A point of the bar at y pels from its bottom, on the desktop.
  POINTL At(LONG y) {
    POINTL p{8, y};
    WinMapWindowPoints(bar_, HWND_DESKTOP, &p, 1);
    return p;
  }
  void Click(LONG y) {
    const POINTL p = At(y);
    PmInputMouse(WM_BUTTON1DOWN, p.x, p.y);
    PmInputMouse(WM_BUTTON1UP, p.x, p.y);
    Drain();
  }
  SHORT Pos() { return SHORT(SHORT1FROMMR(WinSendMsg(bar_, SBM_QUERYPOS, nullptr, nullptr))); }
  std::vector<std::string> Told() {
    Drain();
    return std::exchange(told_, {});
  }

  HWND frame_, owner_, bar_;
  std::vector<std::string> told_;
};

TEST_F(ScrollBar, RangeAndPositionAreClamped) {
  EXPECT_TRUE(WinSendMsg(bar_, SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(10, 40)));
  EXPECT_EQ(Pos(), 40);  // held to the range
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bar_, SBM_QUERYRANGE, nullptr, nullptr)), (40u << 16) | 10u);
  WinSendMsg(bar_, SBM_SETPOS, MPFROMSHORT(5), nullptr);
  EXPECT_EQ(Pos(), 10);
  WinSendMsg(bar_, SBM_SETPOS, MPFROMSHORT(25), nullptr);
  EXPECT_EQ(Pos(), 25);
  EXPECT_TRUE(Told().empty());  // setting by message tells nobody
}

TEST_F(ScrollBar, EachPartTellsItsCommandAndTheBarDoesNotMove) {
  WinSendMsg(bar_, SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(0, 100));
  WinSendMsg(bar_, SBM_SETTHUMBSIZE, MPFROM2SHORT(10, 110), nullptr);
  // Track 128 pels between the arrows, thumb 128 * 10 / 110 = 11, in the middle.
  const struct {
    LONG y;
    USHORT command;
  } cases[] = {{155, SB_LINEUP}, {4, SB_LINEDOWN}, {130, SB_PAGEUP}, {30, SB_PAGEDOWN}};
  for (const auto& c : cases) {
    Click(c.y);
    EXPECT_THAT(Told(), ElementsAre("V 7 cmd " + std::to_string(c.command) + " pos 50", "V 7 cmd 7 pos 50"))
        << c.y;
    EXPECT_EQ(Pos(), 50);
  }
}

TEST_F(ScrollBar, DraggedThumbTracksThenPositions) {
  WinSendMsg(bar_, SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, 100));
  WinSendMsg(bar_, SBM_SETTHUMBSIZE, MPFROM2SHORT(28, 128), nullptr);  // thumb 28 of a 128 track
  // The thumb spans 16 to 44 from the top: 116 to 143 from the bottom.
  const POINTL from = At(130), to = At(80);  // 50 pels down: half of the 100 pels of room
  PmInputMouse(WM_BUTTON1DOWN, from.x, from.y);
  PmInputMouse(WM_MOUSEMOVE, to.x, to.y);
  PmInputMouse(WM_BUTTON1UP, to.x, to.y);
  EXPECT_THAT(Told(), ElementsAre("V 7 cmd 5 pos 50", "V 7 cmd 6 pos 50", "V 7 cmd 7 pos 50"));
  EXPECT_EQ(Pos(), 50);
}

TEST_F(ScrollBar, EmptyRangeHasNoThumbAndPagesNothing) {
  WinSendMsg(bar_, SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, 0));
  Click(80);  // the trough: no thumb to page towards
  EXPECT_TRUE(Told().empty());
}

}  // namespace
