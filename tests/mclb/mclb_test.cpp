// The multi-column list box: creation, layout by width rule, the joined
// item texts, columns kept in step, the column subclass's keys and clicks,
// fonts and colours dropped on its parts, and separators moved by the user.
#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "mclb.h"
#include "mclbdata.h"
#include "os2/pminput.h"
#include "pm_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;

// One WM_CONTROL as the owner received it. mp2 stays raw because its meaning goes with the code:
// the control's handle for list box codes, a packed value or a column number for some MCLN_ codes.
struct Heard {
  USHORT id, code;
  MPARAM mp2;
};
// OwnerProc is a plain function without access to the fixture, so it reaches the running test's
// vectors through these pointers. They are null outside the life of a Mclb fixture, and nothing is
// recorded then.
std::vector<Heard>* g_heard = nullptr;
LONG g_fitAnswer = FALSE;  // the owner's answer to MCLN_FITWIDTHS
LONG g_measure = 0;        // and to WM_MEASUREITEM
std::vector<std::string>* g_owned = nullptr;

// The window procedure of the client that owns the controls. It records what they send and answers
// from the globals, so a test must set g_fitAnswer or g_measure before the step that makes a
// control ask.
MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL && g_heard) {
    g_heard->push_back({SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2});
    if (SHORT2FROMMP(mp1) == MCLN_FITWIDTHS && g_fitAnswer) {
      // pl[0] is the content width and pl[1] to pl[3] receive the column widths, so this fit suits
      // three columns only. With a content of 100 it gives 10, 10 and 80, which again add up to
      // 100.
      LONG* pl = static_cast<LONG*>(mp2);  // the owner's own fit: all to the last column
      pl[1] = pl[2] = 10;
      pl[3] = pl[0] - 20;
    }
    // Every code but MCLN_FITWIDTHS is answered with 0. For MCLN_FITWIDTHS, 0 means that the owner
    // declines and the control has to fit the widths itself.
    return MRFROMLONG(SHORT2FROMMP(mp1) == MCLN_FITWIDTHS ? g_fitAnswer : 0);
  }
  if (msg == WM_MEASUREITEM && g_owned) {
    g_owned->push_back("measure " + std::to_string(SHORT1FROMMP(mp1)) + " " + std::to_string(SHORT2FROMMP(mp1)));
    return MRFROMLONG(g_measure);
  }
  // Only noted, not consumed: the message still goes on to WinDefWindowProc.
  if ((msg == WM_CONTEXTMENU || msg == WM_BEGINDRAG) && g_owned) g_owned->push_back("control got it");
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

constexpr char kSep = 0x7F;
// No MCLS_WIDTH style is named here, and such a control shares its width out in proportion to the
// widths given.
constexpr ULONG kActionsStyle = WS_VISIBLE | WS_TABSTOP | MCLS_NOSEPARATORS | LS_HORZSCROLL;

