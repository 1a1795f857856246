// Dragging lines between list windows, through the platform's input path as
// a user drags with button 2: plain list boxes and a multi-column list box
// under the subclass, an owner that grants what each case needs and records
// what it is told, the pointers shown on the way (the program's own, from
// module 0) and the beeps recorded.
#include "settings/draglist.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drag_gesture.h"
#include "mclb.h"
#include "os2.h"
#include "test_env.h"
#include "x_server.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr USHORT kListA = 1, kListB = 2, kMclb = 3;
constexpr LONG kOwnerX = 50, kOwnerY = 50;
constexpr ULONG kArrow = kArrowPointer;

// What the owner grants: by target and source list, the answer to
// DLN_QUERYDROP; none is 0.
std::map<std::pair<USHORT, USHORT>, ULONG> g_grants;
std::vector<std::string> g_notes;  // the other notifications, in their order

std::string IdOf(HWND hwnd) { return std::to_string(WinQueryWindowUShort(hwnd, QWS_ID)); }

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_CONTROL) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  const std::map<USHORT, std::string> names = {{DLN_COPIED, "copied"},     {DLN_MOVEDIN, "movedin"},
                                               {DLN_MOVEDWITHIN, "movedwithin"}, {DLN_MOVEDOUT, "movedout"},
                                               {DLN_REMOVED, "removed"}};
  switch (code) {
    case DLN_QUERYDROP: {
      auto it = g_grants.find({id, WinQueryWindowUShort(HWNDFROMMP(mp2), QWS_ID)});
      return MRFROMLONG(it == g_grants.end() ? 0 : it->second);
    }
    case DLN_CONTEXTMENU:
      g_notes.push_back("contextmenu " + std::to_string(id) + " " + std::to_string(SHORT(SHORT1FROMMP(mp2))) +
                        (SHORT2FROMMP(mp2) ? " keys" : ""));
      return MRFROMLONG(TRUE);
    default:
      if (names.contains(code))
        g_notes.push_back(names.at(code) + " " + std::to_string(id) + " " + IdOf(HWNDFROMMP(mp2)));
      return nullptr;
  }
}

ULONG Grant(USHORT usOperation, USHORT usPosition) { return LONGFROMMR(MRFROM2SHORT(1, usOperation | usPosition)); }

