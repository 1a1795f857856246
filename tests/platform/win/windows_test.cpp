/*
 * Checks the window functions themselves: creation and destruction order, the window tree,
 * positions, painting, window data and subclassing. The fixture's windows log the messages they
 * receive, and the tests compare that log, often filtered to a few message types, with an expected
 * sequence. The log is cleared just before the step under test, so that messages from creating the
 * windows do not count.
 */
#include <cstring>

#include "message_log.h"

namespace {

using Windows = PmFixture;

TEST_F(Windows, CreationAndDestructionSequence) {
  HWND parent = Create(HWND_DESKTOP, 1);
  // Created with no width and height, so the expected sequence has no WM_SIZE for it; child2, with
  // the default size, gets one.
  HWND child1 = Create(parent, 10, WS_VISIBLE, 0, 0, 0, 0);
  HWND child2 = Create(parent, 11);
  HWND grandchild = Create(child2, 20, WS_VISIBLE, 0, 0, 0, 0);
  ExpectSequence(Filtered({WM_CREATE, WM_SIZE, WM_DESTROY}), {{parent, WM_CREATE},
                                                                {parent, WM_SIZE},
                                                                {child1, WM_CREATE},
                                                                {child2, WM_CREATE},
                                                                {child2, WM_SIZE},
                                                                {grandchild, WM_CREATE}});
  MessageLog().clear();
  ASSERT_TRUE(WinDestroyWindow(parent));
  // The window hears of its destruction first, while its children still
  // exist; then its children, topmost first, each before its own children.
  ExpectSequence(Filtered({WM_DESTROY}),
                 {{parent, WM_DESTROY}, {child2, WM_DESTROY}, {grandchild, WM_DESTROY}, {child1, WM_DESTROY}});
  // Destroying the parent takes the whole tree with it, so all four handles must be invalid.
  for (HWND hwnd : {parent, child1, child2, grandchild}) EXPECT_FALSE(WinIsWindow(hab_, hwnd));
  EXPECT_EQ(WinDestroyWindow(parent), FALSE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_HWND);
}

TEST_F(Windows, TreeQueriesAndZOrder) {
  HWND parent = Create(HWND_DESKTOP, 1, WS_VISIBLE, 0, 0, 300, 300);
  HWND a = Create(parent, 10, WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Create(parent, 11, WS_VISIBLE, 50, 50, 100, 100);  // created last: on top
  EXPECT_EQ(WinQueryWindow(parent, QW_TOP), b);
  EXPECT_EQ(WinQueryWindow(b, QW_NEXT), a);
  EXPECT_EQ(WinQueryWindow(a, QW_PREV), b);
  EXPECT_EQ(WinQueryWindow(a, QW_PARENT), parent);
  EXPECT_EQ(WinWindowFromID(parent, 10), a);
  EXPECT_EQ(WinWindowFromID(parent, 99), NULLHANDLE);

  // Lies in both children: a covers 0 to 99 and b 50 to 149 in each direction. The answer
  // therefore depends on z-order and visibility alone.
  POINTL overlap{60, 60};
  EXPECT_EQ(WinWindowFromPoint(parent, &overlap, TRUE), b);
  // Only SWP_ZORDER is given, so the zeros for position and size are ignored and a keeps its
  // rectangle.
  ASSERT_TRUE(WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER));
  EXPECT_EQ(WinWindowFromPoint(parent, &overlap, TRUE), a);
  ASSERT_TRUE(WinShowWindow(a, FALSE));
  EXPECT_EQ(WinWindowFromPoint(parent, &overlap, TRUE), b) << "hidden windows are not hit";
  // The parent is 300 wide, so the point misses the parent too and not even its own handle comes
  // back.
  POINTL outside{400, 10};
  EXPECT_EQ(WinWindowFromPoint(parent, &outside, TRUE), NULLHANDLE);

  POINTL p{5, 5};
  ASSERT_TRUE(WinMapWindowPoints(b, HWND_DESKTOP, &p, 1));
  // The window b sits at 50 in its parent and the parent at 0 on the desktop: 5 + 50 + 0 = 55.
  EXPECT_EQ(p.x, 55);
  EXPECT_EQ(p.y, 55);
  WinDestroyWindow(parent);
}

TEST_F(Windows, PositionChangesSendTheirMessages) {
  HWND hwnd = Create(HWND_DESKTOP, 1, WS_VISIBLE, 10, 10, 100, 50);
  MessageLog().clear();
  ASSERT_TRUE(WinSetWindowPos(hwnd, NULLHANDLE, 20, 30, 200, 80, SWP_MOVE | SWP_SIZE));
  ExpectSequence(Filtered({WM_ADJUSTWINDOWPOS, WM_WINDOWPOSCHANGED, WM_SIZE, WM_SHOW}),
                 {{hwnd, WM_ADJUSTWINDOWPOS}, {hwnd, WM_WINDOWPOSCHANGED}, {hwnd, WM_SIZE}});
  auto size = Filtered({WM_SIZE});
  // Fatal, because the entry is indexed below.
  ASSERT_EQ(size.size(), 1u);
  // WM_SIZE carries the old size in mp1 and the new one in mp2, width in the low word and height
  // in the high word.
  EXPECT_EQ(SHORT1FROMMP(size[0].mp1), 100);
  EXPECT_EQ(SHORT1FROMMP(size[0].mp2), 200);
  EXPECT_EQ(SHORT2FROMMP(size[0].mp2), 80);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(hwnd, &swp));
  EXPECT_EQ(swp.x, 20);
  EXPECT_EQ(swp.cy, 80);