// The fixture of the tests that need windows: a frame with an OwnerProc client, in which Make
// places controls. The helpers read the columns directly or through the control, so that a test
// can compare the two.
class Mclb : public PmTest {
 protected:
  Mclb() {
    // Set before any window exists, so that messages sent during creation are recorded too. The
    // two answers are reset as well, since globals would carry over from one test to the next.
    g_heard = &heard_;
    g_owned = &owned_;
    g_fitAnswer = FALSE;
    g_measure = 0;
    WinRegisterClass(hab_, "MclbOwner", OwnerProc, 0, 0);
    ULONG fcf = FCF_DLGBORDER;
    // The client class has to be registered by now, as WinCreateStdWindow creates the client from
    // its name and stores the handle in owner_.
    frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "MclbOwner", "", 0, NULLHANDLE, 0, &owner_);
    WinSetWindowPos(frame_, NULLHANDLE, 50, 50, 600, 400, SWP_MOVE | SWP_SIZE);
  }
  ~Mclb() override {
    // The vectors are destroyed after this body has run, so a message arriving later must find
    // null and not a dead vector.
    g_heard = nullptr;
    g_owned = nullptr;
  }

  // A control of three columns at (10, 10) in the owner's client.
  HWND Make(ULONG style, LONG cx = 400, LONG cy = 200, std::vector<LONG> widths = {11, 3, 6},
            const char* titles = "message text\x7F" "button\x7F" "action\x7F") {
    // The number of columns comes from widths and not from the titles, so a caller that passes
    // another number of widths should pass matching titles. The fields not set here, the colours
    // among them, stay zero.
    MCLBCDATA cd{};
    cd.cb = sizeof cd;
    cd.pszTitles = const_cast<PSZ>(titles);
    std::strcpy(cd.szTitleFont, "8.Helv");
    std::strcpy(cd.szListFont, "8.Helv");
    cd.plWidths = widths.data();
    cd.usColumns = static_cast<USHORT>(widths.size());
    cd.chSeparator = kSep;
    return MclbCreate(owner_, owner_, style, 10, 10, cx, cy, HWND_TOP, 562, &cd);
  }
  // The columns are child windows whose ids are their numbers, counted from 1; the title strip has
  // the id 0x7FFF.
  static HWND Column(HWND mclb, USHORT k) { return WinWindowFromID(mclb, k); }
  // The reply is cut to a signed 16-bit number, so that negative results such as LIT_NONE and
  // LIT_ERROR compare as they are declared.
  static SHORT Send(HWND hwnd, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
    return SHORT(SHORT1FROMMR(WinSendMsg(hwnd, msg, mp1, mp2)));
  }
  // Reads a row through the control, which joins the columns' texts with kSep. The buffer starts
  // full of '#', so the text ends where the control put its terminator and not at a zero that was
  // there before. cb must not exceed the 256 bytes of the buffer.
  static std::string Joined(HWND mclb, SHORT row, USHORT cb = 256) {
    char buffer[256];
    std::memset(buffer, '#', sizeof buffer);
    WinSendMsg(mclb, LM_QUERYITEMTEXT, MPFROM2SHORT(row, cb), buffer);
    return buffer;
  }
  // Asks the column's own list box, past the control, and so shows what one column really holds. A
  // row that does not exist reads as empty.
  static std::string Cell(HWND mclb, USHORT k, SHORT row) {
    char buffer[256] = "";
    WinSendMsg(Column(mclb, k), LM_QUERYITEMTEXT, MPFROM2SHORT(row, sizeof buffer), buffer);
    return buffer;
  }
  // Each index found is where the next query starts, and the first negative answer ends the loop.
  // The rows therefore come out in ascending order, and an empty vector means no selection.
  static std::vector<SHORT> Selected(HWND list) {
    std::vector<SHORT> out;
    for (SHORT i = Send(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)); i >= 0;
         i = Send(list, LM_QUERYSELECTION, MPFROMSHORT(i)))
      out.push_back(i);
    return out;
  }
  // The message carries no size, so n must be at least the number of columns of the control.
  static std::vector<LONG> Widths(HWND mclb, size_t n = 3) {
    std::vector<LONG> widths(n);
    WinSendMsg(mclb, MCLM_QUERYWIDTHS, widths.data(), nullptr);
    return widths;
  }
  static SWP Pos(HWND hwnd) {
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }
  // The numbers start at 10 to keep two digits: Fill(mclb, 3) appends "row 10", "row 11" and "row
  // 12", each with "b" and "c" in the next columns. In a control of one column the last two fields
  // are dropped.
  static void Fill(HWND mclb, int rows) {
    for (int i = 0; i < rows; ++i) {
      const std::string text = "row " + std::to_string(10 + i) + kSep + "b" + kSep + "c";
      WinSendMsg(mclb, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()));
    }
  }
  // The codes the owner heard from control 562, with mp2 noted when it is not the control.
  std::vector<std::string> Codes(HWND mclb) {
    // Posted messages are handled first, since they may notify the owner as well. The exchange
    // then empties heard_, so each call reports only what came since the last one, and a call
    // whose result is ignored serves to discard earlier codes. A code with the control in mp2
    // reads "4", one with a value there "4 mp2 1".
    Drain();
    std::vector<std::string> out;
    for (const Heard& h : std::exchange(heard_, {}))
      out.push_back(std::to_string(h.code) + (HWNDFROMMP(h.mp2) == mclb ? "" : " mp2 " +
                                                  std::to_string(reinterpret_cast<std::uintptr_t>(h.mp2))));
    return out;
  }
  // The input functions take desktop coordinates. In Presentation Manager y grows upwards from the
  // bottom edge, here as in every other position of these tests.
  POINTL OnDesktop(HWND hwnd, LONG x, LONG y) {
    POINTL p{x, y};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return p;
  }
  // The height of a blank in the list box's current font, which is the height of its rows unless
  // one was set or the rows are owner-drawn.
  LONG RowHeight(HWND list) {
    HPS hps = WinGetPS(list);
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(hps, 1, const_cast<PCH>(" "), TXTBOX_COUNT, box);
    WinReleasePS(hps);
    return box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y;
  }
  // Mouse button 1 pressed and released in the middle of a row of a column.
  void ClickRow(HWND mclb, USHORT k, SHORT row) {
    const HWND list = Column(mclb, k);
    const SWP swp = Pos(list);
    // The first row begins 2 pels below the top of the list box. In a list 120 high with rows of
    // 16, row 3 is hit at 120 - 2 - 48 - 8 = 62. The row is counted from the top of the view, so
    // in a scrolled list it is not the item's index.
    const POINTL p = OnDesktop(list, 10, swp.cy - 2 - row * RowHeight(list) - RowHeight(list) / 2);
    PmInputMouse(WM_BUTTON1DOWN, p.x, p.y);
    PmInputMouse(WM_BUTTON1UP, p.x, p.y);
    Drain();
  }
  // The keys go to the window with the focus, so a test sets the focus first. Press and release
  // are both queued before either is handled.
  void Key(ULONG fs, USHORT vk) {
    PmInputKey(KC_VIRTUALKEY | fs, 0, 0, vk);
    PmInputKey(KC_VIRTUALKEY | KC_KEYUP | fs, 0, 0, vk);
    Drain();
  }

  // owner_ is the client of frame_, and both parent and owner of the controls that Make creates.
  HWND frame_, owner_;
  std::vector<Heard> heard_;
  std::vector<std::string> owned_;
};

// MclbFitWidths is plain arithmetic and needs no window. Proportional: 11, 3 and 6 of 20 parts of
// 400 are 220, 60 and 120, and fractions are dropped, so 100 in three gives 33 each. The weights
// -5, 3 and 2 add up to 0 and count as no weights.
TEST(MclbWidths, RulesOfTheStyle) {
  // For MCLS_WIDTHFIRST, 30 + 40 + 60 = 130 is 50 too many for 80: the first column gives up its
  // 30, the second the other 20. MCLS_WIDTHKEEP leaves the 130 as they are, even though only 80
  // fit.
  const struct {
    ULONG style;
    LONG content;
    std::vector<LONG> widths, fitted;
  } cases[] = {
      {MCLS_WIDTHPROPORTIONAL, 400, {11, 3, 6}, {220, 60, 120}},
      {MCLS_WIDTHPROPORTIONAL, 100, {1, 1, 1}, {33, 33, 33}},  // placement gives the last the rest
      {MCLS_WIDTHPROPORTIONAL, 90, {0, 0, 0}, {30, 30, 30}},   // no weights: equal shares
      {MCLS_WIDTHPROPORTIONAL, 90, {-5, 3, 2}, {30, 30, 30}},
      {MCLS_WIDTHFIRST, 80, {30, 40, 60}, {0, 20, 60}},        // deficit 50, from the left
      {MCLS_WIDTHFIRST, 155, {30, 40, 60}, {55, 40, 60}},      // surplus 25 to the first
      {MCLS_WIDTHKEEP, 80, {30, 40, 60}, {30, 40, 60}},
  };
  for (const auto& c : cases) {
    // A copy, because MclbFitWidths replaces the widths in place.
    std::vector<LONG> widths = c.widths;
    MclbFitWidths(c.style, c.content, widths.data(), static_cast<USHORT>(widths.size()));
    EXPECT_EQ(widths, c.fitted) << c.style << " " << c.content;
  }
}