class DragList : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinRegisterClass(hab_, "DragOwner", OwnerProc, 0, 0);
    owner_ = WinCreateWindow(HWND_DESKTOP, "DragOwner", "", WS_VISIBLE, kOwnerX, kOwnerY, 760, 480, NULLHANDLE,
                             HWND_TOP, 0, nullptr, nullptr);
    a_ = WinCreateWindow(owner_, WC_LISTBOX, "", WS_VISIBLE, 20, 80, 200, 300, owner_, HWND_TOP, kListA, nullptr,
                         nullptr);
    b_ = WinCreateWindow(owner_, WC_LISTBOX, "", WS_VISIBLE, 260, 80, 200, 300, owner_, HWND_TOP, kListB, nullptr,
                         nullptr);
    MCLBCDATA cdata{};
    cdata.cb = sizeof cdata;
    CHAR szTitles[] = "one\x7Ftwo\x7F";
    cdata.pszTitles = szTitles;
    LONG alWidths[] = {1, 1};
    cdata.plWidths = alWidths;
    cdata.usColumns = 2;
    cdata.chSeparator = '\x7F';
    m_ = MclbCreate(owner_, owner_, WS_VISIBLE | MCLS_NOSEPARATORS, 500, 80, 240, 300, HWND_TOP, kMclb, &cdata);
    ASSERT_TRUE(a_ && b_ && m_);
    for (HWND hwnd : {a_, b_, m_}) ASSERT_TRUE(SubclassDragList(hwnd, NULLHANDLE));
    HPS hps = WinGetPS(a_);
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(hps, 1, const_cast<PCH>(" "), TXTBOX_COUNT, box);
    WinReleasePS(hps);
    h_ = box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y;
    ASSERT_GT(h_, 4);
    g_grants.clear();
    g_notes.clear();
    ResetBeeps();
  }
  void TearDown() override {
    WinDestroyWindow(owner_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  void Fill(HWND hwnd, const std::vector<std::string>& lines) {
    WinSendMsg(hwnd, LM_DELETEALL, nullptr, nullptr);
    for (const std::string& line : lines) {
      const SHORT i =
          SHORT1FROMMR(WinSendMsg(hwnd, LM_INSERTITEM, MPFROMSHORT(LIT_END), const_cast<char*>(line.c_str())));
      WinSendMsg(hwnd, LM_SETITEMHANDLE, MPFROMSHORT(i), MPFROMLONG(0x100 + i));  // handles travel with lines
    }
  }
  // The lines, columns joined by '|', the selected one marked with '*'.
  std::vector<std::string> Lines(HWND hwnd) {
    std::vector<std::string> lines;
    const SHORT count = SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYITEMCOUNT, nullptr, nullptr));
    const SHORT selected = SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
    for (SHORT i = 0; i < count; ++i) {
      CHAR sz[64] = "";
      WinSendMsg(hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof sz), sz);
      std::string line = sz;
      std::replace(line.begin(), line.end(), '\x7F', '|');
      lines.push_back(line + (i == selected ? "*" : ""));
    }
    return lines;
  }
  SHORT Top(HWND hwnd) { return SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYTOPINDEX, nullptr, nullptr)); }
  ULONG Handle(HWND hwnd, SHORT i) {
    return LONGFROMMR(WinSendMsg(hwnd, LM_QUERYITEMHANDLE, MPFROMSHORT(i), nullptr));
  }
  // A desktop point on line i of a list (its first column for the
  // multi-column one), frac of a line down from the line's top.
  POINTL At(HWND hwnd, LONG i, double frac, LONG x = 20) {
    const HWND box = hwnd == m_ ? WinWindowFromID(m_, 1) : hwnd;
    RECTL rcl;
    WinQueryWindowRect(box, &rcl);
    const LONG top = std::max<SHORT>(0, Top(box));  // an empty list has none
    POINTL ptl{x, rcl.yTop - 2 - (i - top) * h_ - static_cast<LONG>(frac * h_)};
    WinMapWindowPoints(box, HWND_DESKTOP, &ptl, 1);
    return ptl;
  }
  void Drain() { DrainMessages(hab_); }
  ULONG Pointer() { return ShownPointer(); }
  std::vector<ULONG> Drag(POINTL from, const std::vector<POINTL>& way, bool release = true) {
    return DragWithButton2(hab_, from, way, release);
  }
  void Click2(POINTL at) {
    PmInputMouse(WM_BUTTON2DOWN, at.x, at.y);
    PmInputMouse(WM_BUTTON2UP, at.x, at.y);
    Drain();
  }
  // The beeps recorded since the last reset, as "frequency duration".
  std::vector<std::string> Beeps() {
    std::ifstream in(TestRecordPath());
    std::vector<std::string> beeps;
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("DosBeep ")) beeps.push_back(line.substr(8));
    return std::vector<std::string>(beeps.begin() + std::min(beeps.size(), beepsBefore_), beeps.end());
  }
  void ResetBeeps() {
    beepsBefore_ = 0;
    beepsBefore_ = Beeps().size();
  }
  // Every line carries the handle it was filled with: 0x100 plus the digit
  // its text ends with.
  void ExpectHandlesFollowTheLines(HWND hwnd, const char* what) {
    const SHORT count = SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYITEMCOUNT, nullptr, nullptr));
    for (SHORT i = 0; i < count; ++i) {
      CHAR sz[64] = "";
      WinSendMsg(hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof sz), sz);
      EXPECT_EQ(Handle(hwnd, i), 0x100u + (sz[std::strlen(sz) - 1] - '0')) << what << ": " << sz;
    }
  }
  // Whether the drag's timer runs; one that runs goes on ticking every
  // ulTickMs: the system's scroll rate, or a quicker pace where a test
  // counts what each tick does, not when it comes.
  bool TimerRuns(HWND hwnd, ULONG ulTickMs = WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE)) {
    if (!WinStopTimer(hab_, hwnd, DRAG_TIMER_ID)) return false;
    WinStartTimer(hab_, hwnd, DRAG_TIMER_ID, ulTickMs);
    return true;
  }
  // The top index of the target after each tick of the drag's timer, for
  // as long as it changes and two ticks more. What a tick posted is handled
  // before the next tick is taken, however quick the pace.
  std::vector<SHORT> TopsWhileTicking(HWND hwnd, HWND hwndTarget) {
    std::vector<SHORT> tops;
    int still = 0;
    QMSG qmsg;
    for (int ticks = 0; still < 2 && ticks < 400 && WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0);) {
      WinDispatchMsg(hab_, &qmsg);
      if (qmsg.msg != WM_TIMER || qmsg.hwnd != hwnd || SHORT1FROMMP(qmsg.mp1) != DRAG_TIMER_ID) continue;
      ++ticks;
      while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, WM_TIMER + 1, WM_TIMER - 1, PM_REMOVE)) WinDispatchMsg(hab_, &qmsg);
      const SHORT top = Top(hwndTarget);
      still = !tops.empty() && tops.back() == top ? still + 1 : 0;
      tops.push_back(top);
    }
    return tops;
  }
  // A point of the owner window, in desktop coordinates.
  POINTL InOwner(LONG x, LONG y) { return POINTL{kOwnerX + x, kOwnerY + y}; }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND owner_ = NULLHANDLE, a_ = NULLHANDLE, b_ = NULLHANDLE, m_ = NULLHANDLE;
  LONG h_ = 0;
  size_t beepsBefore_ = 0;
};

