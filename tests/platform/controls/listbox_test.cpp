// The list box: the answers of its messages, the notifications its owner
// hears for each way of changing it, selection by style, and owner drawing.
#include <gmock/gmock.h>

#include <cstring>
#include <functional>

#include "os2/pminput.h"
#include "pm_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Drives a real list box with messages and with queued mouse, key and wheel input, then compares
// its rows, selection and notifications with what is expected. The list is a child of a client
// window whose procedure, OwnerProc, writes notifications and owner-draw requests as strings into
// the running fixture's vector, to which this pointer leads. A test builds a list with Make, acts
// on it, and takes the strings with Heard, which lets queued messages run first. Outside a
// fixture's life the pointer is null and OwnerProc records nothing.
std::vector<std::string>* g_heard = nullptr;
LONG g_measure = 0;  // the owner's answer to WM_MEASUREITEM

// Codes 0 to 5 index the table; a higher one comes back as its number, so an unexpected
// notification shows up in a failed comparison instead of reading past the table.
std::string CodeName(USHORT code) {
  static const char* names[] = {"?", "LN_SELECT", "LN_SETFOCUS", "LN_KILLFOCUS", "LN_SCROLL", "LN_ENTER"};
  return code < 6 ? names[code] : std::to_string(code);
}

// Turns what the list tells its owner into strings. With no vector to write to, the message goes
// straight to the default procedure.
MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!g_heard) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_CONTROL:
      // WM_CONTROL carries the control's id in the low half of mp1 and the notification code in
      // the high half.
      g_heard->push_back(CodeName(SHORT2FROMMP(mp1)));
      return nullptr;
    case WM_MEASUREITEM:
      g_heard->push_back("WM_MEASUREITEM " + std::to_string(SHORT1FROMMP(mp1)));
      return MRFROMLONG(g_measure);
    case WM_DRAWITEM: {
      const OWNERITEM* oi = static_cast<const OWNERITEM*>(mp2);
      // The row's height is top minus bottom, as y grows upwards in PM; a row 30 high ends in
      // "cy30".
      g_heard->push_back("WM_DRAWITEM " + std::to_string(oi->idItem) + " h" + std::to_string(oi->hItem) + " sel" +
                         std::to_string(oi->fsState) + " cy" + std::to_string(oi->rclItem.yTop - oi->rclItem.yBottom));
      return MRFROMLONG(oi->idItem == 0);  // draws row 0 itself, leaves the others to the list
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class ListBox : public PmTest {
 protected:
  // The vector and the measure are set before any window exists, so that messages sent during
  // creation already find them. The client window is the one of class LbOwner, and it later owns
  // the lists.
  ListBox() {
    g_heard = &heard_;
    g_measure = 0;
    WinRegisterClass(hab_, "LbOwner", OwnerProc, 0, 0);
    ULONG fcf = FCF_DLGBORDER;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "LbOwner", "", 0, NULLHANDLE, 0, &owner_);
    WinSetWindowPos(frame_, NULLHANDLE, 100, 100, 400, 300, SWP_MOVE | SWP_SIZE);
  }
  // The pointer is cleared before heard_ is destroyed; a message arriving later in the teardown
  // would otherwise write to a dead vector.
  ~ListBox() override { g_heard = nullptr; }

  // Appends the texts with LIT_END, so a text's place in the argument list is its row number. The
  // list is 200 by 200 pels, and the owner is also its parent.
  HWND Make(ULONG style, std::initializer_list<const char*> texts = {}) {
    HWND list = WinCreateWindow(owner_, WC_LISTBOX, "", WS_VISIBLE | style, 10, 10, 200, 200, owner_, HWND_TOP, 9,
                                nullptr, nullptr);
    for (const char* text : texts) WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text));
    return list;
  }
  // Cuts the answer to a signed 16-bit number, so that negative answers such as LIT_NONE and
  // LIT_ERROR compare directly. Not for item handles, which are as wide as a pointer: those tests
  // call WinSendMsg themselves.
  static SHORT Send(HWND list, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
    return SHORT(SHORT1FROMMR(WinSendMsg(list, msg, mp1, mp2)));
  }
  // The buffer starts empty, so a query that writes nothing gives "". Texts longer than 255
  // characters would come back cut.
  static std::string Text(HWND list, SHORT row) {
    char buffer[256] = "";
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(row, sizeof buffer), buffer);
    return buffer;
  }
  static std::vector<std::string> Texts(HWND list) {
    std::vector<std::string> out;
    for (SHORT i = 0, n = Send(list, LM_QUERYITEMCOUNT); i < n; ++i) out.push_back(Text(list, i));
    return out;
  }
  // Walks the selection: LIT_FIRST asks for the first selected row, and after that each row found
  // is the start for the next query. A negative answer ends the walk, so an empty selection gives
  // an empty vector.
  static std::vector<SHORT> Selected(HWND list) {
    std::vector<SHORT> out;
    for (SHORT i = Send(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)); i >= 0;
         i = Send(list, LM_QUERYSELECTION, MPFROMSHORT(i)))
      out.push_back(i);
    return out;
  }
  // The middle of a row of the list (rows 2 pels below its top, each as high as the list says).
  POINTL RowPoint(HWND list, SHORT row) {
    RECTL r;
    WinQueryWindowRect(list, &r);
    // Counted from the top of the view, not of the list, with y growing upwards. With a list 200
    // high and rows of 16, row 1 gives 200 - 2 - 16 - 8 = 174. If row 4 is at the top, row 1 here
    // is the list's row 5.
    POINTL p{40, r.yTop - 2 - row * RowHeight(list) - RowHeight(list) / 2};
    WinMapWindowPoints(list, HWND_DESKTOP, &p, 1);
    return p;
  }
  // Takes the height of a blank's text box in the list's presentation space. This fits rows as
  // high as the font, not rows whose height the owner or LM_SETITEMHEIGHT has set.
  LONG RowHeight(HWND list) {
    HPS hps = WinGetPS(list);
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(hps, 1, const_cast<PCH>(" "), TXTBOX_COUNT, box);
    WinReleasePS(hps);
    return box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y;
  }
  // Press and release fall on the same point. A second call for the same row soon after the first
  // counts as a double click.
  void Click(HWND list, SHORT row) {
    const POINTL p = RowPoint(list, row);
    PmInputMouse(WM_BUTTON1DOWN, p.x, p.y);
    PmInputMouse(WM_BUTTON1UP, p.x, p.y);
    Drain();
  }
  // Key input goes to the window with the focus, so the list must have it before this is called.
  // The extra flags, such as KC_SHIFT, go with both press and release.
  void Key(USHORT vk, ULONG extra = 0) {
    PmInputKey(KC_VIRTUALKEY | extra, 0, 0, vk);
    PmInputKey(KC_VIRTUALKEY | KC_KEYUP | extra, 0, 0, vk);
    Drain();
  }
  // The point is in the list's own coordinates; positive notches turn the wheel away from the
  // user.
  void Wheel(HWND list, LONG x, LONG y, LONG notches) {
    POINTL p{x, y};
    WinMapWindowPoints(list, HWND_DESKTOP, &p, 1);
    PmInputWheel(notches, p.x, p.y);
    Drain();
  }
  // Runs the queue first, so that posted notifications count too, then empties the record for the
  // next step.
  std::vector<std::string> Heard() {
    Drain();
    return std::exchange(heard_, {});
  }

  HWND frame_, owner_;
  std::vector<std::string> heard_;
};