TEST_F(Mclb, CreationRefusesBadDataAndWidensTheSelection) {
  MCLBCDATA cd{};
  cd.cb = sizeof cd;
  cd.pszTitles = const_cast<PSZ>("a");
  cd.usColumns = 1;
  auto make = [&](ULONG style, MCLBCDATA* p) { return MclbCreate(owner_, owner_, style, 0, 0, 100, 100, HWND_TOP, 1, p); };
  // Each copy spoils one field of data that is otherwise good, so a refusal can only come from
  // that field; a null pointer is the fourth case. Even one byte less in cb is refused.
  MCLBCDATA wrongSize = cd, noTitles = cd, noColumns = cd;
  wrongSize.cb = sizeof cd - 1;
  noTitles.pszTitles = nullptr;
  noColumns.usColumns = 0;
  for (MCLBCDATA* p : {static_cast<MCLBCDATA*>(nullptr), &wrongSize, &noTitles, &noColumns})
    EXPECT_EQ(make(WS_VISIBLE, p), NULLHANDLE);
  const HWND click = make(WS_VISIBLE | MCLS_CLICKSELECT, &cd);
  ASSERT_NE(click, NULLHANDLE);
  // MCLS_CLICKSELECT alone gives the list boxes both multiple and extended selection. The mask
  // includes MCLS_OWNSTYLES to show that none of the control's own style bits reach them.
  EXPECT_EQ(WinQueryWindowULong(Column(click, 1), QWL_STYLE) & (LS_MULTIPLESEL | LS_EXTENDEDSEL | MCLS_OWNSTYLES),
            ULONG(LS_MULTIPLESEL | LS_EXTENDEDSEL));
  // Of all the styles in kActionsStyle, only the control's own part comes back.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(Make(kActionsStyle), MCLM_QUERYOWNSTYLE, nullptr, nullptr)), 0x0800u);
}

TEST_F(Mclb, LayoutOfTheActionsPageControl) {
  // No separators: columns 1 pel apart, content W = 119 - 16 - 2 - 1 = 100.
  const HWND mclb = Make(kActionsStyle, 119, 200, {1, 1, 1});
  EXPECT_EQ(LONGFROMMR(WinSendMsg(mclb, MCLM_QUERYCONTENTWIDTH, nullptr, nullptr)), 100u);
  // Three equal weights give 33 each, and the pel left over from 100 goes to the last column.
  EXPECT_THAT(Widths(mclb), ElementsAre(33, 33, 34));
  // The title strip is a blank of the title font and a half high.
  const HWND title = WinWindowFromID(mclb, 0x7FFF);
  HPS hps = WinGetPS(title);
  RECTL blank{0, 0, 0x7FFF, 0x7FFF};
  // DT_QUERYEXTENT draws nothing but shrinks the rectangle to the text, which is why it starts out
  // far too large. Its height is then that of a blank in the title font.
  WinDrawText(hps, 1, const_cast<PCH>(" "), &blank, 0, 0, DT_QUERYEXTENT | DT_BOTTOM);
  WinReleasePS(hps);
  const LONG h = blank.yTop - blank.yBottom;
  ASSERT_GT(h, 0);
  const LONG vs = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  // Without LS_NOADJUSTPOS each list box sits 1 pel in and is 4 narrower.
  const LONG xs[] = {1, 35, 69}, cxs[] = {33, 33, 34};
  // The columns start at 1, 1 + 33 + 1 = 35 and 35 + 33 + 1 = 69. A list box is wider than its
  // column by the scroll bar and 1 pel, less the 4: with a scroll bar of 16, column 1 gets 33 + 16
  // + 1 - 4 = 46.
  for (USHORT k = 1; k <= 3; ++k) {
    const SWP swp = Pos(Column(mclb, k));
    EXPECT_EQ(swp.cy, 200 - (h + h / 2) - 1) << k;
    EXPECT_EQ(swp.x, xs[k - 1]) << k;
    EXPECT_EQ(swp.y, 1) << k;
    EXPECT_EQ(swp.cx, cxs[k - 1] + vs + 1 - 4) << k;
  }
  const SWP t = Pos(title);
  // The title window fills the whole control and not just the strip, so it has to lie beneath the
  // columns or it would cover them.
  EXPECT_EQ(t.cx, 119);
  EXPECT_EQ(t.cy, 200);
  EXPECT_EQ(WinQueryWindow(title, QW_NEXT), NULLHANDLE);  // at the bottom of the z-order
  int separators = 0;
  char cls[16];
  // Separators are child windows of the control, told apart from the others by their class name.
  // With MCLS_NOSEPARATORS none may exist, not even a hidden one.
  for (HWND h2 = WinQueryWindow(mclb, QW_TOP); h2; h2 = WinQueryWindow(h2, QW_NEXT))
    separators += WinQueryClassName(h2, sizeof cls, cls) && std::string(cls) == "MCLBSep";
  EXPECT_EQ(separators, 0);
}