// Where a line lands, by the owner's grant and the drop position; the item
// handle goes with it; what each owner is told; the arrow after every drop.
TEST_F(DragList, DropsPutTheLineWhereTheOwnerSays) {
  const ULONG move = Grant(DROP_MOVE, DROPPOS_POINTER);
  const std::vector<std::string> three = {"a0", "a1", "a2"}, seven = {"a0", "a1", "a2", "a3", "a4", "a5", "a6"};
  struct Case {
    const char* what;
    std::map<std::pair<USHORT, USHORT>, ULONG> grants;
    std::vector<std::string> fillA;
    SHORT from;    // the line of A dragged
    bool intoA;    // dropped within A, else into B
    LONG line;     // the line dropped on
    double frac;   // where on it, from its top
    std::vector<std::string> a, b, notes, beeps;
  };
  const Case cases[] = {
      {"lower half of a line: behind it", {{{kListB, kListA}, move}}, three, 1, false, 1, 0.75,
       {"a0", "a2"}, {"b0", "b1", "a1*", "b2"}, {"movedout 1 2", "movedin 2 1"}, {}},
      {"upper half of a line: before it", {{{kListB, kListA}, move}}, three, 1, false, 1, 0.25,
       {"a0", "a2"}, {"b0", "a1*", "b1", "b2"}, {"movedout 1 2", "movedin 2 1"}, {}},
      {"below the last line: appended", {{{kListB, kListA}, move}}, three, 0, false, 6, 0.5,
       {"a1", "a2"}, {"b0", "b1", "b2", "a0*"}, {"movedout 1 2", "movedin 2 1"}, {}},
      {"third between fifth and sixth: fifth", {{{kListA, kListA}, move}}, seven, 2, true, 4, 0.75,
       {"a0", "a1", "a3", "a4", "a2*", "a5", "a6"}, {"b0", "b1", "b2"}, {"movedwithin 1 1"}, {}},
      {"sixth before the second", {{{kListA, kListA}, move}}, seven, 5, true, 1, 0.25,
       {"a0", "a5*", "a1", "a2", "a3", "a4", "a6"}, {"b0", "b1", "b2"}, {"movedwithin 1 1"}, {}},
      {"copied to the end", {{{kListB, kListA}, Grant(DROP_COPY, DROPPOS_END)}}, three, 2, false, 0, 0.25,
       {"a0", "a1", "a2*"}, {"b0", "b1", "b2", "a2*"}, {"copied 2 1"}, {}},
      {"sorted", {{{kListB, kListA}, Grant(DROP_MOVE, DROPPOS_SORTASC)}}, three, 2, false, 2, 0.25,
       {"a0", "a1"}, {"a2*", "b0", "b1", "b2"}, {"movedout 1 2", "movedin 2 1"}, {}},
      {"removed", {{{kListB, kListA}, Grant(DROP_REMOVE, DROPPOS_POINTER)}}, three, 0, false, 0, 0.25,
       {"a1", "a2"}, {"b0", "b1", "b2"}, {"removed 1 2"}, {}},
      {"an owner that refuses: nothing", {}, three, 1, false, 1, 0.75, {"a0", "a1*", "a2"}, {"b0", "b1", "b2"}, {}, {}},
      {"onto its own place: a beep", {{{kListA, kListA}, move}}, three, 1, true, 1, 0.25, {"a0", "a1*", "a2"},
       {"b0", "b1", "b2"}, {}, {"700 50"}},
      {"just behind itself: a beep", {{{kListA, kListA}, move}}, three, 1, true, 1, 0.75, {"a0", "a1*", "a2"},
       {"b0", "b1", "b2"}, {}, {"700 50"}},
      {"the last line below itself: a beep", {{{kListA, kListA}, move}}, three, 2, true, 5, 0.5,
       {"a0", "a1", "a2*"}, {"b0", "b1", "b2"}, {}, {"700 50"}},
  };
  for (const Case& c : cases) {
    Fill(a_, c.fillA);
    Fill(b_, {"b0", "b1", "b2"});
    g_grants = c.grants;
    g_notes.clear();
    ResetBeeps();
    Drag(At(a_, c.from, 0.5), {At(c.intoA ? a_ : b_, c.line, c.frac)});
    EXPECT_EQ(Lines(a_), c.a) << c.what;
    EXPECT_EQ(Lines(b_), c.b) << c.what;
    ExpectHandlesFollowTheLines(a_, c.what);
    ExpectHandlesFollowTheLines(b_, c.what);
    EXPECT_EQ(g_notes, c.notes) << c.what;
    EXPECT_EQ(Beeps(), c.beeps) << c.what;
    EXPECT_EQ(Pointer(), kArrow) << c.what;
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE) << c.what;
    EXPECT_FALSE(TimerRuns(a_)) << c.what;
  }
}