TEST_F(ListBox, InsertionAnswers) {
  HWND list = Make(0, {"b", "d"});
  // The cases build on each other. From b, d come b d e, then a b d e, a b c d e and a b c d e f.
  // Row 5 is allowed while there are five rows, as it means the end; row 7 with six rows is past
  // it.
  const struct {
    SHORT where;
    const char* text;
    SHORT result;
  } cases[] = {
      {LIT_END, "e", 2},   {0, "a", 0},           {2, "c", 2},  {5, "f", 5},
      {7, "x", LIT_ERROR}, {-4, "x", LIT_ERROR},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Send(list, LM_INSERTITEM, MPFROMSHORT(c.where), MPFROMP(c.text)), c.result) << c.where << c.text;
  EXPECT_THAT(Texts(list), ElementsAre("a", "b", "c", "d", "e", "f"));
  EXPECT_EQ(Send(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), nullptr), LIT_ERROR);
  EXPECT_EQ(Send(list, LM_DELETEITEM, MPFROMSHORT(1)), 5);  // what is left
  // Five rows are left, numbered 0 to 4, so 5 names none. Deleting, unlike inserting, does not
  // accept the row count as a position.
  EXPECT_EQ(Send(list, LM_DELETEITEM, MPFROMSHORT(5)), LIT_ERROR);
  EXPECT_THAT(Texts(list), ElementsAre("a", "c", "d", "e", "f"));
  EXPECT_TRUE(WinSendMsg(list, LM_DELETEALL, nullptr, nullptr));
  EXPECT_EQ(Send(list, LM_QUERYITEMCOUNT), 0);
  EXPECT_EQ(Send(list, LM_QUERYTOPINDEX), LIT_NONE);
}