TEST_F(Mclb, LayoutWithSeparatorsAndTheOwnersFit) {
  const LONG sw = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  const HWND mclb = Make(WS_VISIBLE | LS_NOADJUSTPOS | MCLS_WIDTHKEEP, 400, 200, {100, 50, 60});
  // Each separator stands right of its column, full height.
  LONG x = 1;
  for (USHORT k = 1; k <= 2; ++k) {
    // x walks along the layout: a column's width leads to its separator, and the separator's width
    // to the next column. With widths of 100 and 50 and separators of 4, they stand at 1 + 100 =
    // 101 and 101 + 4 + 50 = 155.
    x += Widths(mclb)[k - 1];
    bool found = false;
    char cls[16];
    for (HWND h = WinQueryWindow(mclb, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      if (WinQueryClassName(h, sizeof cls, cls) && std::string(cls) == "MCLBSep" && Pos(h).x == x) {
        found = true;
        EXPECT_EQ(Pos(h).cy, 200);
        EXPECT_EQ(Pos(h).cx, sw);
      }
    EXPECT_TRUE(found) << k;
    x += sw;
  }
  // Has to be set before Make, because the control asks its owner for the fit while it is being
  // created.
  g_fitAnswer = TRUE;
  heard_.clear();
  const HWND owned = Make(WS_VISIBLE | MCLS_WIDTHOWNER, 400, 200, {1, 1, 1});
  EXPECT_THAT(Widths(owned), ElementsAre(10, 10, LONGFROMMR(WinSendMsg(owned, MCLM_QUERYCONTENTWIDTH, 0, 0)) - 20));
  g_fitAnswer = FALSE;  // declined: the proportional rule
  // Two separators of sw pels take the place of the two gaps of 1 pel in the 119 wide control, so
  // 2 * (sw - 1) more width brings the content back to 100 and the shares to 33, 33 and 34.
  const HWND declined = Make(WS_VISIBLE | MCLS_WIDTHOWNER, 119 + 2 * (sw - 1), 200, {1, 1, 1});
  EXPECT_THAT(Widths(declined), ElementsAre(33, 33, 34));
}

TEST_F(Mclb, JoinedItemTexts) {
  const HWND mclb = Make(kActionsStyle);
  // Fewer fields than columns are accepted: the columns without a field get an empty text, so the
  // row exists in all of them.
  EXPECT_EQ(Send(mclb, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("a")), 0);
  EXPECT_EQ(Cell(mclb, 1, 0), "a");
  EXPECT_EQ(Cell(mclb, 2, 0), "");
  EXPECT_EQ(Joined(mclb, 0), "a\x7F\x7F");
  // The length counts the separators but no terminator: "a" and two separators make 3.
  EXPECT_EQ(Send(mclb, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(0)), 3);
  EXPECT_EQ(Send(mclb, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(1)), LIT_ERROR);
  EXPECT_EQ(Send(mclb, LM_QUERYITEMTEXT, MPFROM2SHORT(1, 256), MPFROMP(std::string(8, '#').data())), 0);
  EXPECT_EQ(Joined(mclb, 1), "");  // no row, no text
  // The fourth field has no column and is lost. The literal is split after \x7F because the d that
  // follows is a hexadecimal digit and would be read as part of the escape; the same holds
  // wherever these texts are split.
  Send(mclb, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("x\x7Fy\x7Fz\x7F" "dropped"));
  EXPECT_EQ(Joined(mclb, 1), "x\x7Fy\x7Fz");
  EXPECT_TRUE(WinSendMsg(mclb, LM_SETITEMTEXT, MPFROMSHORT(1), MPFROMP("p\x7Fq")));
  EXPECT_EQ(Joined(mclb, 1), "p\x7Fq\x7F");

  // A short buffer: cut, and always terminated within it.
  Send(mclb, LM_SETITEMTEXT, MPFROMSHORT(1), MPFROMP("abc\x7F" "de\x7F" "f"));
  // cb includes the terminator, so the result is the smaller of cb - 1 and the 8 characters of the
  // full text. With cb 5 the cut falls just behind the first separator, with 9 the text fits
  // exactly, and 10 changes nothing more.
  const struct {
    USHORT cb;
    SHORT result;
    const char* text;
  } cuts[] = {{1, 0, ""},        {3, 2, "ab"},          {4, 3, "abc"},         {5, 4, "abc\x7F"},
              {6, 5, "abc\x7F" "d"}, {7, 6, "abc\x7F" "de"}, {8, 7, "abc\x7F" "de\x7F"},
              {9, 8, "abc\x7F" "de\x7F" "f"}, {10, 8, "abc\x7F" "de\x7F" "f"}};
  for (const auto& c : cuts) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(Send(mclb, LM_QUERYITEMTEXT, MPFROM2SHORT(1, c.cb), buffer), c.result) << c.cb;
    // strnlen keeps the comparison within cb bytes even if the terminator were missing, which the
    // next check then reports. The largest cb is 10, so buffer[c.cb] stays inside the 16 bytes.
    EXPECT_EQ(std::string(buffer, strnlen(buffer, c.cb)), c.text) << c.cb;
    EXPECT_NE(std::memchr(buffer, '\0', c.cb), nullptr) << c.cb;
    EXPECT_EQ(buffer[c.cb], '#') << c.cb;  // nothing beyond the buffer
  }
}

TEST_F(Mclb, InsertionByKeyColumnKeepsRowsTogether) {
  const HWND mclb = Make(kActionsStyle);
  // The sort order travels in the low half of mp1 and the key column in the high half. The rows
  // come unsorted in both columns, and the two columns order them differently, so the result tells
  // which one was the key.
  for (const char* text : {"b\x7F" "2\x7F" "z", "a\x7F" "3\x7F" "y", "c\x7F" "1\x7F" "x"})
    WinSendMsg(mclb, LM_INSERTITEM, MPFROM2SHORT(LIT_SORTASCENDING, 0), MPFROMP(text));
  EXPECT_EQ(Joined(mclb, 0), "a\x7F" "3\x7F" "y");  // key column 0: by column 1
  EXPECT_EQ(Joined(mclb, 2), "c\x7F" "1\x7F" "x");
  // Key column 2: placed by the text of column 2, the row whole in every column.
  const HWND by2 = Make(kActionsStyle);
  for (const char* text : {"b\x7F" "2\x7F" "z", "a\x7F" "3\x7F" "y", "c\x7F" "1\x7F" "x"})
    WinSendMsg(by2, LM_INSERTITEM, MPFROM2SHORT(LIT_SORTASCENDING, 2), MPFROMP(text));
  // Keys compare as text: "25" comes after "2" and before "3", so the row lands at index 2,
  // between b and a.
  EXPECT_EQ(Send(by2, LM_INSERTITEM, MPFROM2SHORT(LIT_SORTASCENDING, 2), MPFROMP("d\x7F" "25\x7F" "w")), 2);
  EXPECT_EQ(Joined(by2, 0), "c\x7F" "1\x7F" "x");
  EXPECT_EQ(Joined(by2, 2), "d\x7F" "25\x7F" "w");
  EXPECT_EQ(Joined(by2, 3), "a\x7F" "3\x7F" "y");
  // The control has three columns, so key column 4 is refused, and the count shows that no row was
  // added.
  EXPECT_EQ(Send(mclb, LM_INSERTITEM, MPFROM2SHORT(LIT_END, 4), MPFROMP("e")), LIT_ERROR);
  EXPECT_EQ(Send(mclb, LM_QUERYITEMCOUNT), 3);

  const char* texts[] = {"m", "n", "o"};
  LBOXINFO info{LIT_END, 3, 0, 0};
  // Three rows were there, so the new ones take the indexes 3, 4 and 5, and the last of these is
  // returned.
  EXPECT_EQ(Send(mclb, LM_INSERTMULTITEMS, &info, texts), 5);  // the index of the third
  EXPECT_EQ(Cell(mclb, 1, 5), "o");

  // Only the address of record matters, as a handle that can be recognised. It is set and read
  // through the control; column 2 does not hold a copy.
  int record = 0;
  EXPECT_TRUE(WinSendMsg(mclb, LM_SETITEMHANDLE, MPFROMSHORT(2), &record));
  EXPECT_EQ(WinSendMsg(mclb, LM_QUERYITEMHANDLE, MPFROMSHORT(2), nullptr), &record);
  EXPECT_EQ(WinSendMsg(Column(mclb, 2), LM_QUERYITEMHANDLE, MPFROMSHORT(2), nullptr), nullptr);
  // Six rows become five in each column, and the row with the handle moves from index 2 to 1.
  WinSendMsg(mclb, LM_DELETEITEM, MPFROMSHORT(0), nullptr);
  for (USHORT k = 1; k <= 3; ++k) EXPECT_EQ(Send(Column(mclb, k), LM_QUERYITEMCOUNT), 5) << k;
  EXPECT_EQ(WinSendMsg(mclb, LM_QUERYITEMHANDLE, MPFROMSHORT(1), nullptr), &record);  // moved up with its row
}

// Whichever column refuses, before or behind the key column, no column keeps the row.
TEST_F(Mclb, AColumnThatRefusesItsFieldTakesTheRowBackEverywhere) {
  // key is the column that decides the place of the row, refusing the one that cannot take its
  // field. The pairs put the refusing column behind the key column once and before it three times.
  struct Case {
    USHORT key, refusing;
  };
  for (const Case& c : {Case{1, 3}, Case{2, 1}, Case{3, 2}, Case{3, 1}}) {
    const HWND mclb = Make(kActionsStyle);
    Fill(mclb, 2);
    // Sent to the column itself, so the control does not carry the deletion over to the others.
    // That leaves this list box with one row and its neighbours with two.
    WinSendMsg(Column(mclb, c.refusing), LM_DELETEITEM, MPFROMSHORT(1), nullptr);  // it can no longer take row 2
    // The row would go to index 2, past the end of the refusing column. If columns that had
    // already taken their field kept it, they would count 3 below and be a row longer than before.
    EXPECT_EQ(Send(mclb, LM_INSERTITEM, MPFROM2SHORT(LIT_END, c.key), MPFROMP("z\x7Fz\x7Fz")), LIT_ERROR);
    for (USHORT k = 1; k <= 3; ++k)
      EXPECT_EQ(Send(Column(mclb, k), LM_QUERYITEMCOUNT), k == c.refusing ? 1 : 2)
          << "key " << c.key << ", refusing " << c.refusing << ", column " << k;
    WinDestroyWindow(mclb);
  }
}

// Several items go in as the list box puts them: at an index in their
// order, at the end appended, sorted each in its place.
TEST_F(Mclb, SeveralItemsGoInAsTheListBoxPutsThem) {
  // Deliberately out of order, so that sorting can be told from plain insertion. Into "a", "p"
  // they go as n m o a p at index 0, a n m o p at 1, a p n m o at the end and a m n o p when
  // sorted.
  const char* texts[] = {"n", "m", "o"};
  for (LONG index : {LONG{0}, LONG{1}, LONG{LIT_END}, LONG{LIT_SORTASCENDING}}) {
    const HWND mclb = Make(kActionsStyle);
    // A plain list box is the measure: it gets the same rows and the same messages, and the first
    // column must end up equal to it. It is created without WS_VISIBLE, as only its contents
    // count.
    const HWND list = WinCreateWindow(owner_, WC_LISTBOX, "", 0, 0, 0, 100, 100, owner_, HWND_TOP, 1, nullptr, nullptr);
    for (HWND hwnd : {mclb, list})
      for (const char* row : {"a", "p"}) WinSendMsg(hwnd, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(row));
    LBOXINFO info{index, 3, 0, 0};
    WinSendMsg(mclb, LM_INSERTMULTITEMS, &info, texts);
    WinSendMsg(list, LM_INSERTMULTITEMS, &info, texts);
    std::vector<std::string> inMclb, inList;
    for (SHORT row = 0; row < 5; ++row) {
      inMclb.push_back(Cell(mclb, 1, row));
      char buffer[16] = "";
      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(row, sizeof buffer), buffer);
      inList.push_back(buffer);
    }
    EXPECT_EQ(inMclb, inList) << "index " << index;
    EXPECT_EQ(Send(mclb, LM_QUERYITEMCOUNT), 5) << "index " << index;
    EXPECT_EQ(Send(list, LM_QUERYITEMCOUNT), 5) << "index " << index;
    WinDestroyWindow(mclb);
    WinDestroyWindow(list);
  }
}