// From the second column of the multi-column list, whose columns pass the
// drag on: the pointer tells what a drop would do wherever it goes, and
// the drop lands where the pointer last said.
TEST_F(DragList, ThePointerTellsWhatADropWouldDo) {
  Fill(m_, {"m0\x7Fx", "m1\x7Fy"});
  Fill(a_, {"a0"});
  Fill(b_, {"b0", "b1"});
  g_grants = {{{kListB, kMclb}, Grant(DROP_MOVE, DROPPOS_END)},
              {{kMclb, kMclb}, Grant(DROP_COPY, DROPPOS_END)},
              {{kListA, kMclb}, Grant(DROP_REMOVE, DROPPOS_END)}};
  const LONG xColumn2 = 150;  // in the multi-column list
  POINTL from = At(m_, 1, 0.5, 0);
  from.x = kOwnerX + 500 + xColumn2;
  const LONG bTop = kOwnerY + 80 + 300, bBottom = kOwnerY + 80, bMiddle = kOwnerX + 260 + 100;
  const std::vector<ULONG> pointers = Drag(from, {At(m_, 0, 0.5),                 // its own list
                                                  At(a_, 0, 0.5),                 // a list that removes
                                                  InOwner(240, 200),              // between the lists
                                                  At(b_, 0, 0.5),                 // the other list
                                                  POINTL{bMiddle, bTop + 10},     // just above it
                                                  POINTL{bMiddle, bBottom - 10},  // just below it
                                                  POINTL{bMiddle, bTop + 30},     // further above
                                                  At(b_, 0, 0.25)});
  EXPECT_THAT(pointers, ElementsAre(9001, 9005, 9002, 9000, 9003, 9004, 9002, 9000));
  EXPECT_EQ(Lines(m_), (std::vector<std::string>{"m0|x"}));
  EXPECT_EQ(Lines(b_), (std::vector<std::string>{"b0", "b1", "m1|y*"}));
  EXPECT_THAT(g_notes, ElementsAre("movedout 3 2", "movedin 2 3"));
  EXPECT_EQ(Pointer(), kArrow);
}

