// Button gestures by the motion-start system values, for windows of every
// kind: a plain client and the system's controls.
#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "os2.h"

namespace {

std::vector<std::string> g_seen;
PFNWP g_previous = nullptr;

MRESULT EXPENTRY Watching(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const std::string at =
      std::to_string(SHORT(SHORT1FROMMP(mp1))) + " " + std::to_string(SHORT(SHORT2FROMMP(mp1)));
  switch (msg) {
    case WM_BEGINDRAG: g_seen.push_back("begindrag " + at); break;
    case WM_ENDDRAG: g_seen.push_back("enddrag " + at); break;
    case WM_CONTEXTMENU: g_seen.push_back("contextmenu " + at); break;
    case WM_BEGINSELECT: g_seen.push_back("beginselect " + at); break;
    case WM_ENDSELECT: g_seen.push_back("endselect " + at); break;
  }
  return g_previous(hwnd, msg, mp1, mp2);
}

TEST(Gestures, MotionStartDecidesForEveryWindow) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXMOTIONSTART);
  ASSERT_GT(cx, WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK));  // its own value, not the double click's
  ASSERT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYMOTIONSTART), cx);
  HWND top = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE | SS_BKGNDRECT, 100, 100, 300, 200,
                             NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  const struct {
    PCSZ cls;
    ULONG style;
  } kinds[] = {{WC_STATIC, SS_TEXT}, {WC_BUTTON, BS_PUSHBUTTON}, {WC_LISTBOX, 0}, {WC_SCROLLBAR, SBS_VERT}};
  const struct {
    ULONG down, up;
    LONG dx, dy;
    std::vector<std::string> seen;
  } moves[] = {
      {WM_BUTTON2DOWN, WM_BUTTON2UP, cx, 0, {"contextmenu 26 10"}},
      {WM_BUTTON2DOWN, WM_BUTTON2UP, 0, cx + 1, {"begindrag 20 10", "enddrag 20 17"}},
      {WM_BUTTON2DOWN, WM_BUTTON2UP, cx + 1, 0, {"begindrag 20 10", "enddrag 27 10"}},
      {WM_BUTTON1DOWN, WM_BUTTON1UP, cx, cx, {}},
      {WM_BUTTON1DOWN, WM_BUTTON1UP, cx + 1, 0, {"beginselect 20 10", "endselect 27 10"}},
  };
  for (const auto& kind : kinds) {
    HWND hwnd = WinCreateWindow(top, kind.cls, "", WS_VISIBLE | kind.style, 10, 10, 100, 100, top, HWND_TOP, 2,
                                nullptr, nullptr);
    g_previous = WinSubclassWindow(hwnd, Watching);
    for (const auto& m : moves) {
      QMSG qmsg;
      PmInputMouse(m.down, 130, 120);
      PmInputMouse(WM_MOUSEMOVE, 130 + m.dx, 120 + m.dy);
      PmInputMouse(m.up, 130 + m.dx, 120 + m.dy);
      while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
      EXPECT_EQ(std::exchange(g_seen, {}), m.seen) << kind.cls << " " << m.down << " " << m.dx << "," << m.dy;
    }
    WinDestroyWindow(hwnd);
  }
  WinDestroyWindow(top);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

// A window that captures the pointer when a drag begins gets its end, in
// its own coordinates, wherever the drag began and ended.
MRESULT EXPENTRY Capturing(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_BEGINDRAG) WinSetCapture(HWND_DESKTOP, hwnd);
  if (msg == WM_ENDDRAG) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  return Watching(hwnd, msg, mp1, mp2);
}

TEST(Gestures, TheEndOfADragGoesToTheWindowWithTheCapture) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  HWND top = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE | SS_BKGNDRECT, 100, 100, 300, 200,
                             NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  HWND hwnd = WinCreateWindow(top, WC_LISTBOX, "", WS_VISIBLE, 10, 10, 100, 100, top, HWND_TOP, 2, nullptr, nullptr);
  g_previous = WinSubclassWindow(hwnd, Capturing);
  auto drain = [hab] {
    QMSG qmsg;
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
  };
  PmInputMouse(WM_BUTTON2DOWN, 130, 120);
  PmInputMouse(WM_MOUSEMOVE, 140, 120);
  drain();
  PmInputMouse(WM_MOUSEMOVE, 300, 250);
  PmInputMouse(WM_BUTTON2UP, 300, 250);  // over the top window, outside the list box
  drain();
  EXPECT_EQ(std::exchange(g_seen, {}), (std::vector<std::string>{"begindrag 20 10", "enddrag 190 140"}));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  WinDestroyWindow(top);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

// Presses of button 1 on two windows side by side, and what each window got.
MRESULT EXPENTRY Pressed(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const std::string name = std::to_string(WinQueryWindowUShort(hwnd, QWS_ID));
  if (msg == WM_BUTTON1DOWN) g_seen.push_back(name + " down");
  if (msg == WM_BUTTON1DBLCLK) g_seen.push_back(name + " dblclk");
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A second press soon and near is a double click only on the window that got
// the first: a press on the window beside it, or on the window left under
// the pointer when the first one went away (a menu closed by the click), is
// a press of its own.
TEST(Gestures, ADoubleClickIsTwoPressesOnOneWindow) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_TRUE(WinRegisterClass(hab, "GesturesPressed", Pressed, 0, 0));
  auto window = [](LONG x, USHORT id) {
    return WinCreateWindow(HWND_DESKTOP, "GesturesPressed", "", WS_VISIBLE, x, 100, 50, 50, NULLHANDLE, HWND_TOP, id,
                           nullptr, nullptr);
  };
  const HWND left = window(100, 1), right = window(150, 2);
  auto press = [&](LONG x) {
    PmInputMouse(WM_BUTTON1DOWN, x, 120);
    PmInputMouse(WM_BUTTON1UP, x, 120);
    QMSG qmsg;
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    return std::exchange(g_seen, {});
  };
  EXPECT_THAT(press(149), testing::ElementsAre("1 down"));
  EXPECT_THAT(press(150), testing::ElementsAre("2 down"));   // beside it, as near as can be
  EXPECT_THAT(press(150), testing::ElementsAre("2 dblclk"));  // the same window again
  const HWND above = window(140, 3);
  EXPECT_THAT(press(160), testing::ElementsAre("3 down"));
  WinDestroyWindow(above);
  EXPECT_THAT(press(160), testing::ElementsAre("2 down"));
  WinDestroyWindow(left);
  WinDestroyWindow(right);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