TEST_F(Mclb, SingleSelectionInStepWithOneNotification) {
  // Only 120 high, so that 30 rows do not fit and the columns can scroll.
  const HWND mclb = Make(kActionsStyle, 400, 120);
  Fill(mclb, 30);
  const POINTL p = OnDesktop(Column(mclb, 2), 20, 40);
  PmInputWheel(-5, p.x, p.y);
  Codes(mclb);  // column 2 scrolled; the others follow once their synchronisation, posted, is handled
  for (USHORT k = 1; k <= 3; ++k) EXPECT_EQ(Send(Column(mclb, k), LM_QUERYTOPINDEX), 5) << k;
  ClickRow(mclb, 2, 3);  // row 3 of the view: row 8
  for (USHORT k = 1; k <= 3; ++k) EXPECT_THAT(Selected(Column(mclb, k)), ElementsAre(8)) << k;
  // Selecting the row in the other two columns must not reach the owner: it hears of the focus and
  // of one selection, not of three.
  EXPECT_THAT(Codes(mclb), ElementsAre(std::to_string(LN_SETFOCUS), std::to_string(LN_SELECT)));
  // Tells the owner which column its last notification came from, since the notification itself
  // carries only the control.
  EXPECT_EQ(Send(mclb, MCLM_QUERYNOTIFYCOLUMN), 2);
  // LM_SELECTITEM to the control: every column, the owner told once.
  WinSendMsg(mclb, LM_SELECTITEM, MPFROMSHORT(4), MPFROMSHORT(TRUE));
  for (USHORT k = 1; k <= 3; ++k) EXPECT_THAT(Selected(Column(mclb, k)), ElementsAre(4)) << k;
  EXPECT_THAT(Codes(mclb), ElementsAre(std::to_string(LN_SELECT)));
}

