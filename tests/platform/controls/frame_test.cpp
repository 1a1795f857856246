// The frame window: its tree from WinCreateStdWindow, layout, text, close,
// activation and queries.
#include <gmock/gmock.h>

#include "pm_fixture.h"

namespace {

using ::testing::ElementsAre;

// Builds standard frames with different creation flags and checks their child windows, geometry,
// messages and state. Expected sizes are worked out from system values, so the tests hold for
// whatever widths the platform reports. Coordinates have their origin at the bottom left, which is
// why title bar positions are subtracted from the height. Tests that need message order open a
// MessageLog before the action and empty it with Take.
LONG Sys(LONG index) { return WinQuerySysValue(HWND_DESKTOP, index); }
std::string Size(LONG cx, LONG cy) { return std::to_string(cx) + "x" + std::to_string(cy); }

// Adds nothing of its own, so that what the client does, such as quitting on WM_CLOSE, is the
// default handling.
MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Frame : public PmTest {
 protected:
  Frame() { WinRegisterClass(hab_, "TestClient", ClientProc, 0, 0); }

  // The flags come by value because WinCreateStdWindow wants a pointer to them. The frame gets id
  // 7 and no visible style, and it has no size until a test sets one.
  HWND StdWindow(ULONG fcf, HWND* client, PCSZ title = "Title") {
    return WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "TestClient", title, 0, NULLHANDLE, 7, client);
  }

  static SWP PosOf(HWND hwnd) {
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }
};

TEST_F(Frame, StdWindowIsCreatedSizedAndDestroyedInOrder) {
  MessageLog log(hab_, {WM_CREATE, WM_SIZE, WM_DESTROY});
  HWND client;
  HWND frame = StdWindow(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER, &client);
  ASSERT_TRUE(frame);
  // (The system menu's button creates its pop-up menu.)
  EXPECT_THAT(log.Take(), ElementsAre("frame WM_CREATE", "sysmenu WM_CREATE", "menu WM_CREATE", "titlebar WM_CREATE",
                                      "minmax WM_CREATE", "client WM_CREATE"));
  EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
  EXPECT_EQ(WinQueryWindow(client, QW_OWNER), frame);
  EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_ID), 7);

  // First sizing of the frame: the list above shows no WM_SIZE during creation, so the sizes
  // logged next all come from this call.
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 10, 20, 300, 200, SWP_MOVE | SWP_SIZE));
  // Sizing border all round, the title row at the top, the client below it.
  const LONG b = Sys(SV_CXSIZEBORDER), t = Sys(SV_CYTITLEBAR), mm = 2 * Sys(SV_CXMINMAXBUTTON);
  EXPECT_THAT(log.Take(), ElementsAre("frame WM_SIZE 300x200", "sysmenu WM_SIZE " + Size(t, t),
                                      "titlebar WM_SIZE " + Size(300 - 2 * b - t - mm, t),
                                      "minmax WM_SIZE " + Size(mm, t),
                                      "client WM_SIZE " + Size(300 - 2 * b, 200 - 2 * b - t)));
  const SWP title = PosOf(WinWindowFromID(frame, FID_TITLEBAR));
  EXPECT_EQ(title.x, b + t);
  // The bar's lower edge, counted from the bottom of a frame 200 high: down by the border and by
  // the bar's own height.
  EXPECT_EQ(title.y, 200 - b - t);
  EXPECT_EQ(PosOf(WinWindowFromID(frame, FID_MINMAX)).x, 300 - b - mm);
  const SWP area = PosOf(client);
  EXPECT_EQ(area.x, b);
  EXPECT_EQ(area.y, b);

  ASSERT_TRUE(WinDestroyWindow(frame));
  // The frame hears of it before its children, and the client comes last. The pop-up menu goes
  // right after the system menu that made it.
  EXPECT_THAT(log.Take(), ElementsAre("frame WM_DESTROY", "minmax WM_DESTROY", "titlebar WM_DESTROY",
                                      "sysmenu WM_DESTROY", "menu WM_DESTROY", "client WM_DESTROY"));
  EXPECT_FALSE(WinIsWindow(hab_, client));
}