// Resting in the band above the target scrolls it a line per tick up to
// its first line; below, down to its last.
TEST_F(DragList, TheTargetScrollsWhileThePointerRestsBesideIt) {
  std::vector<std::string> hundred;
  for (int i = 0; i < 100; ++i) hundred.push_back("b" + std::to_string(i % 10));
  Fill(b_, hundred);
  Fill(a_, {"a0"});
  WinSendMsg(b_, LM_SETTOPINDEX, MPFROMSHORT(99), nullptr);
  const SHORT lastTop = Top(b_);
  ASSERT_GT(lastTop, 50);
  WinSendMsg(b_, LM_SETTOPINDEX, MPFROMSHORT(20), nullptr);
  g_grants = {{{kListB, kListA}, Grant(DROP_MOVE, DROPPOS_POINTER)}};
  const LONG bTop = kOwnerY + 80 + 300, bBottom = kOwnerY + 80, bMiddle = kOwnerX + 260 + 100;
  // The ticks run from the start of the drag: where the recording begins,
  // some may have scrolled already.
  auto oneByOne = [](SHORT from, SHORT to) {
    std::vector<SHORT> tops;
    for (SHORT top = from; top != to; top += from < to ? 1 : -1) tops.push_back(from < to ? top + 1 : top - 1);
    tops.insert(tops.end(), {to, to});
    return tops;
  };
  EXPECT_THAT(Drag(At(a_, 0, 0.5), {At(b_, 21, 0.5), POINTL{bMiddle, bTop + 5}}, false), ElementsAre(9000, 9003));
  constexpr ULONG kQuickTickMs = 5;
  ASSERT_TRUE(TimerRuns(a_, kQuickTickMs));
  SHORT start = Top(b_);
  ASSERT_GT(start, 0);
  EXPECT_EQ(TopsWhileTicking(a_, b_), oneByOne(start, 0));
  PmInputMouse(WM_MOUSEMOVE, bMiddle, bBottom - 5);
  Drain();
  EXPECT_EQ(Pointer(), 9004u);
  start = Top(b_);
  ASSERT_LT(start, lastTop);
  EXPECT_EQ(TopsWhileTicking(a_, b_), oneByOne(start, lastTop));
  PmInputMouse(WM_BUTTON2UP, bMiddle, bBottom - 5);
  Drain();
  EXPECT_FALSE(TimerRuns(a_));
  EXPECT_THAT(g_notes, IsEmpty()) << "nothing dropped beside the list";
}

// Escape, or a second begin, ends the drag where it is: no capture, no
// timer, the arrow; the release then drops nothing.
TEST_F(DragList, ADragCancelledDropsNothing) {
  const LONG bTop = kOwnerY + 80 + 300, bMiddle = kOwnerX + 260 + 100;
  g_grants = {{{kListB, kListA}, Grant(DROP_MOVE, DROPPOS_POINTER)}};
  const struct {
    const char* what;
    std::function<void()> cancel;
  } ways[] = {
      {"Escape", [] { PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ESC); }},
      {"a second begin", [this] { WinPostMsg(a_, WM_BEGINDRAG, MPFROM2SHORT(20, 20), MPFROMSHORT(TRUE)); }},
  };
  for (const auto& way : ways) {
    Fill(a_, {"a0", "a1"});
    Fill(b_, {"b0"});
    g_notes.clear();
    EXPECT_THAT(Drag(At(a_, 1, 0.5), {At(b_, 0, 0.5), POINTL{bMiddle, bTop + 5}}, false), ElementsAre(9000, 9003))
        << way.what;
    EXPECT_TRUE(TimerRuns(a_)) << way.what;
    way.cancel();
    Drain();
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE) << way.what;
    EXPECT_FALSE(TimerRuns(a_)) << way.what;
    EXPECT_EQ(Pointer(), kArrow) << way.what;
    PmInputMouse(WM_MOUSEMOVE, At(b_, 0, 0.5).x, At(b_, 0, 0.5).y);
    PmInputMouse(WM_BUTTON2UP, At(b_, 0, 0.5).x, At(b_, 0, 0.5).y);
    Drain();
    EXPECT_EQ(Pointer(), kArrow) << way.what;
    EXPECT_EQ(Lines(a_), (std::vector<std::string>{"a0", "a1*"})) << way.what;
    EXPECT_EQ(Lines(b_), (std::vector<std::string>{"b0"})) << way.what;
    EXPECT_THAT(g_notes, IsEmpty()) << way.what;
  }
}

