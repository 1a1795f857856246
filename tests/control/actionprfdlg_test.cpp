// The action profile dialog run by the Actions page's New, Edit and Copy, on
// the real resource library: the dialog's controls, what OK stores in the
// private list and the page's lines, the duplicate check, and a list that
// cannot grow. The dialog is modal; a script of steps, one per timer tick of
// its loop, types into it through the input path. Each tick comes only when
// everything posted before has been handled, so a step sees what the keys
// of the step before did. Message boxes are answered with their Cancel
// button by a send-message hook, which records their texts and titles.
#include "settings/actionprfdlg.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "actionprflist.h"
#include "actionprfwalk.h"
#include "actions_page_fixture.h"
#include "box_watch.h"
#include "child_process.h"
#include "drag_gesture.h"
#include "list_bytes.h"
#include "os2.h"
#include "os2/pminput.h"
#include "os2/pmwaitingboxes.h"
#include "profiledata.h"
#include "scratch_dir.h"
#include "settings/actionprfline.h"
#include "settings/actionspage.h"
#include "settings/settingswindow.h"
#include "settings/snifferdlg.h"
#include "terminal_box.h"
#include "test_env.h"
#include "x_server.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr ULONG kScriptTimer = 1;
constexpr int kMostTicks = 500;  // a script that hangs ends the dialog's loop

// The error boxes of the dialog: Cancel, the error icon, moveable.
const std::string kErrorBoxStyle = [] {
  char sz[16];
  std::snprintf(sz, sizeof sz, "0x%lx", static_cast<unsigned long>(MB_CANCEL | MB_ERROR | MB_MOVEABLE));
  return std::string(sz);
}();

using Step = std::function<void()>;

HWND g_dialog = NULLHANDLE;       // the dialog while it runs
std::vector<std::string> g_seen;  // "box <title>: <text>" for each box; "apply" for each publish
std::vector<Step> g_steps;
size_t g_next = 0;
int g_ticks = 0;

void EXPENTRY Watch(HAB, PSMHSTRUCT psmh, BOOL) {
  if (psmh->msg == WM_INITDLG) g_dialog = psmh->hwnd;
  if (psmh->msg == WMU_APPLY) g_seen.push_back("apply");
  const std::optional<FocusedBox> box = BoxTakingFocus(*psmh);
  if (!box) return;
  CHAR szTitle[1024] = "";
  WinQueryWindowText(box->hwnd, sizeof szTitle, szTitle);
  g_seen.push_back(std::string("box ") + szTitle + ": " + box->text);
  ClickBoxButton(box->hwnd, MBID_CANCEL);
}

MRESULT EXPENTRY ScriptProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_TIMER) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (++g_ticks == kMostTicks && g_dialog) WinDismissDlg(g_dialog, DID_ERROR);
  if (g_next < g_steps.size() && g_dialog && WinIsWindowVisible(g_dialog)) g_steps[g_next++]();
  return nullptr;
}

// Steps.
Step Type(const std::string& text) {
  return [text] {
    for (char c : text) PmInputKey(KC_CHAR, 0, static_cast<UCHAR>(c), 0);
  };
}
Step Key(USHORT vk, ULONG fs = 0) {
  return [vk, fs] {
    PmInputKey(KC_VIRTUALKEY | fs, 0, 0, vk);
    PmInputKey(KC_VIRTUALKEY | KC_KEYUP | fs, 0, 0, vk);
  };
}
// A click on the middle of a control; on a drop-down list, whose
// rectangle holds the list dropped below its field, on the field.
Step Click(USHORT id) {
  return [id] {
    SWP swp;
    WinQueryWindowPos(WinWindowFromID(g_dialog, id), &swp);
    const bool dropDown = id == IDC_PRF_BUTTON || id == IDC_PRF_ACTION;
    POINTL at{swp.x + swp.cx / 2, dropDown ? swp.y + swp.cy - 6 : swp.y + swp.cy / 2};
    WinMapWindowPoints(g_dialog, HWND_DESKTOP, &at, 1);
    PmInputMouse(WM_BUTTON1DOWN, at.x, at.y);
    PmInputMouse(WM_BUTTON1UP, at.x, at.y);
  };
}
// A click on a row of the dropped list, which has the focus and shows its
// rows whole within a two-pel inset.
Step ClickRow(LONG row, LONG rows) {
  return [row, rows] {
    SWP swp;
    WinQueryWindowPos(WinQueryFocus(HWND_DESKTOP), &swp);
    const LONG height = (swp.cy - 4) / rows;
    const LONG x = swp.x + swp.cx / 3, y = swp.y + swp.cy - 2 - height * row - height / 2;
    PmInputMouse(WM_BUTTON1DOWN, x, y);
    PmInputMouse(WM_BUTTON1UP, x, y);
  };
}
const Step kOk = Key(VK_ENTER), kEscape = Key(VK_ESC);
// Waits, tick after tick, until what the step asks holds.
Step Until(std::function<bool()> holds) {
  return [holds] {
    if (!holds()) --g_next;
  };
}

