// The Actions page on its own, on the real resource library and a settings
// file of the test: its two lists filled from the private list, the context
// menus enabled per line, the profile commands with their publishing, and
// the relayout. Message boxes are answered by a send-message hook, as a
// user would click their buttons; what the boxes said is recorded.
#include "settings/actionspage.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "actionprflist.h"
#include "actions_page_fixture.h"
#include "box_watch.h"
#include "drag_gesture.h"
#include "list_bytes.h"
#include "os2.h"
#include "scratch_dir.h"
#include "settings/draglist.h"
#include "settings/settingswindow.h"
#include "test_env.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr char kApp[] = "Moltrax!";

std::deque<ULONG> g_answers;     // the buttons the next boxes are answered with
std::vector<std::string> g_seen;  // box texts, and "apply" for each publish the page makes

void EXPENTRY Watch(HAB, PSMHSTRUCT psmh, BOOL) {
  if (psmh->msg == WMU_APPLY) g_seen.push_back("apply");
  const std::optional<FocusedBox> box = BoxTakingFocus(*psmh);
  if (!box) return;
  g_seen.push_back(box->text);
  if (g_answers.empty()) return;
  ClickBoxButton(box->hwnd, g_answers.front());
  g_answers.pop_front();
}

Rec User(const std::string& text, ULONG fActive = 0) {
  return Rec{static_cast<ULONG>(29 + text.size()), 6, ACTION_PRESS, fActive, 0, 0, 0, text};
}
Rec Predefined(ULONG ulId, const std::string& text, ULONG fActive = 0) {
  return Rec{static_cast<ULONG>(29 + text.size()), 6, ACTION_PRESS, fActive, 1, ulId, 0, text};
}

class ActionsPage : public ActionsPageFixture {
 protected:
  void SetUp() override {
    ActionsPageFixture::SetUp();
    data_.hini = OpenSettings();
    ASSERT_NE(data_.hini, NULLHANDLE);
    ASSERT_TRUE(WinSetHook(hab_, hmq_, HK_SENDMSG, reinterpret_cast<PFN>(Watch), NULLHANDLE));
    g_answers.clear();
    g_seen.clear();
  }
  void TearDown() override {
    WinReleaseHook(hab_, hmq_, HK_SENDMSG, reinterpret_cast<PFN>(Watch), NULLHANDLE);
    ActionsPageFixture::TearDown();
  }

  void Open() {
    LoadPage();
    g_seen.clear();
  }
  SHORT Selected(USHORT id) {
    return SHORT1FROMMR(WinSendMsg(List(id), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
  }
  void Command(USHORT id) { WinSendMsg(page_, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE)); }
  // The menu that shows, found among the desktop's windows.
  HWND Menu(USHORT id) { return WinWindowFromID(WinQueryDesktopWindow(hab_, NULLHANDLE), id); }
  // Asks for the list's menu as the list would, and names the items the
  // menu then enables.
  std::string EnabledItems(USHORT listId, SHORT line) {
    WinSendMsg(page_, WM_CONTROL, MPFROM2SHORT(listId, DLN_CONTEXTMENU), MPFROM2SHORT(line, TRUE));
    const HWND menu = Menu(listId == IDC_DEFINED_LIST ? IDM_DEFINED_MENU : IDM_ACTIVE_MENU);
    std::string enabled;
    const SHORT count = SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, nullptr, nullptr));
    for (SHORT pos = 0; pos < count; ++pos) {
      const USHORT item = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(pos), nullptr));
      if (!(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(item, FALSE), MPFROMSHORT(MIA_DISABLED)))))
        enabled += std::to_string(item) + " ";
    }
    return enabled;
  }
  void Drain() { DrainMessages(hab_); }
  POINTL LinePoint(USHORT id, SHORT i) { return MclbLinePoint(List(id), i); }
  POINTL Centre(USHORT id) {
    SWP swp;
    WinQueryWindowPos(WinWindowFromID(page_, id), &swp);
    POINTL at{swp.x + swp.cx / 2, swp.y + swp.cy / 2};
    WinMapWindowPoints(page_, HWND_DESKTOP, &at, 1);
    return at;
  }
};