TEST_F(Frame, BorderWidthFollowsTheCreationFlags) {
  const struct {
    ULONG fcf;
    LONG border;
  } cases[] = {{FCF_SIZEBORDER, Sys(SV_CXSIZEBORDER)}, {FCF_DLGBORDER, Sys(SV_CXDLGFRAME)},
               {FCF_BORDER, Sys(SV_CXBORDER)}, {0, 0}};
  for (const auto& c : cases) {
    HWND client;
    HWND frame = StdWindow(c.fcf, &client);
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 100, 80, SWP_SIZE);
    const SWP swp = PosOf(client);
    EXPECT_EQ(swp.x, c.border) << c.fcf;
    EXPECT_EQ(swp.y, c.border) << c.fcf;
    EXPECT_EQ(swp.cx, 100 - 2 * c.border) << c.fcf;
    EXPECT_EQ(swp.cy, 80 - 2 * c.border) << c.fcf;
    TRACKINFO info;
    ASSERT_TRUE(WinSendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(TF_MOVE), &info));
    // The tracking information must name the same border width that the layout used.
    EXPECT_EQ(info.cxBorder, c.border);
    WinDestroyWindow(frame);
  }
}

TEST_F(Frame, TextIsTheTitleBarsWhenThereIsOne) {
  HWND client;
  HWND frame = StdWindow(FCF_TITLEBAR, &client, "First");
  HWND titlebar = WinWindowFromID(frame, FID_TITLEBAR);
  char text[32];
  // The length returned leaves out the terminating zero, hence 5 for "First".
  EXPECT_EQ(WinQueryWindowText(titlebar, sizeof text, text), 5);
  EXPECT_STREQ(text, "First");
  ASSERT_TRUE(WinSetWindowText(frame, "Second"));
  WinQueryWindowText(titlebar, sizeof text, text);
  EXPECT_STREQ(text, "Second");
  // Set on the title bar and read back from the frame, which shows that the two share one text in
  // both directions.
  WinSetWindowText(titlebar, "Third");
  EXPECT_EQ(WinQueryWindowTextLength(frame), 5);
  WinQueryWindowText(frame, sizeof text, text);
  EXPECT_STREQ(text, "Third");

  // With no title bar to hold it, the text has to be kept by the frame itself.
  HWND bare = StdWindow(FCF_BORDER, &client, "Bare");
  ASSERT_TRUE(WinSetWindowText(bare, "Kept"));
  WinQueryWindowText(bare, sizeof text, text);
  EXPECT_STREQ(text, "Kept");
}

TEST_F(Frame, CloseGoesToTheClientWhichQuits) {
  MessageLog log(hab_, {WM_CLOSE});
  HWND client;
  HWND frame = StdWindow(FCF_TITLEBAR, &client);
  WinSendMsg(frame, WM_CLOSE, nullptr, nullptr);
  EXPECT_THAT(log.Take(), ElementsAre("frame WM_CLOSE", "client WM_CLOSE"));
  QMSG qmsg;
  // WinGetMsg returns FALSE just for WM_QUIT, so this shows that the client's default handling
  // posted it.
  EXPECT_FALSE(WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(qmsg.msg, static_cast<ULONG>(WM_QUIT));

  HWND lone = MakeFrame(0, 0, 50, 50);
  WinSendMsg(lone, WM_CLOSE, nullptr, nullptr);
  EXPECT_FALSE(WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0));
  // For this frame the quit message carries the frame's own handle.
  EXPECT_EQ(qmsg.hwnd, lone);
}

TEST_F(Frame, AnswersItsQueries) {
  HWND client;
  HWND frame = StdWindow(FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, &client);
  WinSetWindowPos(frame, NULLHANDLE, 30, 40, 200, 100, SWP_MOVE | SWP_SIZE);
  // The title bar, the system menu and the client; a border is drawn by the frame and is no
  // control.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_QUERYFRAMECTLCOUNT, nullptr, nullptr)), 3u);

  TRACKINFO info;
  ASSERT_TRUE(WinSendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(TF_RIGHT), &info));
  EXPECT_EQ(info.fs, static_cast<ULONG>(TF_RIGHT));
  EXPECT_EQ(info.rclTrack.xLeft, 30);
  // The top is the bottom edge plus the height, 40 + 100, in desktop coordinates.
  EXPECT_EQ(info.rclTrack.yTop, 140);
  EXPECT_EQ(info.rclBoundary.xRight, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  EXPECT_GT(info.ptlMinTrackSize.y, Sys(SV_CYTITLEBAR));

  EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, nullptr, nullptr)), 0u);
  WinSendMsg(frame, WM_SETICON, MPFROMLONG(0x1234), nullptr);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, nullptr, nullptr)), 0x1234u);

  // WM_FORMATFRAME fills one SWP per frame control and tells the client area.
  SWP swps[3];
  RECTL area;
  EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_FORMATFRAME, swps, &area)), 3u);
  EXPECT_EQ(area.xLeft, Sys(SV_CXDLGFRAME));
  // In the frame's own coordinates: its height of 100 less the upper border and the title bar.
  EXPECT_EQ(area.yTop, 100 - Sys(SV_CXDLGFRAME) - Sys(SV_CYTITLEBAR));

  MessageLog log(hab_, {WM_ADJUSTWINDOWPOS, WM_ADJUSTFRAMEPOS});
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MOVE);
  EXPECT_THAT(log.Take(), ElementsAre("frame WM_ADJUSTWINDOWPOS", "frame WM_ADJUSTFRAMEPOS"));
}