TEST_F(ListBox, SortsByCodePage437CaseMappedBytesStably) {
  // Both lists get the same texts in the same order; only the sort direction differs.
  HWND up = Make(0), down = Make(0);
  // 0x10 marks the predefined profiles: before every letter. "b" and "B" are equal: kept in insertion order.
  for (const char* text : {"b", "\x10Z", "a", "B", "c", "\x82t", "Et"}) {
    WinSendMsg(up, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(text));
    WinSendMsg(down, LM_INSERTITEM, MPFROMSHORT(LIT_SORTDESCENDING), MPFROMP(text));
  }
  // 0x82 (e acute) maps to its capital 0x90: after every ASCII letter.
  EXPECT_THAT(Texts(up), ElementsAre("\x10Z", "a", "b", "B", "c", "Et", "\x82t"));
  // Descending turns round unequal texts only: "b" still stands before "B", because it was
  // inserted first.
  EXPECT_THAT(Texts(down), ElementsAre("\x82t", "Et", "c", "b", "B", "a", "\x10Z"));
}

TEST_F(ListBox, TextHandleAndSearchAnswers) {
  HWND list = Make(0, {"Alpha", "beta", "alphabet", "Gamma"});
  char small[4] = "xxx";
  // A buffer of 4 holds three characters and the terminator, and the answer counts the characters
  // without it.
  EXPECT_EQ(Send(list, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 4), small), 3);
  EXPECT_STREQ(small, "Alp");  // cut to the buffer, terminated
  EXPECT_EQ(Send(list, LM_QUERYITEMTEXT, MPFROM2SHORT(9, 4), small), 0);
  EXPECT_EQ(Send(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(2)), 8);
  EXPECT_EQ(Send(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(4)), LIT_ERROR);
  EXPECT_TRUE(WinSendMsg(list, LM_SETITEMTEXT, MPFROMSHORT(3), MPFROMP("Delta")));
  EXPECT_EQ(Text(list, 3), "Delta");

  int record = 0;  // handles are pointer-sized
  // The address of a local serves as a handle no other row can have by chance. It is compared as a
  // whole pointer, since Send would cut it.
  EXPECT_TRUE(WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(1), &record));
  EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(1), nullptr), &record);
  Send(list, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP("first"));
  EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(2), nullptr), &record);  // stays with its row
  EXPECT_FALSE(WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(7), &record));

  // Rows now: first, Alpha, beta, alphabet, Delta.
  const struct {
    USHORT flags;
    // The search begins with the row after this one, or with row 0 for LIT_FIRST. A start that is
    // no row, such as 9 among five rows, answers LIT_ERROR, while a search that finds nothing
    // answers LIT_NONE.
    SHORT start;
    const char* text;
    SHORT result;
  } searches[] = {
      {0, LIT_FIRST, "alpha", 1},                   // whole text, any case
      {LSS_CASESENSITIVE, LIT_FIRST, "alpha", LIT_NONE},
      {LSS_PREFIX, 1, "alpha", 3},                   // from after the start
      {LSS_PREFIX, 3, "alpha", 1},                   // round past the end
      {LSS_SUBSTRING, LIT_FIRST, "ET", 2},
      {LSS_SUBSTRING | LSS_CASESENSITIVE, LIT_FIRST, "ET", LIT_NONE},
      {0, 9, "beta", LIT_ERROR},
  };
  for (const auto& s : searches)
    EXPECT_EQ(Send(list, LM_SEARCHSTRING, MPFROM2SHORT(s.flags, s.start), MPFROMP(s.text)), s.result)
        << s.flags << " " << s.start << " " << s.text;
}

