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
#include <functional>
#include <string>
#include <vector>

#include "actionprflist.h"
#include "actionprfwalk.h"
#include "list_bytes.h"
#include "os2.h"
#include "os2/pminput.h"
#include "settings/actionspage.h"
#include "settings/settingswindow.h"
#include "test_env.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr USHORT kFocusReceived = 1;
constexpr ULONG kScriptTimer = 1;
constexpr int kMostTicks = 500;  // a script that hangs ends the dialog's loop

using Step = std::function<void()>;

HWND g_dialog = NULLHANDLE;       // the dialog while it runs
std::vector<std::string> g_seen;  // "box <title>: <text>" for each box; "apply" for each publish
std::vector<Step> g_steps;
size_t g_next = 0;
int g_ticks = 0;

void EXPENTRY Watch(HAB, PSMHSTRUCT psmh, BOOL) {
  if (psmh->msg == WM_INITDLG) g_dialog = psmh->hwnd;
  if (psmh->msg == WMU_APPLY) g_seen.push_back("apply");
  if (psmh->msg != WM_FOCUSCHANGE || SHORT1FROMMP(psmh->mp2) != kFocusReceived) return;
  const HWND hwndText = WinWindowFromID(psmh->hwnd, MBID_TEXT_CHILD);
  if (!hwndText || !WinWindowFromID(psmh->hwnd, MBID_ICON_CHILD)) return;
  CHAR szText[2048] = "", szTitle[1024] = "";
  WinQueryWindowText(hwndText, sizeof szText, szText);
  WinQueryWindowText(psmh->hwnd, sizeof szTitle, szTitle);
  g_seen.push_back(std::string("box ") + szTitle + ": " + szText);
  WinPostMsg(WinWindowFromID(psmh->hwnd, MBID_CANCEL), BM_CLICK, nullptr, nullptr);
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
// A click at the centre of a control of the dialog.
Step Click(USHORT id) {
  return [id] {
    SWP swp;
    WinQueryWindowPos(WinWindowFromID(g_dialog, id), &swp);
    POINTL at{swp.x + swp.cx / 2, swp.y + swp.cy / 2};
    WinMapWindowPoints(g_dialog, HWND_DESKTOP, &at, 1);
    PmInputMouse(WM_BUTTON1DOWN, at.x, at.y);
    PmInputMouse(WM_BUTTON1UP, at.x, at.y);
  };
}
const Step kOk = Key(VK_ENTER), kEscape = Key(VK_ESC);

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
  return ItemText(FID_TITLEBAR) + " | " + ItemText(IDC_PRF_MESSAGE) + (WinIsWindowEnabled(hwndText) ? "" : " (disabled)") +
         " | " + std::to_string(Selection(IDC_PRF_BUTTON)) + " " + std::to_string(Selection(IDC_PRF_ACTION)) +
         " | focus " + std::to_string(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID));
}

Rec User(const std::string& text, ULONG fActive = 0) { return Rec{0, MBID_YES, ACTION_PRESS, fActive, 0, 0, 0, text}; }
Rec Predefined(ULONG ulId, const std::string& text, ULONG button = MBID_YES, ULONG action = ACTION_PRESS) {
  return Rec{0, button, action, 1, 1, ulId, 0, text};
}

class ActionPrfDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    data_.hab = hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    hmod_ = WinLoadLibrary(hab_, Os2Path(BinPath("MLTRXENG.DLL")).c_str());
    ASSERT_NE(hmod_, NULLHANDLE);
    ASSERT_EQ(ResetActionPrfList(&data_.pActionPrfList, 1), NO_ERROR);
    pageData_ = PageData{IDD_ACTIONS_PAGE, IDD_ACTIONS_PAGE, NULLHANDLE, hmod_, 0, &data_};
    ASSERT_TRUE(WinSetHook(hab_, hmq_, HK_SENDMSG, reinterpret_cast<PFN>(Watch), NULLHANDLE));
    WinRegisterClass(hab_, "TestScript", ScriptProc, 0, 0);
    driver_ = WinCreateWindow(HWND_OBJECT, "TestScript", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    PmExpectInput(TRUE);
    g_seen.clear();
  }
  void TearDown() override {
    PmExpectInput(FALSE);
    WinReleaseHook(hab_, hmq_, HK_SENDMSG, reinterpret_cast<PFN>(Watch), NULLHANDLE);
    WinDestroyWindow(driver_);
    if (page_) WinDestroyWindow(page_);
    DosFreeMem(data_.pActionPrfList);
    WinDeleteLibrary(hab_, hmod_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  PActionPrf Add(const Rec& rec) {
    const Bytes bytes = TemplateBytes(rec);
    return AppendActionPrf(data_.pActionPrfList, reinterpret_cast<const ActionPrf*>(bytes.data()));
  }
  // A fresh list of the records, and the page showing them.
  std::vector<PActionPrf> Open(const std::vector<Rec>& records) {
    if (page_) WinDestroyWindow(page_);
    EXPECT_EQ(ResetActionPrfList(&data_.pActionPrfList, 1), NO_ERROR);
    std::vector<PActionPrf> added;
    for (const Rec& rec : records) added.push_back(Add(rec));
    page_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ActionsPageProc, hmod_, IDD_ACTIONS_PAGE, &pageData_);
    EXPECT_NE(page_, NULLHANDLE);
    WinShowWindow(page_, TRUE);
    g_seen.clear();
    return added;
  }
  HWND List(USHORT id) { return WinWindowFromID(page_, id); }
  void Select(USHORT id, SHORT index) { WinSendMsg(List(id), LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE)); }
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
    Script(std::move(steps), [&] { result = EditActionPrf(page_, hmod_, mode, listId, data_.pActionPrfList, fRemove); });
    return result;
  }
  // The lines of a list, their columns joined by '|'.
  std::vector<std::string> Lines(USHORT id) {
    std::vector<std::string> lines;
    const SHORT count = SHORT1FROMMR(WinSendMsg(List(id), LM_QUERYITEMCOUNT, nullptr, nullptr));
    for (SHORT i = 0; i < count; ++i) {
      CHAR sz[2048] = "";
      WinSendMsg(List(id), LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof sz), sz);
      std::string line = sz;
      std::replace(line.begin(), line.end(), '\x7F', '|');
      lines.push_back(line);
    }
    return lines;
  }
  PActionPrf Handle(USHORT id, SHORT index) {
    return static_cast<PActionPrf>(PVOIDFROMMP(WinSendMsg(List(id), LM_QUERYITEMHANDLE, MPFROMSHORT(index), nullptr)));
  }
  // The records of the private list: "text button action" and, where set, a/p/d
  // for active, predefined and deleted.
  std::vector<std::string> Records() {
    std::vector<std::string> records;
    WalkActionPrfList(data_.pActionPrfList, [&](const ActionPrf* p, ULONG) {
      records.push_back(std::string(p->szMessage) + " " + std::to_string(p->ulButtonId) + " " +
                        std::to_string(p->ulAction) + (p->fActive ? " a" : "") + (p->fPredefined ? " p" : "") +
                        (p->fDeleted ? " d" : ""));
      return true;
    });
    return records;
  }
  std::string Text(ULONG kind, ULONG id) {
    CHAR sz[950] = "";
    if (kind == RT_MESSAGE)
      WinLoadMessage(hab_, hmod_, id, sizeof sz, sz);
    else
      WinLoadString(hab_, hmod_, id, sizeof sz, sz);
    return sz;
  }
  std::string Duplicate(ULONG title) { return "box " + Text(RT_STRING, title) + ": " + Text(RT_MESSAGE, 810); }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HMODULE hmod_ = NULLHANDLE;
  HWND driver_ = NULLHANDLE;
  ProfileData data_{};
  PageData pageData_{};
  HWND page_ = NULLHANDLE;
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
      {"in other letter case", {User("Save?")}, "SAVE?", {"apply"}, {"Save?|Yes|Press button", "SAVE?|OK|Press button"}},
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
      const PActionPrf pNew = Handle(IDC_DEFINED_LIST, SHORT1FROMMR(WinSendMsg(List(IDC_DEFINED_LIST), LM_QUERYSELECTION,
                                                                               MPFROMSHORT(LIT_FIRST), nullptr)));
      ASSERT_NE(pNew, nullptr);
      EXPECT_EQ(Hex(pNew, pNew->cb - 16), Hex(TemplateBytes(Rec{ULONG(29 + c.typed.size() + 16), 1, 0, 0, 0, 0, 0, c.typed})));
    }
  }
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

}  // namespace