// Each record not deleted is one line, sorted, in the list its fActive
// names, with the record as its handle; only one list shows a selection.
TEST_F(ActionsPage, TheListsShowTheRecordsSortedInThreeColumns) {
  Add(User("Zebra?"));
  const PActionPrf pActive = Add(User("Save the file?", 1));
  Add(Predefined(0x802, "Shut down?"));
  PActionPrf pGone = Add(User("Gone?"));
  pGone->fDeleted = 1;
  Add(User("apple?"));
  Open();
  EXPECT_THAT(Lines(IDC_DEFINED_LIST), ElementsAre("\x10shutdown: Shut down?|Yes|Press button",
                                                   "apple?|Yes|Press button", "Zebra?|Yes|Press button"));
  EXPECT_THAT(Lines(IDC_ACTIVE_LIST), ElementsAre("Save the file?|Yes|Press button"));
  EXPECT_EQ(PVOIDFROMMP(WinSendMsg(List(IDC_ACTIVE_LIST), LM_QUERYITEMHANDLE, MPFROMSHORT(0), nullptr)), pActive);
  EXPECT_EQ(Selected(IDC_DEFINED_LIST), LIT_NONE);
  EXPECT_EQ(Selected(IDC_ACTIVE_LIST), 0);
  // A selection made in one list clears the other's.
  Select(IDC_DEFINED_LIST, 1);
  EXPECT_EQ(Selected(IDC_ACTIVE_LIST), LIT_NONE);
  EXPECT_THAT(g_seen, IsEmpty()) << "filling publishes nothing";
}

// Which items a line allows, the line under the pointer being selected;
// none (-1) clears the list's selection.
TEST_F(ActionsPage, TheMenusEnableTheItemsTheLineAllows) {
  Add(User("Mine?"));                          // Defined 0
  Add(Predefined(0x802, "Shut down?"));        // Defined: first, by its mark
  Add(User("Also mine?", 1));                  // Active 0
  Add(Predefined(0x800, "End the window?", 1));  // Active: first
  Add(Predefined(0x801, "End the screen?", 1));
  Add(Predefined(0x802, "Shut down, too?", 1));
  Open();
  ASSERT_THAT(Lines(IDC_ACTIVE_LIST),
              ElementsAre("\x10OS/2 fs close: End the screen?|Yes|Press button",
                          "\x10OS/2 win close: End the window?|Yes|Press button",
                          "\x10shutdown: Shut down, too?|Yes|Press button", "Also mine?|Yes|Press button"));
  struct Case {
    const char* what;
    USHORT list;
    SHORT line;
    const char* enabled;
  };
  const Case cases[] = {
      {"defined, empty area", IDC_DEFINED_LIST, -1, "593 598 "},
      {"defined, user profile", IDC_DEFINED_LIST, 1, "593 594 595 596 597 598 "},
      {"defined, predefined profile", IDC_DEFINED_LIST, 0, "593 594 595 596 598 "},
      {"active, empty area", IDC_ACTIVE_LIST, -1, ""},
      {"active, user profile", IDC_ACTIVE_LIST, 3, "609 610 611 "},
      {"active, fs close", IDC_ACTIVE_LIST, 0, "609 610 612 "},
      {"active, win close", IDC_ACTIVE_LIST, 1, "609 610 612 "},
      {"active, shutdown", IDC_ACTIVE_LIST, 2, "609 610 "},
  };
  for (const Case& c : cases) {
    Select(c.list, 2);
    EXPECT_EQ(EnabledItems(c.list, c.line), c.enabled) << c.what;
    EXPECT_EQ(Selected(c.list), c.line < 0 ? LIT_NONE : c.line) << c.what;
  }
}

