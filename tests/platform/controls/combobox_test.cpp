// The drop-down list: what its owner hears and what it shows for keys and
// clicks through the input path, its list dropped and closed, and the
// list box messages it passes on.
#include <gmock/gmock.h>

#include <string>
#include <variant>
#include <vector>

#include "os2/pminput.h"
#include "pm_fixture.h"

namespace {

using ::testing::ElementsAre;

constexpr USHORT kComboId = 42;
std::vector<std::string> g_heard;  // the owner's WM_CONTROL codes

// A code without a name is logged as its number, so an unexpected notification still shows up and
// fails the comparison.
std::string CodeName(USHORT code) {
  switch (code) {
    case CBN_LBSELECT: return "LBSELECT";
    case CBN_SHOWLIST: return "SHOWLIST";
    case CBN_ENTER: return "ENTER";
    case CBN_EFFECTCHANGE: return "EFFECTCHANGE";
    default: return std::to_string(code);
  }
}

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Records only what comes from the combo box under test, judged by the id in the low half of
  // mp1; the code is in the high half.
  if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == kComboId) g_heard.push_back(CodeName(SHORT2FROMMP(mp1)));
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class ComboBox : public PmTest {
 protected:
  ComboBox() {
    // The log is global and outlives each fixture, so entries from an earlier test must be dropped
    // here.
    g_heard.clear();
    WinRegisterClass(hab_, "ComboOwner", OwnerProc, 0, 0);
    frame_ = MakeFrame(100, 300, 300, 200);
    owner_ = WinCreateWindow(frame_, "ComboOwner", "", WS_VISIBLE, 0, 0, 300, 200, frame_, HWND_TOP, FID_CLIENT,
                             nullptr, nullptr);
    // Only the field's height: the list drops as far as its rows need.
    combo_ = WinCreateWindow(owner_, WC_COMBOBOX, "", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 20, 120, 150, 20,
                             owner_, HWND_TOP, kComboId, nullptr, nullptr);
    // The tests depend on exactly these three rows: RowCentre divides the list's height by three,
    // and the cases treat row 2 as the last.
    for (const char* text : {"Alpha", "Beta", "Gamma"})
      WinSendMsg(combo_, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text));
    WinSetFocus(HWND_DESKTOP, combo_);
    Drain();
  }
  ~ComboBox() override { WinDestroyWindow(frame_); }

  SHORT Selection() {
    // The cast back to SHORT keeps the sign, so that "no selection" compares equal to LIT_NONE,
    // which is negative.
    return SHORT(SHORT1FROMMR(WinSendMsg(combo_, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
  }
  bool Showing() { return LONGFROMMR(WinSendMsg(combo_, CBM_ISLISTSHOWING, nullptr, nullptr)); }
  // The dropped list: the window the keys go to while it shows.
  HWND List() { return WinQueryFocus(HWND_DESKTOP); }
  POINTL FieldCentre() {
    SWP swp;
    WinQueryWindowPos(combo_, &swp);
    POINTL p{swp.cx / 2, swp.cy / 2};
    WinMapWindowPoints(combo_, HWND_DESKTOP, &p, 1);
    return p;
  }
  // The centre of a row of the dropped list on the desktop; its three rows fill it.
  POINTL RowCentre(LONG row) {
    SWP swp;
    // The list is a child of the desktop, so its position is already in desktop coordinates and
    // needs no mapping.
    WinQueryWindowPos(List(), &swp);
    // Takes off a border of 2 at the top and bottom and splits the rest among three rows. Since y
    // grows upwards, rows are counted down from the top edge. With cy = 64 a row is 20 high, and
    // the centre of row 2 is 64 - 2 - 40 - 10 = 12 above the list's bottom.
    const LONG height = (swp.cy - 4) / 3;
    return POINTL{swp.x + swp.cx / 3, swp.y + swp.cy - 2 - height * row - height / 2};
  }

  HWND frame_, owner_, combo_;
};

struct Key {
  USHORT vk;
  // Extra key flags, such as KC_ALT, added to both the press and the release.
  USHORT fs = 0;
};
struct ClickField {};
struct ClickRow {
  LONG row;
};
struct ClickElsewhere {};
using Input = std::variant<Key, ClickField, ClickRow, ClickElsewhere>;

// One row of the table: the starting selection, the inputs in order, and then the notifications,
// selection and list state expected after the last input.
struct Case {
  const char* name;
  SHORT selected;  // before the input
  std::vector<Input> input;
  std::vector<std::string> heard;
  SHORT selectedAfter;
  bool showing;
};

TEST_F(ComboBox, WhatTheOwnerHearsForKeysAndClicks) {
  // Each actual change of selection yields the pair LBSELECT, EFFECTCHANGE, whether the list is
  // open or closed. Starting at 1, Up, Down, Down visits 0, 1 and 2 and so gives three pairs. A
  // key or click that leaves the selection as it was adds no pair, and closing by Escape, F4 or a
  // click elsewhere is not reported.
  const Case cases[] = {
      {"Down with no selection takes the first row", LIT_NONE, {Key{VK_DOWN}}, {"LBSELECT", "EFFECTCHANGE"}, 0, false},
      {"Up and Down move the selection while closed",
       1,
       {Key{VK_UP}, Key{VK_DOWN}, Key{VK_DOWN}},
       {"LBSELECT", "EFFECTCHANGE", "LBSELECT", "EFFECTCHANGE", "LBSELECT", "EFFECTCHANGE"},
       2,
       false},
      {"Down on the last row changes nothing", 2, {Key{VK_DOWN}}, {}, 2, false},
      {"Alt+Down drops the list", 0, {Key{VK_DOWN, KC_ALT}}, {"SHOWLIST"}, 0, true},
      {"F4 drops it, Down moves in it, Enter closes it",
       0,
       {Key{VK_F4}, Key{VK_DOWN}, Key{VK_ENTER}},
       {"SHOWLIST", "LBSELECT", "EFFECTCHANGE", "ENTER"},
       1,
       false},
      {"Escape closes it", 1, {Key{VK_F4}, Key{VK_ESC}}, {"SHOWLIST"}, 1, false},
      {"F4 closes it again", 1, {Key{VK_F4}, Key{VK_F4}}, {"SHOWLIST"}, 1, false},
      {"a click on the field drops it, a click on a row chooses",
       0,
       {ClickField{}, ClickRow{2}},
       {"SHOWLIST", "LBSELECT", "EFFECTCHANGE"},
       2,
       false},
      {"a click on the selected row closes it alone", 1, {ClickField{}, ClickRow{1}}, {"SHOWLIST"}, 1, false},
      {"a click elsewhere closes it", 0, {ClickField{}, ClickElsewhere{}}, {"SHOWLIST"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.selected == LIT_NONE)
      WinSendMsg(combo_, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
    else
      WinSendMsg(combo_, LM_SELECTITEM, MPFROMSHORT(c.selected), MPFROMSHORT(TRUE));
    // Choosing the starting row can itself notify the owner, so the queue is drained and the log
    // cleared before the input begins.
    Drain();
    g_heard.clear();
    for (const Input& in : c.input) {
      if (const Key* key = std::get_if<Key>(&in)) {
        PmInputKey(KC_VIRTUALKEY | key->fs, 0, 0, key->vk);
        PmInputKey(KC_VIRTUALKEY | KC_KEYUP | key->fs, 0, 0, key->vk);
      } else {
        // Only the chosen branch is evaluated, so RowCentre asks for the list only when a row is
        // clicked, by which time the earlier input has dropped it. (5, 5) lies outside the frame,
        // which starts at (100, 300).
        const POINTL at = std::holds_alternative<ClickField>(in) ? FieldCentre()
                          : std::holds_alternative<ClickRow>(in) ? RowCentre(std::get<ClickRow>(in).row)
                                                                  : POINTL{5, 5};
        PmInputMouse(WM_BUTTON1DOWN, at.x, at.y);
        PmInputMouse(WM_BUTTON1UP, at.x, at.y);
      }
      // Drained after every input, because the next one depends on whether the list is now open.
      Drain();
    }
    EXPECT_EQ(g_heard, c.heard);
    EXPECT_EQ(Selection(), c.selectedAfter);
    EXPECT_EQ(Showing(), c.showing);
    if (c.showing) {
      EXPECT_NE(List(), combo_);
    }
    // All cases share one combo box, so the list is closed here; the checks below confirm that
    // focus and capture are back to normal for the next case.
    WinSendMsg(combo_, CBM_SHOWLIST, MPFROMSHORT(FALSE), nullptr);
    Drain();
    EXPECT_FALSE(Showing());
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), combo_);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  }
}

TEST_F(ComboBox, DropsBelowTheFieldAsATopLevelPopupWithTheFrameStillActive) {
  PmInputKey(KC_VIRTUALKEY, 0, 0, VK_F4);
  Drain();
  ASSERT_TRUE(Showing());
  const HWND list = List();
  EXPECT_EQ(WinQueryWindow(list, QW_PARENT), WinQueryDesktopWindow(hab_, NULLHANDLE));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), list);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame_);
  SWP field, drop;
  WinQueryWindowPos(combo_, &field);
  WinQueryWindowPos(list, &drop);
  // The origin of a window is its lower left corner, so the top of the list, drop.y + drop.cy,
  // must meet the field's bottom edge.
  POINTL fieldBottom{0, 0};
  WinMapWindowPoints(combo_, HWND_DESKTOP, &fieldBottom, 1);
  EXPECT_EQ(drop.x, fieldBottom.x);
  EXPECT_EQ(drop.y + drop.cy, fieldBottom.y);
  EXPECT_EQ(drop.cx, field.cx);

  WinSetFocus(HWND_DESKTOP, owner_);  // the focus going elsewhere closes it
  Drain();
  EXPECT_FALSE(Showing());
  // Uses the handle saved while the list was open, since List() would now return the window that
  // took the focus.
  EXPECT_FALSE(WinIsWindowVisible(list));
}