TEST_F(Mclb, TheWheelOverOneColumnScrollsThemAll) {
  const HWND mclb = Make(kActionsStyle, 400, 120);
  Fill(mclb, 30);
  // Discards the codes of creation and filling, so that only those of the wheel are counted below.
  Codes(mclb);
  const POINTL p = OnDesktop(Column(mclb, 1), 20, 40);
  PmInputWheel(-3, p.x, p.y);
  Drain();
  for (USHORT k = 1; k <= 3; ++k) EXPECT_EQ(Send(Column(mclb, k), LM_QUERYTOPINDEX), 3) << k;
  EXPECT_THAT(Codes(mclb), ElementsAre("4", "4", "4"));  // LN_SCROLL for each notch, none from the others
}

TEST_F(Mclb, MultipleSelectionInStep) {
  const HWND mclb = Make(kActionsStyle | LS_MULTIPLESEL);
  Fill(mclb, 8);
  WinSendMsg(mclb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
  Codes(mclb);
  // The changes go straight to one list box, as they would from the user, so the other columns can
  // follow only if the control passes each change on.
  const HWND col3 = Column(mclb, 3);
  WinSendMsg(col3, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(FALSE));
  WinSendMsg(col3, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
  WinSendMsg(col3, LM_SELECTITEM, MPFROMSHORT(5), MPFROMSHORT(TRUE));
  for (USHORT k = 1; k <= 3; ++k) EXPECT_THAT(Selected(Column(mclb, k)), ElementsAre(2, 5)) << k;
  EXPECT_THAT(Codes(mclb), ElementsAre("1", "1", "1"));  // one for each change in column 3
  // LIT_NONE with FALSE clears the whole selection at once, and this too has to reach the other
  // columns.
  WinSendMsg(col3, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
  for (USHORT k = 1; k <= 3; ++k) EXPECT_THAT(Selected(Column(mclb, k)), IsEmpty()) << k;

  // One column: LN_SELECT passed on, nothing else to do.
  const HWND single = Make(WS_VISIBLE | LS_MULTIPLESEL, 200, 200, {100}, "only");
  Fill(single, 3);
  Codes(single);
  WinSendMsg(single, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
  EXPECT_THAT(Codes(single), ElementsAre("1"));
}

TEST_F(Mclb, ClickSelectLeavesOnlyTheClickedRow) {
  const HWND mclb = Make(kActionsStyle | MCLS_CLICKSELECT);
  Fill(mclb, 8);
  // Selecting through the control adds rows, so 1 and 2 are both selected when the plain click on
  // row 4 has to clear them.
  WinSendMsg(mclb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
  WinSendMsg(mclb, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
  ClickRow(mclb, 3, 4);
  for (USHORT k = 1; k <= 3; ++k) EXPECT_THAT(Selected(Column(mclb, k)), ElementsAre(4)) << k;
  // Queued before the click and so handled first: the click finds Ctrl down and adds row 6 to row
  // 4 where a plain click would replace it. The release below keeps the key from counting as held
  // afterwards.
  PmInputKey(KC_VIRTUALKEY | KC_CTRL, 0, 0, VK_CTRL);  // held while clicking
  ClickRow(mclb, 1, 6);
  PmInputKey(KC_VIRTUALKEY | KC_KEYUP, 0, 0, VK_CTRL);
  for (USHORT k = 1; k <= 3; ++k) EXPECT_THAT(Selected(Column(mclb, k)), ElementsAre(4, 6)) << k;
}

// Rows given a height of their own (LM_SETITEMHEIGHT, here more than twice
// the font's) are found where the columns draw them: a plain click on the
// second row, with every other row selected, leaves only the second.
TEST_F(Mclb, ClickSelectFindsTheRowOfASetHeight) {
  const HWND mclb = Make(kActionsStyle | MCLS_CLICKSELECT);
  Fill(mclb, 8);
  const HWND list = Column(mclb, 2);
  const LONG height = 2 * RowHeight(list) + 3;
  ASSERT_TRUE(LONGFROMMR(WinSendMsg(mclb, LM_SETITEMHEIGHT, MPFROMSHORT(height), nullptr)));
  for (SHORT row = 0; row < 8; ++row)
    if (row != 1) WinSendMsg(mclb, LM_SELECTITEM, MPFROMSHORT(row), MPFROMSHORT(TRUE));
  // The middle of the second row by the set height. With a font height of 16 the rows are 35 high
  // and the point lies 35 + 17 = 52 below the first row's top; reckoned by the font it would fall
  // in row 3, which is selected, and the test would fail.
  const POINTL p = OnDesktop(list, 10, Pos(list).cy - 2 - height - height / 2);
  PmInputMouse(WM_BUTTON1DOWN, p.x, p.y);
  PmInputMouse(WM_BUTTON1UP, p.x, p.y);
  Drain();
  for (USHORT k = 1; k <= 3; ++k) EXPECT_THAT(Selected(Column(mclb, k)), ElementsAre(1)) << k;
}

TEST_F(Mclb, AltAndCtrlArrowsAreConsumedInTheColumns) {
  const HWND mclb = Make(kActionsStyle);
  Fill(mclb, 3);
  // Alt with an arrow moves the focus one column and stops at the first and the last. Ctrl alone
  // leaves it where it is, and Alt with Ctrl acts like Alt. The focus is set anew for each case,
  // so their order does not matter.
  const struct {
    USHORT from;
    ULONG fs;
    USHORT vk;
    USHORT focusAfter;
  } cases[] = {
      {1, KC_ALT, VK_RIGHT, 2},  {2, KC_ALT, VK_LEFT, 1},  {1, KC_ALT, VK_LEFT, 1},
      {3, KC_ALT, VK_RIGHT, 3},  {2, KC_ALT | KC_CTRL, VK_RIGHT, 3},  // Alt first
      {2, KC_CTRL, VK_RIGHT, 2}, {2, KC_CTRL, VK_LEFT, 2},
  };
  const std::vector<LONG> widths = Widths(mclb);
  for (const auto& c : cases) {
    WinSetFocus(HWND_DESKTOP, Column(mclb, c.from));
    owned_.clear();
    Key(c.fs, c.vk);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Column(mclb, c.focusAfter)) << c.from << " " << c.fs << " " << c.vk;
  }
  EXPECT_EQ(Widths(mclb), widths);  // no separators to move
}

TEST_F(Mclb, FocusComesBackToTheLastColumnByTheTitles) {
  const HWND mclb = Make(kActionsStyle);
  WinSetFocus(HWND_DESKTOP, Column(mclb, 3));
  WinSetFocus(HWND_DESKTOP, owner_);
  const HWND title = WinWindowFromID(mclb, 0x7FFF);
  const SWP t = Pos(title);
  // The title window reaches down behind the columns, so the click has to be near its top edge,
  // where the title strip is uncovered.
  const POINTL p = OnDesktop(title, 30, t.cy - 3);
  PmInputMouse(WM_BUTTON1DOWN, p.x, p.y);
  PmInputMouse(WM_BUTTON1UP, p.x, p.y);
  Drain();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Column(mclb, 3));
  WinSetFocus(HWND_DESKTOP, owner_);
  // The control does not keep the focus for itself but hands it to the column that had it last,
  // here again column 3.
  WinSetFocus(HWND_DESKTOP, mclb);  // tabbing to the control
  Drain();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Column(mclb, 3));
}

TEST_F(Mclb, FontsAndColoursDroppedOnAColumn) {
  // Run once with shared colours and once with MCLS_COLUMNCOLORS, where a colour stays with the
  // column it was dropped on.
  for (ULONG own : {0u, ULONG(MCLS_COLUMNCOLORS)}) {
    const HWND mclb = Make(kActionsStyle | own);
    Codes(mclb);
    LONG red = 0xFF0000;
    WinSetPresParam(Column(mclb, 2), PP_BACKGROUNDCOLOR, sizeof red, &red);
    for (USHORT k = 1; k <= 3; ++k) {
      LONG rgb = 0;
      ULONG found = 0;
      // QPF_NOINHERIT leaves out values taken over from an owner window, so only a colour set on
      // this very column counts.
      const ULONG cb = WinQueryPresParam(Column(mclb, k), PP_BACKGROUNDCOLOR, 0, &found, sizeof rgb, &rgb, QPF_NOINHERIT);
      EXPECT_EQ(cb == sizeof rgb && rgb == red, k == 2 || !own) << own << " column " << k;
    }
    // One notification for the drop, however many columns took the colour. mp2 has the kind of
    // change in its high half and the column it was dropped on in its low half.
    EXPECT_THAT(Codes(mclb), ElementsAre(std::to_string(MCLN_PRESPARAMCHANGED) + " mp2 " +
                                         std::to_string((MCLPP_BACKGROUND << 16) | 2)));
    // A font goes to every column in any case, and the control is laid out again.
    const char font[] = "12.Helv";
    WinSetPresParam(Column(mclb, 3), PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font));
    for (USHORT k = 1; k <= 3; ++k) {
      char got[36] = "";
      ULONG found = 0;
      WinQueryPresParam(Column(mclb, k), PP_FONTNAMESIZE, 0, &found, sizeof got, got, QPF_NOINHERIT);
      EXPECT_STREQ(got, font) << k;
    }
    EXPECT_THAT(Codes(mclb), ElementsAre(std::to_string(MCLN_PRESPARAMCHANGED) + " mp2 " +
                                         std::to_string((MCLPP_FONT << 16) | 3)));
    MCLBCDATA cd{};
    WinSendMsg(mclb, MCLM_QUERYCDATA, &cd, nullptr);
    EXPECT_STREQ(cd.szListFont, font);
    EXPECT_EQ(cd.rgbListBack, red);
    // The titles and widths of a queried MCLBCDATA belong to the caller, who releases them with
    // free.
    std::free(cd.pszTitles);
    std::free(cd.plWidths);
  }
}

TEST_F(Mclb, QueryCDataGivesTheCurrentSetUp) {
  const HWND mclb = Make(kActionsStyle);
  MCLBCDATA cd;
  // Filled with a pattern, so that each field checked below can only be right if the control wrote
  // it. This includes those expected to be 0.
  std::memset(&cd, 0xAB, sizeof cd);
  WinSendMsg(mclb, MCLM_QUERYCDATA, &cd, nullptr);
  // cb is not filled in. As MclbCreate refuses a wrong size, it has to be set before the structure
  // is used to create another control.
  EXPECT_EQ(cd.cb, 0u);
  EXPECT_EQ(cd.usColumns, 3);
  EXPECT_EQ(cd.chSeparator, kSep);
  EXPECT_STREQ(cd.pszTitles, "message text\x7F" "button\x7F" "action");
  // These are the fitted widths in pels and not the weights 11, 3 and 6 given at creation.
  EXPECT_THAT(std::vector<LONG>(cd.plWidths, cd.plWidths + 3), ElementsAreArray(Widths(mclb)));
  EXPECT_STREQ(cd.szTitleFont, "8.Helv");
  EXPECT_EQ(cd.rgbTitleBack, WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0));
  EXPECT_EQ(cd.rgbTitleFore, WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0));
  EXPECT_EQ(cd.rgbListBack, 0);
  std::free(cd.pszTitles);
  std::free(cd.plWidths);
  // New titles show at the next paint; one title fewer leaves the last empty.
  WinSendMsg(mclb, MCLM_SETTITLES, MPFROMP("x\x7Fy"), nullptr);
  // The query overwrites both pointers, so the earlier texts and widths had to be freed before it.
  WinSendMsg(mclb, MCLM_QUERYCDATA, &cd, nullptr);
  EXPECT_STREQ(cd.pszTitles, "x\x7Fy\x7F");
  std::free(cd.pszTitles);
  std::free(cd.plWidths);
}