// Delete asks, then removes the line, marks the record and publishes; the
// line at the deleted one's place, or the new last one, is selected.
TEST_F(ActionsPage, DeleteAsksAndReselects) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    SHORT line;
    ULONG answer;
    std::vector<std::string> left;
    SHORT selected;
  };
  const Case cases[] = {
      {"a middle line", {"A?", "B?", "C?"}, 1, MBID_YES, {"A?", "C?"}, 1},
      {"the last line", {"A?", "B?", "C?"}, 2, MBID_YES, {"A?", "B?"}, 1},
      {"the only line", {"A?"}, 0, MBID_YES, {}, LIT_NONE},
      {"answered No", {"A?", "B?"}, 1, MBID_NO, {"A?", "B?"}, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ResetActionPrfList(&data_.pActionPrfList, 1), NO_ERROR);
    std::vector<PActionPrf> records;
    for (const std::string& text : c.texts) records.push_back(Add(User(text, 1)));
    Open();
    Select(IDC_ACTIVE_LIST, c.line);
    g_answers = {c.answer};
    Command(IDM_DELETE_ACTIVE);
    std::vector<std::string> left;
    for (const std::string& line : Lines(IDC_ACTIVE_LIST)) left.push_back(line.substr(0, line.find('|')));
    EXPECT_EQ(left, c.left) << c.what;
    EXPECT_EQ(Selected(IDC_ACTIVE_LIST), c.selected) << c.what;
    EXPECT_EQ(ULONG{records[c.line]->fDeleted}, c.answer == MBID_YES ? 1u : 0u) << c.what;
    const std::string question = Text(RT_MESSAGE, 808) + c.texts[c.line] + Text(RT_MESSAGE, 809);
    if (c.answer == MBID_YES)
      EXPECT_THAT(g_seen, ElementsAre(question, "apply")) << c.what;
    else
      EXPECT_THAT(g_seen, ElementsAre(question)) << c.what;
    WinDestroyWindow(page_);
    page_ = NULLHANDLE;
  }
}

// A text that fills the question's buffer leaves no room for the question's
// end, and nothing is written past it.
TEST_F(ActionsPage, TheDeleteQuestionIsBoundedByItsBuffer) {
  const std::string text(2000, 'x');
  Add(User(text));
  Open();
  Select(IDC_DEFINED_LIST, 0);
  g_answers = {MBID_NO};
  Command(IDM_DELETE_DEFINED);
  ASSERT_EQ(g_seen.size(), 1u);
  const std::string head = Text(RT_MESSAGE, 808);
  EXPECT_EQ(g_seen[0], head + text.substr(0, 1899 - head.size()));
}

// Activate and Deactivate move the line, set the record's flag and publish;
// without a selected line they change nothing.
TEST_F(ActionsPage, ActivateAndDeactivateMoveTheLineAndPublish) {
  const PActionPrf pPrf = Add(User("Move me?"));
  Add(User("Stay?", 1));
  Open();
  Select(IDC_DEFINED_LIST, 0);
  Command(IDM_ACTIVATE);
  EXPECT_EQ(ULONG{pPrf->fActive}, 1u);
  EXPECT_THAT(Lines(IDC_DEFINED_LIST), IsEmpty());
  EXPECT_THAT(Lines(IDC_ACTIVE_LIST), ElementsAre("Move me?|Yes|Press button", "Stay?|Yes|Press button"));
  EXPECT_EQ(Selected(IDC_ACTIVE_LIST), 0);
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  EXPECT_TRUE(focus == List(IDC_ACTIVE_LIST) || WinIsChild(focus, List(IDC_ACTIVE_LIST))) << "the focus follows the line";
  Command(IDM_ACTIVATE);  // nothing left to activate
  EXPECT_THAT(Lines(IDC_ACTIVE_LIST).size(), 2u);
  Command(IDM_DEACTIVATE);
  EXPECT_EQ(ULONG{pPrf->fActive}, 0u);
  EXPECT_THAT(Lines(IDC_DEFINED_LIST), ElementsAre("Move me?|Yes|Press button"));
  EXPECT_THAT(Lines(IDC_ACTIVE_LIST), ElementsAre("Stay?|Yes|Press button"));
  EXPECT_THAT(g_seen, ElementsAre("apply", "apply", "apply"));
}