// A drag needs a line under the pointer, and a drop the dragged line still
// selected; a position above the lines (over the titles of the
// multi-column list, whose columns pass on what they get) names no line,
// however far the list is scrolled.
TEST_F(DragList, OnlyALineIsDraggedAndOnlyASelectedOneDropped) {
  Fill(a_, {"a0", "a1"});
  std::vector<std::string> many;
  for (int i = 0; i < 30; ++i) many.push_back("m" + std::to_string(i % 10) + "\x7Fz");
  Fill(m_, many);
  WinSendMsg(m_, LM_SETTOPINDEX, MPFROMSHORT(4), nullptr);
  WinSendMsg(m_, LM_SELECTITEM, MPFROMSHORT(6), MPFROMSHORT(TRUE));
  const HWND column = WinWindowFromID(m_, 1);
  SWP swp;
  WinQueryWindowPos(column, &swp);
  g_grants = {{{kListB, kListA}, Grant(DROP_MOVE, DROPPOS_POINTER)}};
  // Over the titles, just above the column and a line and more above it.
  for (LONG above : {LONG{2}, h_ + 3}) {
    const MPARAM at = MPFROM2SHORT(10, swp.cy + above);
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(m_, WM_BEGINDRAG, at, MPFROMSHORT(TRUE)))) << above;
    WinSendMsg(m_, WM_CONTEXTMENU, at, MPFROMSHORT(FALSE));
  }
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m_, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)), 6);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  // Below the last line, and in an empty list.
  Drag(At(a_, 3, 0.5), {At(b_, 0, 0.5)});
  Drag(At(b_, 0, 0.5), {At(a_, 0, 0.5)});
  Click2(At(a_, 3, 0.5));
  Click2(At(b_, 0, 0.5));
  Click2(At(a_, 1, 0.5));
  Click2(At(m_, 5, 0.5, 150));
  EXPECT_THAT(g_notes, ElementsAre("contextmenu 3 -1", "contextmenu 3 -1", "contextmenu 1 -1", "contextmenu 2 -1",
                                   "contextmenu 1 1", "contextmenu 3 5"));
  EXPECT_THAT(Beeps(), ElementsAre("440 50", "440 50", "440 50", "440 50"));
  EXPECT_EQ(Lines(a_), (std::vector<std::string>{"a0", "a1"}));
  // The dragged line deselected before the drop.
  g_notes.clear();
  Drag(At(a_, 0, 0.5), {At(b_, 0, 0.5)}, false);
  WinSendMsg(a_, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
  PmInputMouse(WM_BUTTON2UP, At(b_, 0, 0.5).x, At(b_, 0, 0.5).y);
  Drain();
  EXPECT_EQ(Lines(a_), (std::vector<std::string>{"a0", "a1"}));
  EXPECT_THAT(Lines(b_), IsEmpty());
  EXPECT_THAT(g_notes, IsEmpty());
  EXPECT_EQ(Pointer(), kArrow);
}

// A target with no room left refuses the line: it stays in its list,
// selected, and neither owner hears of a move.
TEST_F(DragList, ALineTheTargetHasNoRoomForStaysWhereItWas) {
  Fill(a_, {"a0", "a1"});
  std::vector<PSZ> full(32767, const_cast<PSZ>("b"));  // as many lines as a list box holds
  LBOXINFO info{LIT_END, static_cast<ULONG>(full.size()), 0, 0};
  WinSendMsg(b_, LM_INSERTMULTITEMS, MPFROMP(&info), MPFROMP(full.data()));
  auto count = [](HWND hwnd) -> size_t { return SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYITEMCOUNT, nullptr, nullptr)); };
  ASSERT_EQ(count(b_), full.size());
  g_grants = {{{kListB, kListA}, Grant(DROP_MOVE, DROPPOS_POINTER)}};
  Drag(At(a_, 1, 0.5), {At(b_, 0, 0.5)});
  EXPECT_EQ(Lines(a_), (std::vector<std::string>{"a0", "a1*"}));
  ExpectHandlesFollowTheLines(a_, "the source");
  EXPECT_EQ(count(b_), full.size());
  EXPECT_THAT(g_notes, IsEmpty());
  EXPECT_EQ(Pointer(), kArrow);
}

// On an X server, with its own input: a line pressed with button 3 (PM's
// button 2) in the Defined list of the Actions page and released over the
// Active list activates its profile.
TEST(DragListOnX, ALineDraggedToTheActiveListIsActivated) {
  XServer x;
  SKIP_WITHOUT_X_SERVER(x);
  ChildProcess page({BinPath("draglist_page_child"), Os2Path(BinPath("MLTRXENG.DLL"))}, x.Env());
  std::map<std::string, std::pair<std::string, std::string>> lines;
  for (int i = 0; i < 2; ++i) {
    const std::optional<std::string> line = page.ReadLine();
    ASSERT_TRUE(line);
    char name[16] = "";
    long px = 0, py = 0;
    ASSERT_EQ(std::sscanf(line->c_str(), "%15s %ld %ld", name, &px, &py), 3) << *line;
    lines[name] = {std::to_string(px), std::to_string(py)};
  }
  // The page's window is mapped before the pointer goes there.
  ASSERT_TRUE(x.Run({"xdotool", "search", "--sync", "--onlyvisible", "--classname", "draglist_page_child"}));
  const auto& [fx, fy] = lines["defined"];
  const auto& [tx, ty] = lines["active"];
  ASSERT_TRUE(x.Run({"xdotool", "mousemove", fx, fy, "mousedown", "3"}));
  ASSERT_TRUE(x.Run({"xdotool", "mousemove", std::to_string(std::stol(fx) + 20), fy}));
  ASSERT_TRUE(x.Run({"xdotool", "mousemove", tx, ty}));
  ASSERT_TRUE(x.Run({"xdotool", "mouseup", "3"}));
  EXPECT_TRUE(page.WaitForLine("activated", std::chrono::seconds(40)));
  EXPECT_EQ(page.Wait(), 0);
}