std::string ItemText(USHORT id) {
  CHAR sz[1024] = "";
  WinQueryWindowText(WinWindowFromID(g_dialog, id), sizeof sz, sz);
  return sz;
}
SHORT Selection(USHORT id) {
  return SHORT1FROMMR(WinSendMsg(WinWindowFromID(g_dialog, id), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
}

// What the dialog shows: its title, the text (and whether it takes input),
// the two choices and the control with the focus.
std::string Shown() {
  const HWND hwndText = WinWindowFromID(g_dialog, IDC_PRF_MESSAGE);
  return ItemText(FID_TITLEBAR) + " | " + ItemText(IDC_PRF_MESSAGE) +
         (WinIsWindowEnabled(hwndText) ? "" : " (disabled)") +
         " | " + std::to_string(Selection(IDC_PRF_BUTTON)) + " " + std::to_string(Selection(IDC_PRF_ACTION)) +
         " | focus " + std::to_string(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID));
}

Rec User(const std::string& text, ULONG fActive = 0) { return Rec{0, MBID_YES, ACTION_PRESS, fActive, 0, 0, 0, text}; }
Rec Predefined(ULONG ulId, const std::string& text, ULONG fActive = 1, ULONG button = MBID_YES,
               ULONG action = ACTION_PRESS) {
  return Rec{0, button, action, fActive, 1, ulId, 0, text};
}

class ActionPrfDialog : public ActionsPageFixture {
 protected:
  void SetUp() override {
    ActionsPageFixture::SetUp();
    ASSERT_TRUE(WinSetHook(hab_, hmq_, HK_SENDMSG, reinterpret_cast<PFN>(Watch), NULLHANDLE));
    WinRegisterClass(hab_, "TestScript", ScriptProc, 0, 0);
    driver_ = WinCreateWindow(HWND_OBJECT, "TestScript", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    g_seen.clear();
    recordStart_ = ReadFileText(TestRecordPath()).size();
  }
  void TearDown() override {
    WinReleaseHook(hab_, hmq_, HK_SENDMSG, reinterpret_cast<PFN>(Watch), NULLHANDLE);
    WinDestroyWindow(driver_);
    ActionsPageFixture::TearDown();
  }

  // A fresh list of the records, and the page showing them.
  std::vector<PActionPrf> Open(const std::vector<Rec>& records) {
    if (page_) WinDestroyWindow(page_);
    EXPECT_EQ(ResetActionPrfList(&data_.pActionPrfList, 1), NO_ERROR);
    std::vector<PActionPrf> added;
    for (const Rec& rec : records) added.push_back(Add(rec));
    ShowPage();
    return added;
  }
  // The page showing the list as it is.
  void ShowPage() {
    LoadPage();
    g_seen.clear();
  }
  // Runs the steps in the dialog that starts; returns when it has gone.
  void Script(std::vector<Step> steps, std::function<void()> start) {
    g_dialog = NULLHANDLE;
    g_steps = std::move(steps);
    g_next = 0;
    g_ticks = 0;
    WinStartTimer(hab_, driver_, kScriptTimer, 10);
    start();
    WinStopTimer(hab_, driver_, kScriptTimer);
    EXPECT_LT(g_ticks, kMostTicks) << "the dialog never ended";
    EXPECT_EQ(g_next, g_steps.size()) << "steps left when the dialog ended";
  }
  // A command of the page's menus, run with the steps.
  void Command(USHORT id, std::vector<Step> steps) {
    Script(std::move(steps), [&] { WinSendMsg(page_, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE)); });
  }
  ULONG Edit(ULONG mode, USHORT listId, BOOL fRemove, std::vector<Step> steps) {
    ULONG result = 0;
    Script(std::move(steps),
           [&] { result = EditActionPrf(page_, hmod_, mode, listId, data_.pActionPrfList, fRemove); });
    return result;
  }
  PActionPrf Handle(USHORT id, SHORT index) {
    return static_cast<PActionPrf>(PVOIDFROMMP(WinSendMsg(List(id), LM_QUERYITEMHANDLE, MPFROMSHORT(index), nullptr)));
  }
  // The records of the private list: "text button action", where set a, p
  // and d for active, predefined and deleted, and with fCb the record's size.
  std::vector<std::string> Records(bool fCb = false) {
    std::vector<std::string> records;
    WalkActionPrfList(data_.pActionPrfList, [&](const ActionPrf* p, ULONG) {
      records.push_back(std::string(p->szMessage) + " " + std::to_string(p->ulButtonId) + " " +
                        std::to_string(p->ulAction) + (p->fActive ? " a" : "") + (p->fPredefined ? " p" : "") +
                        (p->fDeleted ? " d" : "") + (fCb ? " cb" + std::to_string(p->cb) : ""));
      return true;
    });
    return records;
  }
  // The list the next run reads from the settings file, as bytes.
  std::string NextRunsList() {
    ProfileData next{};
    next.hab = hab_;
    next.hini = OpenSettings();
    const APIRET rc = LoadProfileData(hab_, &next, PD_ACTIONPRFLIST);
    const std::string bytes = rc == NO_ERROR ? Hex(next.pActionPrfList, QueryActionPrfListSize(next.pActionPrfList))
                                             : "error " + std::to_string(rc);
    PrfCloseProfile(next.hini);
    if (next.pActionPrfList) DosFreeMem(next.pActionPrfList);
    return bytes;
  }
  // The styles of the boxes shown since the test began, from the record file.
  std::vector<std::string> BoxStyles() {
    std::istringstream recorded(ReadFileText(TestRecordPath()).substr(recordStart_));
    std::vector<std::string> styles;
    for (std::string line; std::getline(recorded, line);)
      if (line.rfind("WinMessageBox style=", 0) == 0) styles.push_back(line.substr(20, line.find(' ', 20) - 20));
    return styles;
  }
  std::string Duplicate(ULONG title) { return "box " + Text(RT_STRING, title) + ": " + Text(RT_MESSAGE, 810); }

  size_t recordStart_ = 0;
  HWND driver_ = NULLHANDLE;
};

// New opens on an empty profile with "OK" and "Press button" chosen; OK adds
// the typed text as an inactive user profile with 16 spare bytes, unless the
// text is empty or another profile that is not deleted has it exactly.
TEST_F(ActionPrfDialog, NewAddsTheTypedProfileUnlessEmptyOrTaken) {
  struct Case {
    const char* what;
    std::vector<Rec> records;
    std::string typed;
    std::vector<std::string> seen;
    std::vector<std::string> defined;  // the Defined list afterwards
  };
  const std::string taken = Duplicate(288);
  const Case cases[] = {
      {"an empty text", {}, "", {"apply"}, {}},
      {"a new text", {User("Keep?")}, "Save?", {"apply"}, {"Keep?|Yes|Press button", "Save?|OK|Press button"}},
      {"a Defined profile's", {User("Save?")}, "Save?", {taken}, {"Save?|Yes|Press button"}},
      {"an Active profile's", {User("Save?", 1)}, "Save?", {taken}, {}},
      {"a predefined profile's", {Predefined(0x802, "Save?")}, "Save?", {taken}, {}},
      {"in other letter case", {User("Save?")}, "SAVE?", {"apply"},
       {"Save?|Yes|Press button", "SAVE?|OK|Press button"}},
      {"a deleted profile's", {Rec{0, 1, 0, 0, 0, 0, 1, "Save?"}}, "Save?", {"apply"}, {"Save?|OK|Press button"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.records);
    std::vector<std::string> shown;
    auto show = [&] { shown.push_back(Shown()); };
    // A refused text leaves the dialog open as it was; Escape then ends it.
    const bool refused = c.seen.front() != "apply";
    if (refused)
      Command(IDM_NEW, {show, Type(c.typed), kOk, show, kEscape});
    else
      Command(IDM_NEW, {show, Type(c.typed), kOk});
    EXPECT_EQ(g_seen, c.seen);
    EXPECT_EQ(Lines(IDC_DEFINED_LIST), c.defined);
    std::vector<std::string> expected = {"Create a new action profile |  | 0 0 | focus 577"};
    if (refused) expected.push_back("Create a new action profile | " + c.typed + " | 0 0 | focus 577");
    EXPECT_EQ(shown, expected);
    if (!refused && !c.typed.empty()) {
      // The new line is selected; its record is a fresh user profile with 16 spare bytes.
      const SHORT sNew = SHORT1FROMMR(
          WinSendMsg(List(IDC_DEFINED_LIST), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
      const PActionPrf pNew = Handle(IDC_DEFINED_LIST, sNew);
      ASSERT_NE(pNew, nullptr);
      const Bytes fresh = TemplateBytes(Rec{ULONG(29 + c.typed.size() + 16), 1, 0, 0, 0, 0, 0, c.typed});
      EXPECT_EQ(Hex(pNew, fresh.size()), Hex(fresh));
    }
  }
  // Each refusal is an error box with only a Cancel button, moveable.
  EXPECT_THAT(BoxStyles(), ElementsAre(kErrorBoxStyle, kErrorBoxStyle, kErrorBoxStyle));
}

// Keys the dialog does not use stay in it: the letters of the page's
// mnemonics (~Undo, ~Default) typed on a drop-down list leave the list alone.
TEST_F(ActionPrfDialog, KeysTheDialogDoesNotUseReachNoOtherWindow) {
  Open({User("Mine?")});
  Command(IDM_NEW, {Key(VK_TAB), Type("ud"), Key(VK_TAB), Type("du"), kEscape});
  EXPECT_THAT(g_seen, IsEmpty());
  EXPECT_THAT(Records(), ElementsAre("Mine? 6 0"));
}

// The lists offer the names of the buttons and the actions; a position
// chosen by the keys or the mouse is stored as button id position + 1 and
// as action position.
TEST_F(ActionPrfDialog, TheDropDownsStoreButtonIdAndAction) {
  struct Case {
    const char* what;
    std::vector<Step> choice;
    const char* stored;
  };
  const Step toButton = Key(VK_TAB), toAction = Key(VK_TAB);
  const Case cases[] = {
      {"nothing chosen", {Click(IDC_PRF_OK)}, "Chosen? 1 0"},
      {"End in both: Enter, Disable button", {toButton, Key(VK_END), toAction, Key(VK_END), kOk}, "Chosen? 9 2"},
      {"dropped down and chosen by the keys",
       {toButton, Key(VK_F4), Key(VK_DOWN), Key(VK_DOWN), Key(VK_ENTER), toAction, Key(VK_DOWN, KC_ALT), Key(VK_DOWN),
        Key(VK_ENTER), Click(IDC_PRF_OK)},
       "Chosen? 3 1"},
      {"dropped down and chosen by the mouse", {Click(IDC_PRF_ACTION), ClickRow(2, 3), Click(IDC_PRF_OK)},
       "Chosen? 1 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open({});
    std::vector<std::string> names;
    std::vector<Step> steps = {[&] {
      for (USHORT id : {IDC_PRF_BUTTON, IDC_PRF_ACTION}) {
        const HWND hwndList = WinWindowFromID(g_dialog, id);
        const SHORT count = SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMCOUNT, nullptr, nullptr));
        for (SHORT i = 0; i < count; ++i) {
          CHAR sz[64] = "";
          WinSendMsg(hwndList, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof sz), sz);
          names.push_back(sz);
        }
      }
    }, Type("Chosen?")};
    steps.insert(steps.end(), c.choice.begin(), c.choice.end());
    Command(IDM_NEW, steps);
    EXPECT_THAT(names, ElementsAre("OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No", "Help", "Enter",
                                   "Press button", "Default to button", "Disable button"));
    EXPECT_THAT(Records(), ElementsAre(c.stored));
  }
}

// Edit and Copy start from the selected line's profile. Edit rewrites it in
// place while the text fits its record, else replaces it by a new record on
// the same line; Copy adds a user profile. The duplicate check exempts the
// edited profile only.
TEST_F(ActionPrfDialog, EditAndCopyStartFromTheSelectedProfile) {
  struct Case {
    const char* what;
    std::vector<Rec> given;
    USHORT list;  // the selected line is the list's first
    USHORT command;
    std::vector<Step> steps;  // after the dialog was looked at
    std::string shown;
    std::vector<std::string> seen;
    std::vector<std::string> records;  // afterwards, with their sizes
    std::vector<std::string> lines;    // of the list afterwards
  };
  const std::string sixteen = "0123456789abcdef";
  const std::vector<Rec> two = {User("Save?"), User("Zero?")};
  const Case cases[] = {
      {"Edit, unchanged",
       two, IDC_DEFINED_LIST, IDM_EDIT_DEFINED, {kOk},
       "Edit an action profile | Save? | 5 0 | focus 577",
       {"apply"},
       {"Save? 6 0 cb50", "Zero? 6 0 cb50"},
       {"Save?|Yes|Press button", "Zero?|Yes|Press button"}},
      {"Copy, unchanged",
       two, IDC_DEFINED_LIST, IDM_COPY, {kOk, kEscape},
       "Copy an action profile | Save? | 5 0 | focus 577",
       {"box Copy an action profile: " + Text(RT_MESSAGE, 810)},
       {"Save? 6 0 cb50", "Zero? 6 0 cb50"},
       {"Save?|Yes|Press button", "Zero?|Yes|Press button"}},
      {"Edit to another profile's text",
       two, IDC_DEFINED_LIST, IDM_EDIT_DEFINED,
       {Key(VK_HOME), Key(VK_DELETE), Type("Z"), Key(VK_DELETE), Type("e"), Key(VK_DELETE), Type("r"), Key(VK_DELETE),
        Type("o"), kOk, kEscape},
       "Edit an action profile | Save? | 5 0 | focus 577",
       {"box Edit an action profile: " + Text(RT_MESSAGE, 810)},
       {"Save? 6 0 cb50", "Zero? 6 0 cb50"},
       {"Save?|Yes|Press button", "Zero?|Yes|Press button"}},
      {"Edit, 16 characters longer: in place",
       two, IDC_DEFINED_LIST, IDM_EDIT_DEFINED, {Key(VK_END), Type(sixteen), Key(VK_TAB), Key(VK_HOME), kOk},
       "Edit an action profile | Save? | 5 0 | focus 577",
       {"apply"},
       {"Save?" + sixteen + " 1 0 cb50", "Zero? 6 0 cb50"},
       {"Save?" + sixteen + "|OK|Press button", "Zero?|Yes|Press button"}},
      {"Edit, 17 characters longer: a new record",
       two, IDC_DEFINED_LIST, IDM_EDIT_DEFINED, {Key(VK_END), Type(sixteen + "!"), kOk},
       "Edit an action profile | Save? | 5 0 | focus 577",
       {"apply"},
       {"Save? 6 0 d cb50", "Zero? 6 0 cb50", "Save?" + sixteen + "! 6 0 cb117"},
       {"Save?" + sixteen + "!|Yes|Press button", "Zero?|Yes|Press button"}},
      {"Edit in the Active list, a new record stays active",
       {User("Save?", 1)}, IDC_ACTIVE_LIST, IDM_EDIT_ACTIVE, {Key(VK_END), Type(sixteen + sixteen), kOk},
       "Edit an action profile | Save? | 5 0 | focus 577",
       {"apply"},
       {"Save? 6 0 a d cb50", "Save?" + sixteen + sixteen + " 6 0 a cb132"},
       {"Save?" + sixteen + sixteen + "|Yes|Press button"}},
      {"Copy, changed",
       two, IDC_DEFINED_LIST, IDM_COPY, {Key(VK_END), Type(" too"), kOk},
       "Copy an action profile | Save? | 5 0 | focus 577",
       {"apply"},
       {"Save? 6 0 cb50", "Zero? 6 0 cb50", "Save? too 6 0 cb104"},
       {"Save?|Yes|Press button", "Save? too|Yes|Press button", "Zero?|Yes|Press button"}},
      {"Copy of a predefined profile: a user profile to edit",
       {Predefined(0x802, "Shut down?", 0, MBID_NO, ACTION_DEFAULT)}, IDC_DEFINED_LIST, IDM_COPY,
       {Key(VK_END), Type("!"), kOk},
       "Copy an action profile | Shut down? | 6 1 | focus 577",
       {"apply"},
       {"Shut down? 7 1 p cb39", "Shut down?! 7 1 cb95"},
       {"\x10shutdown: Shut down?|No|Default to button", "Shut down?!|No|Default to button"}},
      {"Edit of values no name stands for: shown as none and kept",
       {Rec{0, 33, 5, 0, 0, 0, 0, "Odd?"}}, IDC_DEFINED_LIST, IDM_EDIT_DEFINED, {kOk},
       "Edit an action profile | Odd? | -1 -1 | focus 577",
       {"apply"},
       {"Odd? 33 5 cb49"},
       {"Odd?|33|5"}},
      {"Edit of values no name stands for, the button chosen",
       {Rec{0, 0, 5, 0, 0, 0, 0, "Odd?"}}, IDC_DEFINED_LIST, IDM_EDIT_DEFINED, {Key(VK_TAB), Key(VK_END), kOk},
       "Edit an action profile | Odd? | -1 -1 | focus 577",
       {"apply"},
       {"Odd? 9 5 cb49"},
       {"Odd?|Enter|5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.given);
    Select(c.list, 0);
    std::string shown;
    std::vector<Step> steps = {[&] { shown = Shown(); }};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    Command(c.command, steps);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(g_seen, c.seen);
    EXPECT_EQ(Records(true), c.records);
    EXPECT_EQ(Lines(c.list), c.lines);
    // Each line stands for the record whose text it shows.
    for (SHORT i = 0; i < SHORT(c.lines.size()); ++i) {
      const PActionPrf pPrf = Handle(c.list, i);
      ASSERT_NE(pPrf, nullptr);
      EXPECT_FALSE(pPrf->fDeleted);
      const std::string column = c.lines[i].substr(0, c.lines[i].find('|')), text = pPrf->szMessage;
      EXPECT_TRUE(column.size() >= text.size() && column.substr(column.size() - text.size()) == text) << c.lines[i];
    }
  }
}

// A predefined profile's text is the system's: the dialog shows it disabled
// and starts on the push button; only the button and the action change. A
// second predefined profile with the same text does not make it a duplicate.
TEST_F(ActionPrfDialog, EditingAPredefinedProfileChangesOnlyButtonAndAction) {
  for (SHORT line : {0, 1}) {
    SCOPED_TRACE(line);
    Open({Predefined(0x800, "Close?"), Predefined(0x800, "Close?")});
    Select(IDC_ACTIVE_LIST, line);
    std::string shown;
    Command(IDM_EDIT_ACTIVE, {[&] { shown = Shown(); }, Key(VK_DOWN), Key(VK_TAB), Key(VK_END), kOk});
    EXPECT_EQ(shown, "Edit a predefined action profile | Close? (disabled) | 5 0 | focus 578");
    EXPECT_THAT(g_seen, ElementsAre("apply"));
    const std::string edited = "Close? 7 2 a p cb35", untouched = "Close? 6 0 a p cb35";
    if (line == 0)
      EXPECT_THAT(Records(true), ElementsAre(edited, untouched));
    else
      EXPECT_THAT(Records(true), ElementsAre(untouched, edited));
  }
}

// The entry field takes 950 characters, all of which are stored.
TEST_F(ActionPrfDialog, ATextOf950CharactersIsStoredWhole) {
  Open({});
  Command(IDM_NEW, {Type(std::string(949, 'w') + "xy"), kOk});
  EXPECT_THAT(Records(true), ElementsAre(std::string(949, 'w') + "x 1 0 cb995"));
}

// A stored text longer than the dialog takes (the settings file can hold
// one) is shown and edited as its first 950 characters; the record keeps its
// size, and a predefined one its whole text.
TEST_F(ActionPrfDialog, AStoredTextLongerThanTheDialogTakesIsCut) {
  const std::string longText(1200, 'L');
  struct Case {
    const char* what;
    Rec record;
    USHORT list;
    USHORT command;
    std::vector<Step> steps;  // each chooses "OK" as the button
    std::vector<std::string> records;
  };
  const std::string cut = longText.substr(0, 950);
  const Step toFirstButton = Key(VK_HOME);
  const Case cases[] = {
      {"Edit", User(longText), IDC_DEFINED_LIST, IDM_EDIT_DEFINED, {Key(VK_TAB), toFirstButton, kOk},
       {cut + " 1 0 cb1245"}},
      {"Copy", User(longText), IDC_DEFINED_LIST, IDM_COPY,
       {Key(VK_END), Key(VK_BACKSPACE), Type("!"), Key(VK_TAB), toFirstButton, kOk},
       {longText + " 6 0 cb1245", longText.substr(0, 949) + "! 1 0 cb2240"}},
      {"Edit of a predefined profile", Predefined(0x800, longText), IDC_ACTIVE_LIST, IDM_EDIT_ACTIVE,
       {toFirstButton, kOk}, {longText + " 1 0 a p cb1229"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open({c.record});
    Select(c.list, 0);
    std::string shown;
    std::vector<Step> steps = {[&] { shown = ItemText(IDC_PRF_MESSAGE); }};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    Command(c.command, steps);
    EXPECT_EQ(shown, cut);
    EXPECT_EQ(Records(true), c.records);
  }
}

// A confirmed profile for which the list has no room is told, nothing is
// stored or published, and the edited profile stays as it was.
TEST_F(ActionPrfDialog, AProfileTheListHasNoRoomForIsToldAndNothingChanges) {
  struct Case {
    const char* what;
    USHORT command;
    std::vector<Step> steps;
    ULONG title;
  };
  const Case cases[] = {
      {"New", IDM_NEW, {Type("New?"), kOk}, 288},
      {"Copy", IDM_COPY, {Key(VK_END), Type("2"), kOk}, 291},
      {"Edit beyond its spare bytes", IDM_EDIT_DEFINED, {Key(VK_END), Type(std::string(17, '+')), kOk}, 289},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open({User("Full?")});
    // Deleted records, which show nowhere, fill the list to its last bytes.
    while (Add(Rec{0, 1, 0, 0, 0, 0, 1, std::string(2000, 'f')})) {
    }
    while (Add(Rec{0, 1, 0, 0, 0, 0, 1, ""})) {
    }
    const std::vector<std::string> before = Records(true);
    Select(IDC_DEFINED_LIST, 0);
    const ULONG result = Edit(c.command, IDC_DEFINED_LIST, FALSE, c.steps);
    EXPECT_EQ(result, ULONG{DID_ERROR});
    EXPECT_THAT(g_seen, ElementsAre("box " + Text(RT_STRING, c.title) + ": " + Text(RT_MESSAGE, 827)));
    EXPECT_EQ(Records(true), before);
    EXPECT_THAT(Lines(IDC_DEFINED_LIST), ElementsAre("Full?|Yes|Press button"));
  }
  EXPECT_THAT(BoxStyles(), ElementsAre(kErrorBoxStyle, kErrorBoxStyle, kErrorBoxStyle));
}

// The copy of a line dragged within the Defined list: its provisional line
// goes before the dialog opens, so a cancelled copy leaves the list as it
// was before the drag, and a confirmed one adds one line.
TEST_F(ActionPrfDialog, TheRemovalFlagTakesTheProvisionalLineAway) {
  for (bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed);
    const std::vector<PActionPrf> records = Open({User("Drag me?")});
    ASSERT_TRUE(InsertActionPrfLine(page_, hmod_, IDC_DEFINED_LIST, records[0]));  // as the drop does
    const ULONG result = Edit(IDM_COPY, IDC_DEFINED_LIST, TRUE,
                              confirmed ? std::vector<Step>{Key(VK_END), Type(" 2"), kOk} : std::vector<Step>{kEscape});
    EXPECT_EQ(result, confirmed ? ULONG{IDC_PRF_OK} : ULONG{DID_CANCEL});
    if (confirmed)
      EXPECT_THAT(Lines(IDC_DEFINED_LIST), ElementsAre("Drag me?|Yes|Press button", "Drag me? 2|Yes|Press button"));
    else
      EXPECT_THAT(Lines(IDC_DEFINED_LIST), ElementsAre("Drag me?|Yes|Press button"));
  }
}

// A line of the Defined list dropped within that list opens the Copy dialog
// for it: cancelled, the list is as before the drag; confirmed, it holds one
// more inactive user profile, and nothing is published for it.
TEST_F(ActionPrfDialog, ALineDroppedWithinTheDefinedListOpensTheCopyDialog) {
  for (bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed);
    Open({User("Drag me?"), User("Other?")});
    Script(confirmed ? std::vector<Step>{Key(VK_END), Type(" 2"), kOk} : std::vector<Step>{kEscape}, [&] {
      EXPECT_THAT(DragWithButton2(hab_, MclbLinePoint(List(IDC_DEFINED_LIST), 0),
                                  {MclbLinePoint(List(IDC_DEFINED_LIST), 1)}),
                  ElementsAre(9001));
    });
    if (confirmed) {
      EXPECT_THAT(Lines(IDC_DEFINED_LIST),
                  ElementsAre("Drag me?|Yes|Press button", "Drag me? 2|Yes|Press button", "Other?|Yes|Press button"));
      EXPECT_THAT(Records(), ElementsAre("Drag me? 6 0", "Other? 6 0", "Drag me? 2 6 0"));
    } else {
      EXPECT_THAT(Lines(IDC_DEFINED_LIST), ElementsAre("Drag me?|Yes|Press button", "Other?|Yes|Press button"));
      EXPECT_THAT(Records(), ElementsAre("Drag me? 6 0", "Other? 6 0"));
    }
    EXPECT_THAT(g_seen, IsEmpty());
    EXPECT_EQ(ShownPointer(), kArrowPointer);
  }
}

// What the dialog made is what the settings file holds at the end of the
// run and what the next run reads, byte for byte: the replaced record gone,
// every user profile with its spare bytes.
TEST_F(ActionPrfDialog, TheProfilesMadeAreStoredAndReadBackByTheNextRun) {
  Open({User("Keep?"), User("Edit me?")});
  Select(IDC_DEFINED_LIST, 0);
  Command(IDM_NEW, {Type("Made?"), Key(VK_TAB), Key(VK_END), Key(VK_TAB), Key(VK_DOWN), kOk});
  Select(IDC_DEFINED_LIST, 0);  // "Edit me?"
  Command(IDM_EDIT_DEFINED, {Key(VK_END), Type(", now longer than its room"), kOk});
  Select(IDC_DEFINED_LIST, 1);  // "Keep?", behind the edited line
  Command(IDM_COPY, {Key(VK_END), Type(" too"), kOk});
  ASSERT_THAT(g_seen, ElementsAre("apply", "apply", "apply"));
  WinDestroyWindow(page_);  // its lines point into the list, which the save compacts
  page_ = NULLHANDLE;

  const std::string edited = "Edit me?, now longer than its room";
  const Bytes expected = ListBytes(
      4096, 4,
      {RecordBytes(Rec{50, MBID_YES, ACTION_PRESS, 0, 0, 0, 0, "Keep?"}),
       RecordBytes(Rec{50, MBID_ENTER, ACTION_DEFAULT, 0, 0, 0, 0, "Made?"}),
       RecordBytes(Rec{static_cast<ULONG>(29 + edited.size() + 53 + 16), MBID_YES, ACTION_PRESS, 0, 0, 0, 0, edited}),
       RecordBytes(Rec{104, MBID_YES, ACTION_PRESS, 0, 0, 0, 0, "Keep? too"})});
  data_.hini = OpenSettings();
  ASSERT_EQ(SaveProfileData(hab_, &data_), NO_ERROR);
  EXPECT_EQ(Hex(data_.pActionPrfList, expected.size()), Hex(expected));
  EXPECT_EQ(NextRunsList(), Hex(expected));
}

// A damaged stored list is kept as it was until the user changes the list;
// a profile made with the dialog, an activation and the predefined profiles
// are such changes, and are stored. Only looking changes nothing.
TEST_F(ActionPrfDialog, AChangeOverADamagedStoredListIsStored) {
  const Rec kept{37, MBID_YES, ACTION_PRESS, 0, 0, 0, 0, "Keep me?"}, broken{10, 1, 0, 0, 0, 0, 0, ""};
  const Bytes damaged = ListBytes(0, 3, {RecordBytes(kept), TemplateBytes(broken), RecordBytes(kept)});
  const Rec added{51, MBID_OK, ACTION_PRESS, 0, 0, 0, 0, "Added?"};
  Rec activated = kept;
  activated.fActive = 1;
  const struct {
    const char* name;
    std::function<void()> change;
    std::string stored;  // empty: the damaged list as it was
  } cases[] = {
      {"nothing", [] {}, ""},
      {"New", [&] { Command(IDM_NEW, {Type("Added?"), kOk}); },
       Hex(ListBytes(4096, 2, {RecordBytes(kept), RecordBytes(added)}))},
      {"Activate",
       [&] {
         Select(IDC_DEFINED_LIST, 0);
         WinSendMsg(page_, WM_COMMAND, MPFROMSHORT(IDM_ACTIVATE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
       },
       Hex(ListBytes(4096, 1, {RecordBytes(activated)}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ini = Os2Path(dir_ / "MOLTRAX.INI");
    data_.hini = PrfOpenProfile(hab_, ini.c_str());
    std::snprintf(data_.szIniFile, sizeof data_.szIniFile, "%s", ini.c_str());
    ASSERT_TRUE(PrfWriteProfileData(data_.hini, "Moltrax!", "ActionPrfList", damaged.data(), ULONG(damaged.size())));
    ASSERT_EQ(LoadProfileData(hab_, &data_, PD_ACTIONPRFLIST), NO_ERROR);
    ASSERT_TRUE(data_.fActionPrfListDamaged);
    ShowPage();
    c.change();
    WinDestroyWindow(page_);
    page_ = NULLHANDLE;
    ASSERT_EQ(SaveProfileData(hab_, &data_), NO_ERROR);
    ULONG cb = 0;
    const HINI hini = PrfOpenProfile(hab_, ini.c_str());
    ASSERT_TRUE(PrfQueryProfileSize(hini, "Moltrax!", "ActionPrfList", &cb));
    Bytes stored(cb);
    PrfQueryProfileData(hini, "Moltrax!", "ActionPrfList", stored.data(), &cb);
    PrfCloseProfile(hini);
    if (c.stored.empty())
      EXPECT_EQ(Hex(stored.data(), stored.size()), Hex(damaged));
    else
      EXPECT_EQ(NextRunsList(), c.stored);
  }
}

// The dialog has the program's icon, also without creation data, when it is
// nothing more than its template.
TEST_F(ActionPrfDialog, ItHasTheProgramsIconWithOrWithoutData) {
  const HWND bare = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ActionPrfDlgProc, hmod_, IDD_ACTIONPRF, nullptr);
  ASSERT_NE(bare, NULLHANDLE);
  EXPECT_NE(HPOINTER(LONGFROMMR(WinSendMsg(bare, WM_QUERYICON, nullptr, nullptr))), HPOINTER{NULLHANDLE});
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(WinWindowFromID(bare, IDC_PRF_BUTTON), LM_QUERYITEMCOUNT, nullptr, nullptr)), 0);
  WinDestroyWindow(bare);
  Open({});
  HPOINTER icon = NULLHANDLE;
  Command(IDM_NEW, {[&] { icon = LONGFROMMR(WinSendMsg(g_dialog, WM_QUERYICON, nullptr, nullptr)); }, kEscape});
  EXPECT_NE(icon, HPOINTER{NULLHANDLE});
}

// The id of the dialog's control that holds the focus (a multi-column list
// gives it to one of its columns).
USHORT FocusId() {
  HWND hwnd = WinQueryFocus(HWND_DESKTOP);
  while (hwnd && WinQueryWindow(hwnd, QW_PARENT) != g_dialog) hwnd = WinQueryWindow(hwnd, QW_PARENT);
  return WinQueryWindowUShort(hwnd, QWS_ID);
}

// The Sniffer with no box waiting says so, offers nothing to choose (Enter
// leaves it open) and adds nothing. Its keys start in its list; Tab leaves
// it, Alt+M of the text above it comes back.
TEST_F(ActionPrfDialog, TheSnifferSaysSoWhenNoBoxWaits) {
  Open({User("Keep?")});
  std::string title, status;
  bool fNew = true;
  std::vector<USHORT> focus;
  Command(IDM_SNIFFER, {[&] {
                          title = ItemText(FID_TITLEBAR);
                          status = ItemText(IDC_SNIFFER_STATUS);
                          fNew = WinIsWindowEnabled(WinWindowFromID(g_dialog, IDC_SNIFFER_NEW));
                          focus.push_back(FocusId());
                        },
                        kOk, Key(VK_TAB), [&] { focus.push_back(FocusId()); },
                        [] { PmInputKey(KC_CHAR | KC_ALT, 0, 'm', 0); }, [&] { focus.push_back(FocusId()); },
                        kEscape});
  EXPECT_EQ(title, "Sniffer: message boxes waiting now");
  EXPECT_EQ(status, Text(RT_MESSAGE, 0x350));
  EXPECT_FALSE(fNew);
  EXPECT_THAT(focus, ElementsAre(IDC_SNIFFER_LIST, IDC_SNIFFER_CANCEL, IDC_SNIFFER_LIST));
  EXPECT_THAT(Records(), ElementsAre("Keep? 6 0"));
  EXPECT_THAT(g_seen, IsEmpty());
}

// A box waiting in another process is listed with its program, title and
// first line; chosen, it opens the New dialog with its whole text and its
// default button, and OK adds that profile. Chosen again, its text is a
// duplicate. The box is not answered: it waits until its user answers it,
// and then it leaves the list.
TEST_F(ActionPrfDialog, ABoxChosenInTheSnifferBecomesANewProfile) {
  const std::string text = "Delete the old logs?\rThey cannot be brought back.\nDelete them?";
  TerminalBox box({"--title", "Logs", "--text", text, "--buttons", "yesno", "--default", "2"});
  ASSERT_GT(box.pid(), 0);
  Open({User("Keep?")});
  auto lines = [] {
    const HWND hwndList = WinWindowFromID(g_dialog, IDC_SNIFFER_LIST);
    std::vector<std::string> shown;
    const SHORT count = SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMCOUNT, nullptr, nullptr));
    for (SHORT i = 0; i < count; ++i) {
      CHAR sz[512] = "";
      WinSendMsg(hwndList, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof sz), sz);
      std::string line = sz;
      std::replace(line.begin(), line.end(), '\x7F', '|');
      shown.push_back(line);
    }
    return shown;
  };
  const Step listed = Until([&] { return lines().size() == 1; });
  std::vector<std::string> shownLines;
  std::string status, dialog;
  Command(IDM_SNIFFER, {listed,
                        [&] {
                          shownLines = lines();
                          status = ItemText(IDC_SNIFFER_STATUS);
                        },
                        kOk, [&] { dialog = Shown(); }, kOk});
  EXPECT_THAT(shownLines, ElementsAre("pmmsgbox|Logs|Delete the old logs?"));
  EXPECT_EQ(status, Text(RT_MESSAGE, 0x351));
  EXPECT_EQ(dialog, Text(RT_STRING, 288) + " | " + text + " | 6 0 | focus 577");
  EXPECT_THAT(Records(), ElementsAre("Keep? 6 0", text + " 7 0"));
  EXPECT_THAT(g_seen, ElementsAre("apply"));

  // Chosen again, by its button or a double click on its line, the text is
  // a duplicate.
  const Step doubleClick = [] {
    const HWND column = WinQueryFocus(HWND_DESKTOP);  // a column of the list
    SWP swp;
    WinQueryWindowPos(column, &swp);
    POINTL at{swp.cx / 2, swp.cy - 8};
    WinMapWindowPoints(column, HWND_DESKTOP, &at, 1);
    for (int click = 0; click < 2; ++click) {
      PmInputMouse(WM_BUTTON1DOWN, at.x, at.y);
      PmInputMouse(WM_BUTTON1UP, at.x, at.y);
    }
  };
  for (const Step& choose : {Click(IDC_SNIFFER_NEW), doubleClick}) {
    g_seen.clear();
    Command(IDM_SNIFFER, {listed, choose, kOk, kEscape});
    EXPECT_THAT(g_seen, ElementsAre(Duplicate(288)));
    EXPECT_THAT(Records(), ElementsAre("Keep? 6 0", text + " 7 0"));
  }

  Command(IDM_SNIFFER, {listed, [&] { ASSERT_TRUE(box.Type("no\n")); }, Until([&] { return lines().empty(); }),
                        [&] { status = ItemText(IDC_SNIFFER_STATUS); }, kEscape});
  EXPECT_EQ(box.Wait(), MBID_NO) << "the box waited for its user";
  EXPECT_EQ(status, Text(RT_MESSAGE, 0x350));
}

// A desktop dialog is in the record under its program's process with no PM
// window: when the program's next dialog follows it, the list shows the
// new one's text, not the line it showed.
TEST_F(ActionPrfDialog, TheSnifferShowsTheNextDialogOfADesktopProgram) {
  auto enter = [](const char* pszText) {
    WAITINGBOX dialog{};
    dialog.pid = 4321;
    dialog.idDefButton = MBID_YES;
    std::strcpy(dialog.szProgram, "zenity");
    std::strcpy(dialog.szTitle, "Question");
    std::strcpy(dialog.szText, pszText);
    return Os2EnterWaitingBox(&dialog);
  };
  ULONG hEntry = enter("First?");
  ASSERT_NE(hEntry, 0u);
  Open({});
  auto shows = [](const char* pszLine) {
    return Until([pszLine] {
      const HWND hwndList = WinWindowFromID(g_dialog, IDC_SNIFFER_LIST);
      CHAR sz[512] = "";
      WinSendMsg(hwndList, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof sz), sz);
      std::string line = sz;
      std::replace(line.begin(), line.end(), '\x7F', '|');
      return line == pszLine;
    });
  };
  bool fFirst = false, fSecond = false;
  Command(IDM_SNIFFER, {shows("zenity|Question|First?"), [&] { fFirst = true; },
                        [&] {
                          Os2LeaveWaitingBox(hEntry);
                          hEntry = enter("Second?");
                        },
                        shows("zenity|Question|Second?"), [&] { fSecond = true; }, kEscape});
  Os2LeaveWaitingBox(hEntry);
  EXPECT_TRUE(fFirst);
  EXPECT_TRUE(fSecond);
}

// A PM box is compared by the first 255 characters of its text, so a
// profile made of a longer box holds those; a desktop dialog is compared
// whole and its profile holds its whole text.
TEST_F(ActionPrfDialog, TheSniffersProfileOfALongTextHoldsWhatIsCompared) {
  const std::string pmText = std::string(200, 'p') + "\r" + std::string(99, 'q');
  TerminalBox box({"--title", "Long", "--text", pmText});
  ASSERT_GT(box.pid(), 0);
  WAITINGBOX waiting;
  for (int attempt = 0; attempt < 400 && PmQueryWaitingBoxes(&waiting, 1) == 0; ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  WAITINGBOX dialog{};
  dialog.pid = 4321;
  dialog.idDefButton = MBID_YES;
  std::strcpy(dialog.szProgram, "zenity");
  const std::string desktopText = std::string(300, 'd');
  std::strcpy(dialog.szText, desktopText.c_str());
  const ULONG hEntry = Os2EnterWaitingBox(&dialog);
  ASSERT_NE(hEntry, 0u);
  Open({});
  const Step bothListed = Until([] {
    return SHORT1FROMMR(WinSendMsg(WinWindowFromID(g_dialog, IDC_SNIFFER_LIST), LM_QUERYITEMCOUNT, nullptr,
                                   nullptr)) == 2;
  });
  Command(IDM_SNIFFER, {bothListed, kOk, kOk});  // the box, waiting longest, is the first line
  Command(IDM_SNIFFER, {bothListed, Key(VK_DOWN), kOk, kOk});
  Os2LeaveWaitingBox(hEntry);
  EXPECT_THAT(Records(), ElementsAre(pmText.substr(0, 255) + " 1 0", desktopText + " 6 0"));
  ASSERT_TRUE(box.Type("1\n"));
  EXPECT_EQ(box.Wait(), MBID_OK);
}

// On an X server, with its own input: a drop-down list takes the clicks of
// its field, and the push button under the lower part of a list's
// rectangle (where the list drops down) takes its own.
TEST(ActionPrfDialogOnX, TheDropDownListsTakeTheClicksOfTheirFieldsOnly) {
  XServer x;
  if (!x.ok()) GTEST_SKIP() << "Xvfb cannot be started";
  ChildProcess dialog({BinPath("actionprfdlg_child"), Os2Path(BinPath("MLTRXENG.DLL"))}, x.Env());
  std::map<std::string, std::pair<std::string, std::string>> at;
  for (int i = 0; i < 3; ++i) {
    const std::optional<std::string> line = dialog.ReadLine();
    ASSERT_TRUE(line);
    std::istringstream fields(*line);
    std::string id, px, py;
    ASSERT_TRUE(fields >> id >> px >> py) << *line;
    at[id] = {px, py};
  }
  ASSERT_FALSE(x.WaitForWindow("ProfileOnX").empty());
  auto click = [&](const std::string& id) {
    return x.Run({"xdotool", "mousemove", at[id].first, at[id].second, "click", "1"}).has_value();
  };
  for (const std::string id : {"578", "579"}) {
    ASSERT_TRUE(click(id));
    EXPECT_EQ(dialog.ReadLine(), "showlist " + id);
    ASSERT_TRUE(x.Run({"xdotool", "key", "Escape"}));  // the list goes up again
  }
  ASSERT_TRUE(click("580"));
  EXPECT_EQ(dialog.ReadLine(), "dismissed 580");
}

}  // namespace