// A line dragged from the Defined list to the Active list activates its
// profile and publishes; dragged back, it is deactivated. The pointer on
// the way says what a drop would do: over its own list a copy, over a push
// button nothing, over the other list a move; a line of the Active list
// has no place in that list.
TEST_F(ActionsPage, DraggingALineBetweenTheListsActivatesAndDeactivatesIt) {
  const PActionPrf pPrf = Add(User("Move me?"));
  Add(User("Stay?", 1));
  Open();
  const std::vector<POINTL> way = {LinePoint(IDC_DEFINED_LIST, 0), Centre(IDC_ACTIONS_UNDO),
                                   LinePoint(IDC_ACTIVE_LIST, 1)};
  EXPECT_THAT(DragWithButton2(hab_, LinePoint(IDC_DEFINED_LIST, 0), way), ElementsAre(9001, 9002, 9000));
  EXPECT_EQ(ULONG{pPrf->fActive}, 1u);
  EXPECT_THAT(Lines(IDC_DEFINED_LIST), IsEmpty());
  EXPECT_THAT(Lines(IDC_ACTIVE_LIST), ElementsAre("Move me?|Yes|Press button", "Stay?|Yes|Press button"));
  EXPECT_EQ(Selected(IDC_ACTIVE_LIST), 0);
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  EXPECT_TRUE(focus == List(IDC_ACTIVE_LIST) || WinIsChild(focus, List(IDC_ACTIVE_LIST)))
      << "the focus follows the line";
  EXPECT_THAT(g_seen, ElementsAre("apply"));

  EXPECT_THAT(DragWithButton2(hab_, LinePoint(IDC_ACTIVE_LIST, 0), {LinePoint(IDC_ACTIVE_LIST, 0)}),
              ElementsAre(9002));
  EXPECT_THAT(Lines(IDC_ACTIVE_LIST), ElementsAre("Move me?|Yes|Press button", "Stay?|Yes|Press button"));
  EXPECT_THAT(g_seen, ElementsAre("apply"));

  DragWithButton2(hab_, LinePoint(IDC_ACTIVE_LIST, 0), {LinePoint(IDC_DEFINED_LIST, 0)});
  EXPECT_EQ(ULONG{pPrf->fActive}, 0u);
  EXPECT_THAT(Lines(IDC_DEFINED_LIST), ElementsAre("Move me?|Yes|Press button"));
  EXPECT_THAT(Lines(IDC_ACTIVE_LIST), ElementsAre("Stay?|Yes|Press button"));
  EXPECT_THAT(g_seen, ElementsAre("apply", "apply"));
  EXPECT_EQ(ShownPointer(), kArrowPointer);
}

// A click of button 2 opens the list's menu for the line under the pointer;
// below the last line, for none.
TEST_F(ActionsPage, AClickOfButtonTwoOpensTheMenuOfTheLineUnderIt) {
  Add(User("Mine?", 1));
  Add(Predefined(0x802, "Shut down?", 1));
  Open();
  for (SHORT line : {SHORT{1}, SHORT{0}, SHORT{2}}) {
    const POINTL at = LinePoint(IDC_ACTIVE_LIST, line);
    PmInputMouse(WM_BUTTON2DOWN, at.x, at.y);
    PmInputMouse(WM_BUTTON2UP, at.x, at.y);
    Drain();
    const HWND menu = Menu(IDM_ACTIVE_MENU);
    EXPECT_TRUE(WinIsWindowVisible(menu)) << line;
    const bool deleteEnabled = !SHORT1FROMMR(
        WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(IDM_DELETE_ACTIVE, FALSE), MPFROMSHORT(MIA_DISABLED)));
    EXPECT_EQ(deleteEnabled, line == 1) << line << ": only the user profile can be deleted";
    EXPECT_EQ(Selected(IDC_ACTIVE_LIST), line == 2 ? LIT_NONE : line) << line;
    WinSendMsg(menu, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_ESC));
    Drain();
  }
}