TEST_F(ListBox, MultipleInsertionAndTheFullList) {
  HWND list = Make(0, {"z"});
  const char* texts[] = {"c", "a", "b"};
  // The first field is the position or a sort order, the second the number of texts. Each text is
  // sorted in on its own here, giving a, b, c, z.
  LBOXINFO sorted{LIT_SORTASCENDING, 3, 0, 0};
  EXPECT_EQ(Send(list, LM_INSERTMULTITEMS, &sorted, texts), 3);
  LBOXINFO at{1, 3, 0, 0};
  // The answer is the number inserted, not the number of rows: 3 again, though the list now has
  // seven.
  EXPECT_EQ(Send(list, LM_INSERTMULTITEMS, &at, texts), 3);  // in order from row 1
  EXPECT_THAT(Texts(list), ElementsAre("a", "c", "a", "b", "b", "c", "z"));

  WinSendMsg(list, LM_DELETEALL, nullptr, nullptr);
  // 32767 is the largest SHORT, the type that row numbers and counts travel in. The list is filled
  // to that limit, and one more row must be refused without changing the count.
  for (int i = 0; i < 32767; ++i) WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("x"));
  EXPECT_EQ(Send(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("x")), LIT_MEMERROR);
  EXPECT_EQ(Send(list, LM_QUERYITEMCOUNT), 32767);
}

// What the owner hears, and what it does not: LM_SELECTITEM tells
// LN_SELECT exactly when it changes the selection; LM_SETTOPINDEX tells no
// LN_SCROLL.
TEST_F(ListBox, NotificationSequences) {
  // More rows than the view can show, as the scrolling steps below need room to move.
  HWND list = Make(0, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q",
                     "r", "s", "t", "u", "v", "w", "x", "y", "z"});
  // Drops whatever making and filling the list caused, so the first step starts from an empty
  // record.
  Heard();
  const struct {
    const char* step;
    std::function<void()> act;
    std::vector<std::string> heard;
  } steps[] = {
      {"select row 2", [&] { WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE)); }, {"LN_SELECT"}},
      {"select it again", [&] { WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE)); }, {}},
      {"select row 3", [&] { WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(3), MPFROMSHORT(TRUE)); }, {"LN_SELECT"}},
      {"deselect all", [&] { WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE)); },
       {"LN_SELECT"}},
      {"deselect none", [&] { WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE)); }, {}},
      {"insert, rewrite, delete",
       [&] {
         WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP("bb"));
         WinSendMsg(list, LM_SETITEMTEXT, MPFROMSHORT(0), MPFROMP("aa"));
         // Row 2 is the "bb" just inserted after a and b, so the list is back to 26 rows for the
         // later steps.
         WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(2), nullptr);
       },
       {}},
      {"top index: no echo", [&] { WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(4), nullptr); }, {}},
      {"click row 1 of the view", [&] { Click(list, 1); }, {"LN_SETFOCUS", "LN_SELECT"}},
      {"click it again soon: a double click", [&] { Click(list, 1); }, {"LN_ENTER"}},
      {"down arrow", [&] { Key(VK_DOWN); }, {"LN_SELECT"}},
      {"Enter", [&] { Key(VK_NEWLINE); }, {"LN_ENTER"}},
      {"End scrolls to the last row", [&] { Key(VK_END); }, {"LN_SCROLL", "LN_SELECT"}},
      {"scroll bar's arrow",
       [&] { WinSendMsg(list, WM_VSCROLL, MPFROMSHORT(0xFFFE), MPFROM2SHORT(0, SB_LINEUP)); }, {"LN_SCROLL"}},
      {"wheel away over the rows", [&] { Wheel(list, 40, 100, 2); }, {"LN_SCROLL", "LN_SCROLL"}},
      {"wheel towards the user over the scroll bar", [&] { Wheel(list, 195, 100, -1); }, {"LN_SCROLL"}},
      {"focus leaves", [&] { WinSetFocus(HWND_DESKTOP, owner_); }, {"LN_KILLFOCUS"}},
  };
  // The steps share one list and must run in this order. The first click brings the focus that the
  // keys need, and the second must follow soon to be a double click. End leaves the view at the
  // bottom, so the line up and the two notches away have room, and these in turn leave room for
  // the notch back.
  for (const auto& s : steps) {
    s.act();
    EXPECT_THAT(Heard(), ElementsAreArray(s.heard)) << s.step;
  }
}