TEST_F(Mclb, OwnerDrawnColumnsAskTheApplicationsOwner) {
  // Set before the control is made and filled, so that OwnerProc has a height to give whenever a
  // column asks for one.
  g_measure = 20;
  const HWND mclb = Make(WS_VISIBLE | LS_OWNERDRAW | MCLS_NOSEPARATORS);
  Fill(mclb, 30);
  const HWND col2 = Column(mclb, 2);
  WinSendMsg(col2, LM_SETTOPINDEX, MPFROMSHORT(3), nullptr);
  const SWP swp = Pos(col2);
  // (top - y) / 20 + top index, top 2 pels below the list box's top.
  EXPECT_EQ(MclbItemFromY(col2, SHORT(swp.cy - 2 - 45)), 5);
  // Each column measures its rows through the control.
  EXPECT_THAT(owned_, IsSupersetOf({"measure 562 1", "measure 562 2", "measure 562 3"}));
}

TEST_F(Mclb, DragAndContextMenuGoToTheControl) {
  const HWND mclb = Make(kActionsStyle);
  Fill(mclb, 3);
  // Stands in front of the control's own procedure and notes the message before passing it on.
  // OwnerProc notes the same text, so the single entry expected below also shows that the message
  // did not travel on to the owner.
  WinSubclassWindow(mclb, [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_CONTEXTMENU && g_owned) g_owned->push_back("control got it");
    return MclbWndProc(hwnd, msg, mp1, mp2);
  });
  owned_.clear();
  const HWND list = Column(mclb, 2);
  const POINTL p = OnDesktop(list, 10, 20);
  PmInputMouse(WM_BUTTON2DOWN, p.x, p.y);
  PmInputMouse(WM_BUTTON2UP, p.x, p.y);
  Drain();
  EXPECT_THAT(owned_, ElementsAre("control got it"));
}