// Default replaces the list by the predefined profiles; Undo brings back
// the list the settings file holds; deleted records stay away.
TEST_F(ActionsPage, DefaultThenUndoRestoresTheStoredList) {
  const Bytes stored = ListBytes(4096, 2, {RecordBytes(User("Stored?", 1)), RecordBytes(User("Kept?"))});
  ASSERT_TRUE(PrfWriteProfileData(data_.hini, kApp, "ActionPrfList", stored.data(), static_cast<ULONG>(stored.size())));
  Add(User("Unsaved?"));
  Add(User("Deleted?"))->fDeleted = 1;
  Open();
  EXPECT_THAT(Lines(IDC_DEFINED_LIST), ElementsAre("Unsaved?|Yes|Press button"));
  Command(IDC_ACTIONS_DEFAULT);
  EXPECT_THAT(Lines(IDC_DEFINED_LIST), ElementsAre(StartsWith("\x10shutdown: ")));
  EXPECT_THAT(Lines(IDC_ACTIVE_LIST), ElementsAre(StartsWith("\x10OS/2 fs close: "), StartsWith("\x10OS/2 win close: ")));
  Command(IDC_ACTIONS_UNDO);
  EXPECT_THAT(Lines(IDC_DEFINED_LIST), ElementsAre("Kept?|Yes|Press button"));
  EXPECT_THAT(Lines(IDC_ACTIVE_LIST), ElementsAre("Stored?|Yes|Press button"));
  EXPECT_THAT(g_seen, ElementsAre("apply", "apply"));
}

// Test needs Moltrax! active; the page alone has no Session page to say so.
TEST_F(ActionsPage, TestWhileNotActiveOnlyTellsSo) {
  Add(Predefined(0x800, "End the window?", 1));
  Open();
  g_answers = {MBID_CANCEL};
  Command(IDM_TEST);
  EXPECT_THAT(g_seen, ElementsAre(Text(RT_MESSAGE, 825)));
}

// The titles and lists keep their left edges, follow the width one to one
// and scale with the height.
TEST_F(ActionsPage, TheRelayoutFollowsThePagesSize) {
  Open();
  auto pos = [this](USHORT id) {
    SWP swp;
    WinQueryWindowPos(WinWindowFromID(page_, id), &swp);
    return swp;
  };
  SWP page;
  WinQueryWindowPos(page_, &page);
  std::vector<SWP> before;
  for (USHORT id : {IDC_DEFINED_TITLE, IDC_DEFINED_LIST, IDC_ACTIVE_TITLE, IDC_ACTIVE_LIST}) before.push_back(pos(id));
  WinSetWindowPos(page_, NULLHANDLE, 0, 0, page.cx + 40, page.cy * 2, SWP_SIZE);
  size_t i = 0;
  for (USHORT id : {IDC_DEFINED_TITLE, IDC_DEFINED_LIST, IDC_ACTIVE_TITLE, IDC_ACTIVE_LIST}) {
    const SWP now = pos(id), was = before[i++];
    EXPECT_EQ(now.x, was.x) << id;
    EXPECT_EQ(now.y, was.y * 2) << id;
    EXPECT_EQ(now.cx, was.cx + 40) << id;
    EXPECT_EQ(now.cy, was.cy * 2) << id;
  }
}

// Escape and Enter never dismiss the page: Enter on the default button is
// Undo, Enter on a list opens its menu.
TEST_F(ActionsPage, EnterAndEscapeKeepThePage) {
  Add(User("Mine?"));
  Open();
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(page_, IDC_ACTIONS_UNDO));
  Drain();
  PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ESC);
  PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ENTER);
  Drain();
  EXPECT_TRUE(WinIsWindowVisible(page_));
  EXPECT_THAT(g_seen, ElementsAre("apply")) << "Undo, and only Undo";
  WinSetFocus(HWND_DESKTOP, List(IDC_DEFINED_LIST));
  Drain();
  PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ENTER);
  Drain();
  EXPECT_TRUE(WinIsWindowVisible(Menu(IDM_DEFINED_MENU)));
  EXPECT_TRUE(WinIsWindowVisible(page_));
}

}  // namespace