TEST_F(ListBox, SelectionByStyleClickAndKey) {
  // Rows clicked (with keys) one after another, and the rows selected after each.
  const struct {
    ULONG style;
    std::vector<std::pair<SHORT, ULONG>> clicks;
    // Compared after the last click of the case. With LS_MULTIPLESEL the clicks on 1, 3, 4, 3 give
    // {1}, {1, 3}, {1, 3, 4} and {1, 4}. With LS_EXTENDEDSEL a plain click replaces the selection,
    // Ctrl adds to it, and Shift extends it from the row clicked before.
    std::vector<SHORT> selected;
  } cases[] = {
      {0, {{1, 0}, {3, 0}}, {3}},
      {LS_MULTIPLESEL, {{1, 0}, {3, 0}, {4, 0}, {3, 0}}, {1, 4}},  // a click toggles
      {LS_EXTENDEDSEL, {{1, 0}, {3, 0}}, {3}},
      {LS_EXTENDEDSEL, {{1, 0}, {3, KC_CTRL}}, {1, 3}},
      {LS_EXTENDEDSEL, {{1, 0}, {4, KC_SHIFT}}, {1, 2, 3, 4}},
      {LS_MULTIPLESEL | LS_EXTENDEDSEL, {{1, 0}, {3, 0}}, {1, 3}},
  };
  for (const auto& c : cases) {
    HWND list = Make(c.style, {"a", "b", "c", "d", "e", "f"});
    for (auto [row, keys] : c.clicks) {
      // The keyboard state rides on the button message as PM's input carries it.
      const POINTL p = RowPoint(list, row);
      POINTL in = p;
      // RowPoint answers in desktop coordinates, but a button message carries the point in those
      // of its window.
      WinMapWindowPoints(HWND_DESKTOP, list, &in, 1);
      WinSendMsg(list, WM_BUTTON1DOWN, MPFROM2SHORT(in.x, in.y), MPFROM2SHORT(0, keys));
      WinSendMsg(list, WM_BUTTON1UP, MPFROM2SHORT(in.x, in.y), MPFROM2SHORT(0, keys));
    }
    EXPECT_EQ(Selected(list), c.selected) << c.style;
    // The next case puts its list in the same place with the same id.
    WinDestroyWindow(list);
  }
}

TEST_F(ListBox, KeysOfExtendedSelection) {
  HWND list = Make(LS_EXTENDEDSEL, {"a", "b", "c", "d", "e", "f"});
  WinSetFocus(HWND_DESKTOP, list);
  // Cursor and selection carry over from step to step. Shift extends from row 1, where the plain
  // Down left the cursor; Ctrl+Up then takes the cursor from 5 to 4, so Ctrl+Space removes 4.
  const struct {
    USHORT vk;
    ULONG keys;
    std::vector<SHORT> selected;
  } steps[] = {
      {VK_DOWN, 0, {1}},     {VK_DOWN, KC_SHIFT, {1, 2}}, {VK_END, KC_SHIFT, {1, 2, 3, 4, 5}},
      {VK_UP, KC_CTRL, {1, 2, 3, 4, 5}},                  // Ctrl moves the cursor alone
      {VK_SPACE, KC_CTRL, {1, 2, 3, 5}},                  // and Ctrl+Space toggles its row
      {VK_HOME, 0, {0}},
  };
  for (const auto& step : steps) {
    Key(step.vk, step.keys);
    EXPECT_EQ(Selected(list), step.selected) << step.vk << " " << step.keys;
  }
}