  MessageLog().clear();
  ASSERT_TRUE(WinShowWindow(hwnd, FALSE));
  // Hiding does not change the size, so WM_SIZE is filtered for as well and must be absent.
  ExpectSequence(Filtered({WM_SHOW, WM_SIZE}), {{hwnd, WM_SHOW, FALSE}});
  EXPECT_FALSE(WinIsWindowVisible(hwnd));
  WinDestroyWindow(hwnd);
}

// Updating enabled again, a window is drawn again: what changed meanwhile
// was not drawn.
TEST_F(Windows, EnablingUpdateAgainRepaints) {
  HWND hwnd = Create(HWND_DESKTOP, 1, WS_VISIBLE, 10, 10, 100, 50);
  auto drain = [this] {
    QMSG qmsg;
    while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &qmsg);
  };
  // Handles the paint that creating the window caused; otherwise it would be mistaken for one from
  // the steps below.
  drain();
  MessageLog().clear();
  EXPECT_TRUE(WinEnableWindowUpdate(hwnd, FALSE));
  drain();
  EXPECT_TRUE(Filtered({WM_PAINT}).empty());
  EXPECT_TRUE(WinEnableWindowUpdate(hwnd, TRUE));
  drain();
  // Nothing was changed or invalidated by the test in between, so enabling the update is enough to
  // cause the repaint, and it comes once.
  ExpectSequence(Filtered({WM_PAINT}), {{hwnd, WM_PAINT}});
  WinDestroyWindow(hwnd);
}

TEST_F(Windows, WordsTextsAndState) {
  HWND hwnd = Create(HWND_DESKTOP, 7);
  int data = 0;
  EXPECT_TRUE(WinSetWindowPtr(hwnd, QWL_USER, &data));
  EXPECT_TRUE(WinSetWindowULong(hwnd, 4, 0xCAFE));
  // Read after the value at offset 4 was written, so this also shows that the two do not overlap.
  EXPECT_EQ(WinQueryWindowPtr(hwnd, QWL_USER), &data);
  EXPECT_EQ(WinQueryWindowULong(hwnd, 4), 0xCAFEu);
  // The value at offset 4 takes bytes 4 to 7 and is accepted, while offset 8 is already past the
  // end.
  EXPECT_FALSE(WinSetWindowULong(hwnd, 8, 1)) << "beyond the class's window words";
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_PARAMETER_OUT_OF_RANGE);
  EXPECT_EQ(WinQueryWindowUShort(hwnd, QWS_ID), 7);

  ASSERT_TRUE(WinSetWindowText(hwnd, "Hello, world"));
  char text[6];
  // Six bytes hold 5 characters and the NUL. The query below still reports the full length of 12,
  // so the cut affects the copy only.
  EXPECT_EQ(WinQueryWindowText(hwnd, sizeof text, text), 5);
  EXPECT_STREQ(text, "Hello");
  EXPECT_EQ(WinQueryWindowTextLength(hwnd), 12);

  char cls[3];
  EXPECT_EQ(WinQueryClassName(hwnd, sizeof cls, cls), 2);
  EXPECT_STREQ(cls, "Lo");

  MessageLog().clear();
  EXPECT_TRUE(WinEnableWindow(hwnd, FALSE));
  // Disabling twice succeeds both times, but only the real change of state sends WM_ENABLE, hence
  // the single entry expected below.
  EXPECT_TRUE(WinEnableWindow(hwnd, FALSE));
  EXPECT_FALSE(WinIsWindowEnabled(hwnd));
  ExpectSequence(Filtered({WM_ENABLE}), {{hwnd, WM_ENABLE}}) ;
  WinDestroyWindow(hwnd);
}

// WinSubclassWindow hands back the previous procedure, which the subclass
// calls for what it does not handle.
PFNWP g_previous = nullptr;
// Answers WM_USER itself and hands everything else on. g_previous must be set before the window
// receives a message, or the call goes through a null pointer.
MRESULT EXPENTRY CountingSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) return MRFROMLONG(42);
  return g_previous(hwnd, msg, mp1, mp2);
}

TEST_F(Windows, SubclassingChainsToThePreviousProcedure) {
  HWND hwnd = Create(HWND_DESKTOP, 1);
  g_previous = WinSubclassWindow(hwnd, CountingSubclass);
  EXPECT_EQ(g_previous, LoggedWndProc);
  MessageLog().clear();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(hwnd, WM_USER, nullptr, nullptr)), 42u);
  WinSendMsg(hwnd, WM_USER + 1, nullptr, nullptr);
  // WM_USER is missing from the log because the subclass answered it with 42 and did not pass it
  // on; only WM_USER + 1 reached LoggedWndProc.
  ExpectSequence(MessageLog(), {{hwnd, WM_USER + 1}});
  WinDestroyWindow(hwnd);
}

}  // namespace