// The separator right of column 1 is tracked (WinTrackRect) by a mouse drag
// or by the arrows after Ctrl+Left or Ctrl+Right in the column, 2 pels a
// step: within the two columns beside it, whose widths change (each from
// its list box less the scroll bar); cancelled, nothing changes.
TEST_F(Mclb, SeparatorsTrackedByMouseAndKeyboard) {
  // MCLS_WIDTHKEEP leaves the widths as they are set, so a width can change in this test only by
  // tracking or by MCLM_SETWIDTHS.
  const HWND mclb = Make(WS_VISIBLE | LS_NOADJUSTPOS | MCLS_WIDTHKEEP, 400, 200, {100, 100, 100});
  Fill(mclb, 3);
  const LONG vs = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  HWND sep = NULLHANDLE;
  char cls[16];
  for (HWND h = WinQueryWindow(mclb, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    if (WinQueryClassName(h, sizeof cls, cls) && std::string(cls) == "MCLBSep" && Pos(h).x == 1 + Widths(mclb)[0])
      sep = h;
  ASSERT_NE(sep, NULLHANDLE);
  // Static because a lambda can become a window procedure only without captures, and without them
  // it reaches only static variables.
  static PFNWP titleProc;
  static int titlePaints;
  titleProc = WinSubclassWindow(WinWindowFromID(mclb, 0x7FFF), [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    titlePaints += msg == WM_PAINT;
    return titleProc(hwnd, msg, mp1, mp2);
  });
  struct Press {
    ULONG fs;
    USHORT vk;
  };
  // The first key of each list only starts the tracking and does not move anything. After it, two
  // steps to the right make 4 pels, while Left and Up make -2, as Up does not move the separator
  // sideways.
  const struct {
    const char* name;
    LONG drag;                  // pels the mouse drags the separator, when no keys
    std::vector<Press> keys;    // typed in column 1
    std::optional<LONG> moved;  // how far the separator went; none when cancelled
  } cases[] = {
      {"dragged right", 20, {}, 20},
      {"dragged left", -30, {}, -30},
      {"dragged past the left end", -110, {}, -101},  // column 1's list box starts at 0
      {"Ctrl+Right, Right, Right, Enter", 0, {{KC_CTRL, VK_RIGHT}, {0, VK_RIGHT}, {0, VK_RIGHT}, {0, VK_ENTER}}, 4},
      {"Ctrl+Left, Left, Up, Enter", 0, {{KC_CTRL, VK_LEFT}, {0, VK_LEFT}, {0, VK_UP}, {0, VK_ENTER}}, -2},
      {"Ctrl+Right, Right, Escape", 0, {{KC_CTRL, VK_RIGHT}, {0, VK_RIGHT}, {0, VK_ESC}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LONG> start{100, 100, 100};
    // Every case starts from the same widths, since the one before it may have moved the
    // separator.
    WinSendMsg(mclb, MCLM_SETWIDTHS, start.data(), nullptr);
    const std::vector<LONG> before = Widths(mclb);
    const LONG x = Pos(sep).x, leftCx = Pos(Column(mclb, 1)).cx, rightCx = Pos(Column(mclb, 2)).cx;
    // A click far away first, lest the drag's press be a double-click.
    const POINTL away = OnDesktop(owner_, 550, 300);
    PmInputMouse(WM_BUTTON1DOWN, away.x, away.y);
    PmInputMouse(WM_BUTTON1UP, away.x, away.y);
    if (!c.keys.empty()) WinSetFocus(HWND_DESKTOP, Column(mclb, 1));
    Drain();
    Codes(mclb);
    // Zeroed only after Drain, so that the repaint caused by setting the widths is not counted.
    titlePaints = 0;
    if (c.keys.empty()) {
      // All queued before the tracking takes the mouse.
      const POINTL from = OnDesktop(sep, 1, 100), to = OnDesktop(sep, 1 + c.drag, 100);
      PmInputMouse(WM_BUTTON1DOWN, from.x, from.y);
      PmInputMouse(WM_MOUSEMOVE, (from.x + to.x) / 2, to.y);
      PmInputMouse(WM_BUTTON1UP, to.x, to.y);
    } else {
      // Not done with Key, which drains after each key: the tracking would then begin before the
      // keys that move and end it are queued.
      for (const Press& key : c.keys) PmInputKey(KC_VIRTUALKEY | key.fs, 0, 0, key.vk);
    }
    Drain();
    // Escape must leave no trace: the same widths, the separator in its place and no word to the
    // owner.
    if (!c.moved) {
      EXPECT_EQ(Widths(mclb), before);
      EXPECT_EQ(Pos(sep).x, x);
      EXPECT_THAT(Codes(mclb), IsEmpty());
      continue;
    }
    // What one column gains the other loses, so their sum stays the same and column 3 is not
    // touched.
    EXPECT_EQ(Widths(mclb)[0], leftCx - vs + *c.moved);
    EXPECT_EQ(Widths(mclb)[1], rightCx - vs - *c.moved);
    EXPECT_EQ(Pos(sep).x, 1 + Widths(mclb)[0]);
    // The owner is told once, with the number of the column to the left of the separator.
    EXPECT_THAT(Codes(mclb), ElementsAre(std::to_string(MCLN_COLUMNSIZED) + " mp2 1"));
    EXPECT_EQ(titlePaints, 1) << "repainted with the new widths";
  }
  // Ended or cancelled, no tracking may keep the mouse, or later clicks would go to the wrong
  // window.
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

}  // namespace