TEST_F(ListBox, KeysOfMultipleSelection) {
  HWND list = Make(LS_MULTIPLESEL, {"apple", "banana", "cherry", "blueberry"});
  WinSetFocus(HWND_DESKTOP, list);
  Key(VK_DOWN);  // moves the cursor only
  EXPECT_THAT(Selected(list), IsEmpty());
  Key(VK_SPACE);
  EXPECT_THAT(Selected(list), ElementsAre(1));
  PmInputKey(KC_CHAR | KC_CTRL, 0, '/', 0);
  Drain();
  EXPECT_THAT(Selected(list), ElementsAre(0, 1, 2, 3));
  PmInputKey(KC_CHAR | KC_CTRL, 0, '\\', 0);
  Drain();
  EXPECT_THAT(Selected(list), IsEmpty());
  // Neither of the two moved the cursor, so the type-ahead below starts from banana, passes cherry
  // and stops at blueberry.
  EXPECT_EQ(Send(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_CURSOR)), 1);
  PmInputKey(KC_CHAR, 0, 'b', 0);  // type-ahead: the next row that begins with it
  Drain();
  EXPECT_EQ(Send(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_CURSOR)), 3);
}

// The horizontal range is the widest text painted so far.
TEST_F(ListBox, HorizontalScrollingReachesTheWidestText) {
  // The string of W's is gone once Make has returned, so the list must hold its own copy by then.
  HWND list = Make(LS_HORZSCROLL, {"short", std::string(80, 'W').c_str()});
  WinSetFocus(HWND_DESKTOP, list);
  Key(VK_LEFT);  // nothing to scroll before it is painted
  // Paints at once; until the wide row has been painted the scroll bar has no range to ask for.
  WinUpdateWindow(list);
  Heard();
  const HWND hscroll = WinWindowFromID(list, 0xFFFD);
  // The answer holds the first position in its low half and the last in its high half.
  const LONG range = SHORT2FROMMP(WinSendMsg(hscroll, SBM_QUERYRANGE, nullptr, nullptr));
  EXPECT_GT(range, 0);
  Key(VK_RIGHT);
  EXPECT_THAT(Heard(), ElementsAre("LN_SCROLL"));
  EXPECT_GT(Send(hscroll, SBM_QUERYPOS), 0);
  // 30000 is far beyond the range, so the position must come out as the range's end.
  WinSendMsg(list, WM_HSCROLL, MPFROMSHORT(0xFFFD), MPFROM2SHORT(30000, SB_SLIDERPOSITION));
  EXPECT_EQ(Send(hscroll, SBM_QUERYPOS), range);  // held to the range
  Key(VK_HOME);  // rows, not columns: the offset stays
  EXPECT_EQ(Send(hscroll, SBM_QUERYPOS), range);
}

TEST_F(ListBox, OwnerMeasuresAndDrawsRows) {
  // Set before the list is made, so that it is the answer whenever the list asks; the constructor
  // left 0.
  g_measure = 30;
  HWND list = Make(LS_OWNERDRAW, {"a", "b"});
  int record = 0;
  WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(1), &record);
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
  heard_.clear();
  WinInvalidateRect(list, nullptr, FALSE);
  // Paints before it returns, so the record can be read without running the queue.
  WinUpdateWindow(list);
  EXPECT_THAT(heard_, ElementsAre("WM_DRAWITEM 0 h0 sel0 cy30",
                                  "WM_DRAWITEM 1 h" + std::to_string(reinterpret_cast<std::uintptr_t>(&record)) +
                                      " sel1 cy30"));
  // An explicit height holds for every row.
  WinSendMsg(list, LM_SETITEMHEIGHT, MPFROMSHORT(12), nullptr);
  heard_.clear();
  // Nothing is invalidated by hand this time: the new height alone must make the list repaint its
  // rows.
  WinUpdateWindow(list);
  EXPECT_THAT(heard_, ElementsAre("WM_DRAWITEM 0 h0 sel0 cy12", "WM_DRAWITEM 1 h" +
                                      std::to_string(reinterpret_cast<std::uintptr_t>(&record)) + " sel1 cy12"));
}

}  // namespace