TEST_F(Frame, ItsMinMaxButtonsMinimiseMaximiseAndRestoreIt) {
  HWND client;
  HWND frame = StdWindow(FCF_TITLEBAR | FCF_MINMAX | FCF_SIZEBORDER, &client);
  WinSetWindowPos(frame, HWND_TOP, 30, 40, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
  const HWND minmax = WinWindowFromID(frame, FID_MINMAX);
  // Points 3 pixels inside each half of the control: the left half minimises, the right half
  // maximises or restores.
  const LONG left = 3, right = Sys(SV_CXMINMAXBUTTON) + 3;
  // Pressed at one point of the buttons, released at another (in the buttons' coordinates).
  auto click = [&](LONG downX, LONG upX) {
    POINTL points[2] = {{downX, 5}, {upX, 5}};
    // Both points are mapped before the press, so the release goes to a place fixed in advance.
    // The result is the frame's position, size and state in one string.
    WinMapWindowPoints(minmax, HWND_DESKTOP, points, 2);
    PmInputMouse(WM_BUTTON1DOWN, points[0].x, points[0].y);
    Drain();
    PmInputMouse(WM_BUTTON1UP, points[1].x, points[1].y);
    Drain();
    const SWP swp = PosOf(frame);
    return std::to_string(swp.x) + "," + std::to_string(swp.y) + " " + Size(swp.cx, swp.cy) +
           (swp.fl & SWP_MINIMIZE ? " minimized" : "") + (swp.fl & SWP_MAXIMIZE ? " maximized" : "");
  };
  const std::string screen = Size(Sys(SV_CXSCREEN), Sys(SV_CYSCREEN));
  EXPECT_EQ(click(right, right), "0,0 " + screen + " maximized");
  // A maximised frame goes back to the place and size it had before.
  EXPECT_EQ(click(right, right), "30,40 300x200");
  EXPECT_EQ(click(left, left), "30,40 300x200 minimized");
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
  EXPECT_EQ(click(right, right), "0,0 " + screen + " maximized");
  // Minimised from the maximised state, the frame still reports the full screen size.
  EXPECT_EQ(click(left, left), "0,0 " + screen + " minimized");
  // Brings back the original 30,40 300x200, which the next two checks rely on.
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
  // Released on the other button or beyond them: nothing.
  EXPECT_EQ(click(left, right), "30,40 300x200");
  // Two button widths to the right of the second button, so outside the control altogether.
  EXPECT_EQ(click(right, right + 2 * Sys(SV_CXMINMAXBUTTON)), "30,40 300x200");
  // Even when the release does nothing, the mouse capture taken for the press must be given up.
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(Frame, ActivationHighlightsTheTitleBar) {
  HWND clientA, clientB;
  HWND a = StdWindow(FCF_TITLEBAR, &clientA), b = StdWindow(FCF_TITLEBAR, &clientB);
  auto hilite = [](HWND frame) {
    return LONGFROMMR(WinSendMsg(WinWindowFromID(frame, FID_TITLEBAR), TBM_QUERYHILITE, nullptr, nullptr));
  };
  // Focus on a client activates the frame around it, and the highlight of the title bar follows
  // that activation.
  WinSetFocus(HWND_DESKTOP, clientA);
  EXPECT_EQ(hilite(a), 1u);
  EXPECT_EQ(hilite(b), 0u);
  WinSetFocus(HWND_DESKTOP, clientB);
  EXPECT_EQ(hilite(a), 0u);
  EXPECT_EQ(hilite(b), 1u);
}

}  // namespace
