// Moving, sizing, minimising and maximising a frame: by the title bar and
// the border through the real input path, by PM's frame keys, and what the
// frame is told beforehand (WM_ADJUSTWINDOWPOS, WM_ADJUSTFRAMEPOS).
#include <gmock/gmock.h>

#include "pm_fixture.h"

namespace {

using ::testing::ElementsAre;

PFNWP g_frameProc = nullptr;
POINTL g_minTrack{0, 0};
RECTL g_boundary{0, 0, 0, 0};  // with TF_ALLINBOUNDARY when not empty
std::vector<SWP> g_beforeAdjust;  // the frame's position when each WM_ADJUSTFRAMEPOS came

// Sets a minimum tracking size and records the position before adjustments.
MRESULT EXPENTRY TestFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_ADJUSTFRAMEPOS) {
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    g_beforeAdjust.push_back(swp);
  }
  MRESULT result = g_frameProc(hwnd, msg, mp1, mp2);
  if (msg == WM_QUERYTRACKINFO && (g_minTrack.x || g_minTrack.y))
    static_cast<TRACKINFO*>(mp2)->ptlMinTrackSize = g_minTrack;
  if (msg == WM_QUERYTRACKINFO && g_boundary.xRight > g_boundary.xLeft) {
    static_cast<TRACKINFO*>(mp2)->rclBoundary = g_boundary;
    static_cast<TRACKINFO*>(mp2)->fs |= TF_ALLINBOUNDARY;
  }
  return result;
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class FrameTrack : public PmTest {
 protected:
  FrameTrack() {
    WinRegisterClass(hab_, "TrackClient", ClientProc, 0, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "TrackClient", "Title", 0, NULLHANDLE, 1, &client_);
    g_frameProc = WinSubclassWindow(frame_, TestFrameProc);
    g_minTrack = POINTL{0, 0};
    g_boundary = RECTL{0, 0, 0, 0};
    WinSetWindowPos(frame_, HWND_TOP, 30, 40, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
    WinSetFocus(HWND_DESKTOP, client_);
    g_beforeAdjust.clear();
  }

  std::string Pos() {
    SWP swp;
    WinQueryWindowPos(frame_, &swp);
    return std::to_string(swp.x) + "," + std::to_string(swp.y) + " " + std::to_string(swp.cx) + "x" +
           std::to_string(swp.cy) + (swp.fl & SWP_MINIMIZE ? " minimized" : "") +
           (swp.fl & SWP_MAXIMIZE ? " maximized" : "");
  }
  // A drag with button 1 from a point of window hwnd by dx, dy, in two moves.
  void Drag(HWND hwnd, POINTL from, LONG dx, LONG dy) {
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &from, 1);
    PmInputMouse(WM_BUTTON1DOWN, from.x, from.y);
    PmInputMouse(WM_MOUSEMOVE, from.x + dx / 2, from.y + dy / 2);
    PmInputMouse(WM_BUTTON1UP, from.x + dx, from.y + dy);
    Drain();
  }
  void Keys(std::initializer_list<std::pair<ULONG, USHORT>> keys) {
    for (auto [fs, vk] : keys) PmInputKey(KC_VIRTUALKEY | fs, 0, 0, vk);
    Drain();
  }

  HWND frame_, client_;
};