// Shift+F10 on a list asks for the menu of its selected line, from the
// keyboard (the menu then opens centred on the list); with no line selected
// it names none. The multi-column list's columns pass the keys' request on.
TEST_F(DragList, ShiftF10AsksForTheSelectedLinesMenuFromTheKeyboard) {
  Fill(a_, {"a0", "a1", "a2"});
  Fill(m_, {"m0\x7Fz", "m1\x7Fz"});
  auto shiftF10 = [this](HWND hwnd) {
    WinSetFocus(HWND_DESKTOP, hwnd);
    PmInputKey(KC_VIRTUALKEY | KC_SHIFT, 0, 0, VK_SHIFT);
    PmInputKey(KC_VIRTUALKEY | KC_SHIFT, 0, 0, VK_F10);
    PmInputKey(KC_VIRTUALKEY | KC_SHIFT | KC_KEYUP, 0, 0, VK_F10);
    PmInputKey(KC_VIRTUALKEY | KC_KEYUP, 0, 0, VK_SHIFT);
    Drain();
  };
  WinSendMsg(a_, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
  shiftF10(a_);
  WinSendMsg(a_, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
  shiftF10(a_);
  WinSendMsg(m_, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
  shiftF10(WinWindowFromID(m_, 1));
  EXPECT_THAT(g_notes, ElementsAre("contextmenu 1 2 keys", "contextmenu 1 -1 keys", "contextmenu 3 1 keys"));
  EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendMsg(a_, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr))), LIT_NONE);
}

// Rows given a height of their own (LM_SETITEMHEIGHT, here more than twice
// the font's) are found where the list box draws them: a click with button 2
// on the second row, of a list box and of a multi-column list's second
// column, names that row, and a drop on the second row's lower half inserts
// behind it.
TEST_F(DragList, RowsOfASetHeightAreFoundWhereTheyAreDrawn) {
  const LONG height = 2 * h_ + 3;
  Fill(a_, {"a0", "a1", "a2", "a3", "a4", "a5"});
  Fill(b_, {"b0", "b1", "b2", "b3", "b4", "b5"});
  Fill(m_, {"m0\x7Fx", "m1\x7Fy", "m2\x7Fz", "m3\x7Fw", "m4\x7Fv"});
  for (HWND hwnd : {a_, b_, m_}) ASSERT_TRUE(LONGFROMMR(WinSendMsg(hwnd, LM_SETITEMHEIGHT, MPFROMSHORT(height), nullptr)));
  auto second = [height](HWND box, double frac) {
    RECTL rcl;
    WinQueryWindowRect(box, &rcl);
    POINTL ptl{20, rcl.yTop - 2 - height - static_cast<LONG>(frac * height)};
    WinMapWindowPoints(box, HWND_DESKTOP, &ptl, 1);
    return ptl;
  };
  Click2(second(a_, 0.5));
  Click2(second(WinWindowFromID(m_, 2), 0.5));
  EXPECT_THAT(g_notes, ElementsAre("contextmenu 1 1", "contextmenu 3 1"));

  g_grants = {{{kListB, kListA}, Grant(DROP_MOVE, DROPPOS_POINTER)}};
  g_notes.clear();
  Drag(second(a_, 0.5), {second(b_, 0.8)});
  EXPECT_EQ(Lines(b_), (std::vector<std::string>{"b0", "b1", "a1*", "b2", "b3", "b4", "b5"}));
}

// A window that cannot be subclassed is left alone.
TEST_F(DragList, AWindowThatIsNoneIsNotSubclassed) {
  EXPECT_FALSE(SubclassDragList(HWND(0x7FFF0001), NULLHANDLE));
}

}  // namespace
