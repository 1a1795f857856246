// The entry field: its text byte for byte, editing through the input path,
// the selection, the clipboard, the mouse and the owner's notifications.
#include <string>
#include <vector>

#include "os2/gpi.h"
#include "os2/pminput.h"
#include "pm_fixture.h"

namespace {

// Exercises one entry field inside a client window whose procedure, OwnerProc, records the field's
// notifications in g_notes. The fixture creates the windows and gives the field the focus; the
// helpers then type, press keys, measure text and read back the text, selection and clipboard.
// Type and Key drain the queue themselves, while mouse input must be drained by the test.
// Selections are pairs of character offsets, equal when there is just a cursor.
constexpr USHORT kId = 577;

std::vector<std::string> g_notes;  // the owner's EN_* notifications from the field

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // WM_CONTROL packs the control's id in the low half of mp1 and the notification code in the high
  // half.
  if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == kId) {
    switch (SHORT2FROMMP(mp1)) {
      case EN_SETFOCUS:
        g_notes.push_back("EN_SETFOCUS");
        break;
      case EN_KILLFOCUS:
        g_notes.push_back("EN_KILLFOCUS");
        break;
      case EN_CHANGE:
        g_notes.push_back("EN_CHANGE");
        break;
      default:
        // An unexpected code still leaves an entry, so it would upset a comparison with the whole
        // list.
        g_notes.push_back("other");
        break;
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class EntryField : public PmTest {
 protected:
  EntryField() {
    g_notes.clear();
    WinRegisterClass(hab_, "FieldOwner", OwnerProc, 0, 0);
    frame_ = MakeFrame(100, 100, 300, 100);
    // The field's owner must be a window of this class, as notifications go to the owner and
    // OwnerProc is what records them.
    owner_ = WinCreateWindow(frame_, "FieldOwner", "", WS_VISIBLE, 0, 0, 300, 100, frame_, HWND_TOP, FID_CLIENT,
                             nullptr, nullptr);
    field_ = WinCreateWindow(owner_, WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL, 10, 40,
                             200, 24, owner_, HWND_TOP, kId, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, field_);
    // Cleared again because giving the field the focus has already been notified, and tests count
    // from here.
    g_notes.clear();
  }
  ~EntryField() override { WinDestroyWindow(frame_); }

  std::string Text() {
    // One byte more than the text, for the terminating zero; the resize then cuts the string to
    // the count that was copied.
    std::string text(WinQueryWindowTextLength(field_) + 1, '\0');
    text.resize(WinQueryWindowText(field_, static_cast<LONG>(text.size()), text.data()));
    return text;
  }
  std::pair<int, int> Sel() {
    MRESULT sel = WinSendMsg(field_, EM_QUERYSEL, MPVOID, MPVOID);
    return {SHORT1FROMMR(sel), SHORT2FROMMR(sel)};
  }
  void Type(const std::string& text) {
    // Through UCHAR, so a byte above 127 doesn't become a negative number and spread into the
    // upper bits of the character code.
    for (char c : text) PmInputKey(KC_CHAR, 0, static_cast<UCHAR>(c), 0);
    Drain();
  }
  void Key(USHORT vk, ULONG shifts = 0) {
    PmInputKey(KC_VIRTUALKEY | shifts, 0, 0, vk);
    Drain();
  }
  // The x on the desktop of the boundary after the first n characters.
  LONG XAfter(size_t n) {
    const std::string text = Text().substr(0, n);
    HPS hps = WinGetPS(field_);
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(hps, static_cast<LONG>(text.size()), const_cast<PCH>(text.c_str()), TXTBOX_COUNT, box);
    WinReleasePS(hps);
    // TXTBOX_CONCAT is the point where following text would start, which is the boundary wanted;
    // 12 is half the field's height of 24.
    POINTL p{3 + (text.empty() ? 0 : box[TXTBOX_CONCAT].x), 12};  // inside the margin
    WinMapWindowPoints(field_, HWND_DESKTOP, &p, 1);
    return p.x;
  }
  LONG Y() {
    POINTL p{0, 12};
    WinMapWindowPoints(field_, HWND_DESKTOP, &p, 1);
    return p.y;
  }
  std::string Clipboard() {
    WinOpenClipbrd(hab_);
    const ULONG handle = WinQueryClipbrdData(hab_, CF_TEXT);
    PCSZ text = handle ? PmQueryClipbrdText(handle) : nullptr;
    std::string copy = text ? text : "<none>";
    WinCloseClipbrd(hab_);
    return copy;
  }

  HWND frame_, owner_, field_;
};

TEST_F(EntryField, TheTextKeepsEveryCodePage437Byte) {
  std::string every;
  // Starts at 1 because a zero byte would end the text.
  for (int c = 1; c < 256; ++c) every += static_cast<char>(c);
  for (const std::string& text :
       {std::string("\x10OS/2 win close: Close\rthe window?"), every, std::string(950, 'w')}) {
    ASSERT_TRUE(WinSetWindowText(field_, text.c_str()));
    EXPECT_EQ(WinQueryWindowTextLength(field_), static_cast<LONG>(text.size()));
    EXPECT_EQ(Text(), text);
  }
  // A program's text is kept whole beyond the limit; typing stops at it.
  WinSendMsg(field_, EM_SETTEXTLIMIT, MPFROMSHORT(5), MPVOID);
  WinSetWindowText(field_, "abcdefg");
  EXPECT_EQ(Text(), "abcdefg");
  WinSetWindowText(field_, "abcd");
  Key(VK_END);
  // Four characters under a limit of 5 leave room for one, so x goes in and y and z are refused.
  Type("xyz");
  EXPECT_EQ(Text(), "abcdx");
}

TEST_F(EntryField, EditingKeys) {
  struct Step {
    USHORT vk;  // 0: type the text
    ULONG shifts;
    const char* text;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string text;
    std::pair<int, int> sel;
  };
  // Each case starts from "hello world" with the cursor at 0. Ctrl+Right goes to the start of the
  // next word, offset 6, so typing "_" gives "hello _world" with the cursor at 7. From the end,
  // 11, Shift+Left twice selects 9 to 11, and Delete leaves "hello wor" with the cursor at 9.
  const Case cases[] = {
      {"Backspace at the end", {{VK_END, 0, ""}, {VK_BACKSPACE, 0, ""}}, "hello worl", {10, 10}},
      {"Delete at the start", {{VK_DELETE, 0, ""}}, "ello world", {0, 0}},
      {"Right then typing inserts", {{VK_RIGHT, 0, ""}, {0, 0, "XY"}}, "hXYello world", {3, 3}},
      {"Ctrl+Right by word", {{VK_RIGHT, KC_CTRL, ""}, {0, 0, "_"}}, "hello _world", {7, 7}},
      {"Ctrl+Left by word", {{VK_END, 0, ""}, {VK_LEFT, KC_CTRL, ""}, {VK_LEFT, KC_CTRL, ""}}, "hello world", {0, 0}},
      {"Shift+Left selects, Delete removes it",
       {{VK_END, 0, ""}, {VK_LEFT, KC_SHIFT, ""}, {VK_LEFT, KC_SHIFT, ""}, {VK_DELETE, 0, ""}},
       "hello wor",
       {9, 9}},
      {"Shift+Home then typing replaces all", {{VK_END, 0, ""}, {VK_HOME, KC_SHIFT, ""}, {0, 0, "x"}}, "x", {1, 1}},
      {"Shift+Ctrl+Right selects a word", {{VK_RIGHT, KC_SHIFT | KC_CTRL, ""}}, "hello world", {0, 6}},
      {"Insert switches to overwrite", {{VK_INSERT, 0, ""}, {0, 0, "J"}}, "Jello world", {1, 1}},
      {"overwrite at the end appends", {{VK_INSERT, 0, ""}, {VK_END, 0, ""}, {0, 0, "!"}}, "hello world!", {12, 12}},
      {"Backspace at the start does nothing", {{VK_BACKSPACE, 0, ""}}, "hello world", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one field and some switch it to overwrite, so the mode has to be put back or
    // the next case would inherit it.
    WinSendMsg(field_, EM_SETINSERTMODE, MPFROMSHORT(TRUE), MPVOID);
    WinSetWindowText(field_, "hello world");
    for (const Step& step : c.steps) {
      if (step.vk)
        Key(step.vk, step.shifts);
      else
        Type(step.text);
    }
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Sel(), c.sel);
  }
}

TEST_F(EntryField, ReadOnlyRefusesEditsButMovesAndCopies) {
  WinSetWindowText(field_, "fixed text");
  WinSendMsg(field_, EM_SETREADONLY, MPFROMSHORT(TRUE), MPVOID);
  EXPECT_TRUE(WinSendMsg(field_, EM_QUERYREADONLY, MPVOID, MPVOID));
  Type("x");
  Key(VK_DELETE);
  // Selects the whole text, 0 to 10, so that the cut which follows has something it could remove.
  Key(VK_END, KC_SHIFT);
  Key(VK_DELETE, KC_SHIFT);  // cut: refused
  EXPECT_EQ(Text(), "fixed text");
  EXPECT_EQ(Sel(), std::make_pair(0, 10));
  // Copying is allowed, and it also fills the clipboard, so the paste below is refused although
  // there is text to paste.
  Key(VK_INSERT, KC_CTRL);
  EXPECT_EQ(Clipboard(), "fixed text");
  EXPECT_FALSE(WinSendMsg(field_, EM_PASTE, MPVOID, MPVOID));
  EXPECT_EQ(Text(), "fixed text");
}

TEST_F(EntryField, CutCopyAndPasteGoThroughTheClipboard) {
  WinSetWindowText(field_, "hello world");
  // Offsets 6 to 11 cover "world"; the end is exclusive.
  WinSendMsg(field_, EM_SETSEL, MPFROM2SHORT(6, 11), MPVOID);
  Key(VK_INSERT, KC_CTRL);  // copy
  EXPECT_EQ(Clipboard(), "world");
  EXPECT_EQ(Text(), "hello world");
  WinSendMsg(field_, EM_SETSEL, MPFROM2SHORT(0, 5), MPVOID);
  Key(VK_DELETE, KC_SHIFT);  // cut
  EXPECT_EQ(Clipboard(), "hello");
  EXPECT_EQ(Text(), " world");
  Key(VK_END);
  Key(VK_INSERT, KC_SHIFT);  // paste
  EXPECT_EQ(Text(), " worldhello");
  // The cursor ends after the pasted text: 6 characters were there and 5 came in.
  EXPECT_EQ(Sel(), std::make_pair(11, 11));
  // The messages do the same; a paste stops at the limit.
  WinSendMsg(field_, EM_SETSEL, MPFROM2SHORT(0, 1), MPVOID);
  // Cuts the leading blank, which leaves 10 characters and a clipboard holding that one blank.
  EXPECT_TRUE(WinSendMsg(field_, EM_CUT, MPVOID, MPVOID));
  EXPECT_EQ(Clipboard(), " ");
  // With 10 characters present, a limit of 11 lets the first paste in and leaves no room for the
  // second.
  WinSendMsg(field_, EM_SETTEXTLIMIT, MPFROMSHORT(11), MPVOID);
  WinSendMsg(field_, EM_SETSEL, MPFROM2SHORT(0, 0), MPVOID);
  EXPECT_TRUE(WinSendMsg(field_, EM_PASTE, MPVOID, MPVOID));
  EXPECT_EQ(Text(), " worldhello");
  WinSendMsg(field_, EM_SETSEL, MPFROM2SHORT(11, 11), MPVOID);
  EXPECT_FALSE(WinSendMsg(field_, EM_PASTE, MPVOID, MPVOID));           // full: nothing changes
  EXPECT_TRUE(WinSendMsg(field_, EM_COPY, MPVOID, MPVOID) == nullptr);  // no selection, nothing copied
  // Offsets 1 to 6 are the "world" of " worldhello", and the blank before it stays.
  WinSendMsg(field_, EM_SETSEL, MPFROM2SHORT(1, 6), MPVOID);
  EXPECT_TRUE(WinSendMsg(field_, EM_CLEAR, MPVOID, MPVOID));
  EXPECT_EQ(Text(), " hello");
}

TEST_F(EntryField, ChangedFlagAndNotifications) {
  WinSetWindowText(field_, "abc");
  EXPECT_TRUE(WinSendMsg(field_, EM_QUERYCHANGED, MPVOID, MPVOID));
  // The first query has reset the flag, so asking again without a new change gives false.
  EXPECT_FALSE(WinSendMsg(field_, EM_QUERYCHANGED, MPVOID, MPVOID));
  Type("d");
  Key(VK_LEFT);  // no change
  EXPECT_TRUE(WinSendMsg(field_, EM_QUERYCHANGED, MPVOID, MPVOID));
  // Setting the text left the cursor at 0, so the typed letter goes in front.
  EXPECT_EQ(Text(), "dabc");
  Type("e");
  Text();  // reading the text takes the change too
  EXPECT_FALSE(WinSendMsg(field_, EM_QUERYCHANGED, MPVOID, MPVOID));

  const HWND other = MakeButton(owner_, 1, 0);
  WinSetFocus(HWND_DESKTOP, other);
  WinSetFocus(HWND_DESKTOP, field_);
  // The three changes are the set text, "d" and "e"; the arrow key and the queries added none.
  EXPECT_EQ(g_notes, (std::vector<std::string>{"EN_CHANGE", "EN_CHANGE", "EN_CHANGE", "EN_KILLFOCUS", "EN_SETFOCUS"}));
}

TEST_F(EntryField, TheMousePlacesTheCursorAndSelects) {
  WinSetWindowText(field_, "hello big world");
  PmInputMouse(WM_BUTTON1DOWN, XAfter(6), Y());
  PmInputMouse(WM_BUTTON1UP, XAfter(6), Y());
  Drain();
  EXPECT_EQ(Sel(), std::make_pair(6, 6));
  // A drag from after "hello " to the end.
  PmInputMouse(WM_BUTTON1DOWN, XAfter(6), Y() - 5);  // far from the last press: no double click
  // The drag ends 20 pixels past the last character, and the selection stops at the text's end,
  // 15.
  PmInputMouse(WM_MOUSEMOVE, XAfter(15) + 20, Y());
  PmInputMouse(WM_BUTTON1UP, XAfter(15) + 20, Y());
  Drain();
  EXPECT_EQ(Sel(), std::make_pair(6, 15));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  // A double click selects the word under it.
  PmInputMouse(WM_BUTTON1DOWN, XAfter(7), Y());
  PmInputMouse(WM_BUTTON1UP, XAfter(7), Y());
  PmInputMouse(WM_BUTTON1DOWN, XAfter(7), Y());
  PmInputMouse(WM_BUTTON1UP, XAfter(7), Y());
  Drain();
  EXPECT_EQ(Sel(), std::make_pair(6, 9));
}

TEST_F(EntryField, TheTextScrollsToKeepTheCursorInView) {
  // Raised above the 60 characters typed, so the field's width and not the limit is what is
  // tested.
  WinSendMsg(field_, EM_SETTEXTLIMIT, MPFROMSHORT(100), MPVOID);
  Type(std::string(60, 'W'));
  const SHORT first = SHORT1FROMMR(WinSendMsg(field_, EM_QUERYFIRSTCHAR, MPVOID, MPVOID));
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 60);
  Key(VK_HOME);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(field_, EM_QUERYFIRSTCHAR, MPVOID, MPVOID)), 0);
  Key(VK_END);
  // The same first character as after typing, so End scrolls just as far as typing did.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(field_, EM_QUERYFIRSTCHAR, MPVOID, MPVOID)), first);

  // Without ES_AUTOSCROLL typing stops where the field is full.
  WinSetWindowBits(field_, QWL_STYLE, 0, ES_AUTOSCROLL);
  WinSetWindowText(field_, "");
  Type(std::string(60, 'W'));
  const LONG kept = WinQueryWindowTextLength(field_);
  EXPECT_GT(kept, 5);
  EXPECT_LT(kept, 60);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(field_, EM_QUERYFIRSTCHAR, MPVOID, MPVOID)), 0);
  // Width in pixels of n letters W, measured in the field's own presentation space so that the
  // font is the same.
  auto width = [this](LONG n) {
    HPS hps = WinGetPS(field_);
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(hps, n, const_cast<PCH>(std::string(n, 'W').c_str()), TXTBOX_COUNT, box);
    WinReleasePS(hps);
    return box[TXTBOX_CONCAT].x;
  };
  // 200 wide less 3 pixels of margin at either side, which gives 194.
  const LONG textWidth = 200 - 2 * 3;  // inside the margin
  EXPECT_LE(width(kept), textWidth);
  // Together with the line above, this shows that typing stopped at the last letter that still
  // fits, not earlier.
  EXPECT_GT(width(kept + 1), textWidth);
}

}  // namespace