TEST_F(FrameTrack, DraggingTheTitleBarMovesTheFrame) {
  MessageLog log(hab_, {WM_TRACKFRAME, WM_QUERYTRACKINFO});
  Drag(WinWindowFromID(frame_, FID_TITLEBAR), POINTL{40, 5}, 60, -30);
  EXPECT_EQ(Pos(), "90,10 300x200");
  EXPECT_THAT(log.Take(), ElementsAre("frame WM_TRACKFRAME 0xf", "frame WM_QUERYTRACKINFO"));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(FrameTrack, AllInItsBoundaryTheFrameStopsAtItsEdges) {
  g_boundary = RECTL{20, 20, 380, 300};
  // (Pressed where no press was just before, lest it be a double click.)
  Drag(WinWindowFromID(frame_, FID_TITLEBAR), POINTL{70, 5}, -30, 10);
  EXPECT_EQ(Pos(), "20,50 300x200");
  Drag(frame_, POINTL{299, 100}, -20, 0);  // sized, within the boundary too
  EXPECT_EQ(Pos(), "20,50 280x200");
  Drag(WinWindowFromID(frame_, FID_TITLEBAR), POINTL{110, 5}, 100, 0);
  EXPECT_EQ(Pos(), "100,50 280x200");
}

TEST_F(FrameTrack, DraggingTheBorderSizesTheFrameNoSmallerThanItsMinimumTrackingSize) {
  // (The drags end over the frame: the input is all queued before the
  // tracking takes the capture.)
  g_minTrack = POINTL{250, 150};
  Drag(frame_, POINTL{299, 0}, -200, 150);  // the bottom right corner, up and in
  EXPECT_EQ(Pos(), "30,90 250x150");
  g_minTrack = POINTL{200, 100};
  Drag(frame_, POINTL{249, 75}, -30, 20);  // the right border: only across
  EXPECT_EQ(Pos(), "30,90 220x150");
  WinSetWindowPos(frame_, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
  const std::string maximized = Pos();
  Drag(frame_, POINTL{0, 100}, 50, 0);  // a maximised frame is not sized
  EXPECT_EQ(Pos(), maximized);
}

TEST_F(FrameTrack, TheFrameKeysMinimiseMaximiseRestoreAndClose) {
  struct Step {
    USHORT vk;
    std::string after;
  };
  const std::string screen = std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN)) + "x" +
                             std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  const Step steps[] = {{VK_F9, "30,40 300x200 minimized"},  {VK_F5, "30,40 300x200"},
                        {VK_F10, "0,0 " + screen + " maximized"}, {VK_F10, "0,0 " + screen + " maximized"},
                        {VK_F5, "30,40 300x200"},              {VK_F5, "30,40 300x200"}};
  for (const Step& step : steps) {
    Keys({{KC_ALT, step.vk}});
    EXPECT_EQ(Pos(), step.after) << "F" << step.vk - VK_F1 + 1;
  }
  MessageLog log(hab_, {WM_SYSCOMMAND, WM_CLOSE});
  Keys({{KC_ALT, VK_F4}});
  // The key is the frame's accelerator: its WM_SYSCOMMAND comes through the
  // queue, and the frame's WM_CLOSE is posted.
  EXPECT_THAT(log.Take(), ElementsAre("client WM_CLOSE"));
  Keys({{KC_CTRL, VK_F4}, {0, VK_F4}});  // not frame keys
  EXPECT_THAT(log.Take(), ElementsAre());
}

TEST_F(FrameTrack, TheKeyboardMovesAndSizesAfterAltF7AndAltF8) {
  Keys({{KC_ALT, VK_F7}, {0, VK_RIGHT}, {0, VK_RIGHT}, {0, VK_UP}, {0, VK_ENTER}});
  EXPECT_EQ(Pos(), "46,48 300x200");
  // The first arrow chooses the border to size by.
  Keys({{KC_ALT, VK_F8}, {0, VK_LEFT}, {0, VK_LEFT}, {0, VK_ENTER}});
  EXPECT_EQ(Pos(), "38,48 308x200");
  Keys({{KC_ALT, VK_F7}, {0, VK_RIGHT}, {0, VK_ESC}});
  EXPECT_EQ(Pos(), "38,48 308x200") << "Escape cancels";
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

// Activated, a frame gives the focus to its client, unless a window in it
// had the focus before.
TEST_F(FrameTrack, AnActivatedFrameGivesTheFocusToItsClient) {
  const HWND other = MakeFrame(0, 0, 50, 50);
  WinSetActiveWindow(HWND_DESKTOP, other);
  WinSetActiveWindow(HWND_DESKTOP, frame_);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client_);
  const HWND button = MakeButton(frame_, 5, BS_PUSHBUTTON);
  WinSetFocus(HWND_DESKTOP, button);
  WinSetActiveWindow(HWND_DESKTOP, other);
  WinSetActiveWindow(HWND_DESKTOP, frame_);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), button);
}

// The frame hears of a change before it happens, also of a minimise, a
// maximise, a hide and its destruction: its position then is the one it is
// leaving.
TEST_F(FrameTrack, AdjustmentsComeBeforeEveryChangeOfPlaceOrState) {
  auto before = [](size_t i) {
    const SWP& swp = g_beforeAdjust.at(i);
    return std::to_string(swp.x) + "," + std::to_string(swp.y) + (swp.fl & SWP_MINIMIZE ? " minimized" : "") +
           (swp.fl & SWP_MAXIMIZE ? " maximized" : "");
  };
  WinSetWindowPos(frame_, NULLHANDLE, 50, 60, 0, 0, SWP_MOVE);
  WinSetWindowPos(frame_, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
  WinSetWindowPos(frame_, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
  WinSetWindowPos(frame_, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
  WinShowWindow(frame_, FALSE);
  WinShowWindow(frame_, TRUE);
  WinSetWindowPos(frame_, NULLHANDLE, 70, 80, 0, 0, SWP_MOVE);
  WinDestroyWindow(frame_);
  ASSERT_EQ(g_beforeAdjust.size(), 8u);
  EXPECT_EQ(before(0), "30,40");
  EXPECT_EQ(before(1), "50,60");
  EXPECT_EQ(before(2), "0,0 maximized");
  EXPECT_EQ(before(3), "0,0 minimized");  // restored to where it was before the maximise
  EXPECT_EQ(before(4), "50,60");  // hidden
  EXPECT_EQ(before(5), "50,60");  // shown
  EXPECT_EQ(before(6), "50,60");
  EXPECT_EQ(before(7), "70,80");  // destroyed
}

}  // namespace