TEST_F(ComboBox, PassesTheListMessagesOnAndTellsEachChangeOfTheSelection) {
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(combo_, LM_QUERYITEMCOUNT, nullptr, nullptr)), 3);
  WinSendMsg(combo_, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
  WinSendMsg(combo_, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));  // no change: nothing told
  EXPECT_THAT(g_heard, ElementsAre("LBSELECT", "EFFECTCHANGE"));
  char text[16] = "";
  // Packs the row index, here 1, with the buffer size of 16.
  WinSendMsg(combo_, LM_QUERYITEMTEXT, MPFROM2SHORT(Selection(), sizeof text), text);
  EXPECT_STREQ(text, "Beta");
  g_heard.clear();
  WinSendMsg(combo_, LM_SETITEMHANDLE, MPFROMSHORT(2), MPFROMLONG(77));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(combo_, LM_QUERYITEMHANDLE, MPFROMSHORT(2), nullptr)), 77);
  WinSendMsg(combo_, LM_DELETEALL, nullptr, nullptr);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(combo_, LM_QUERYITEMCOUNT, nullptr, nullptr)), 0);
  // Deleting the rows also drops the selection, yet only EFFECTCHANGE is heard, without an
  // LBSELECT.
  EXPECT_EQ(Selection(), LIT_NONE);
  EXPECT_THAT(g_heard, ElementsAre("EFFECTCHANGE"));  // the field went empty
}

}  // namespace
