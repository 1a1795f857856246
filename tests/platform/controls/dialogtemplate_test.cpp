// Dialogs from templates: what WinLoadDlg creates and sends, the dialog
// font's units, the icons of SS_ICON items, and the dialog manager's keys
// as a table of key and outcome.
#include <gmock/gmock.h>

#include "dialog_resources.h"
#include "os2/pminput.h"
#include "pm_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Loads dialogs from the program's resources or from templates built in the test, then checks the
// windows, sizes, focus and commands that result. RecordingDlgProc is the procedure for most
// keyboard tests: it stores what WM_INITDLG and WM_COMMAND bring in file-wide lists, which the
// fixture clears before each test because they outlive it. The key table runs one parameterised
// test per row, with a fresh dialog each time. Commands are swallowed by the recorder, so the
// dialog is still open when the focus is read.
struct InitDlgSeen {
  HWND hwnd;
  HWND focus;
  PVOID param;
};
std::vector<InitDlgSeen> g_initDlgs;
std::vector<USHORT> g_commands;
// Makes RecordingDlgProc put the focus on the retry button during WM_INITDLG instead of leaving
// the choice to the dialog manager.
bool g_initSetsFocus = false;

// Records WM_INITDLG and the commands; a command leaves the dialog open.
MRESULT EXPENTRY RecordingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      // mp1 carries the control that is about to get the focus, and mp2 the pointer given to
      // WinLoadDlg.
      g_initDlgs.push_back({hwnd, HWNDFROMMP(mp1), mp2});
      if (g_initSetsFocus) {
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, kRetryButton));
        // TRUE tells the dialog manager that the focus has been set; with FALSE it would move it
        // to its own choice.
        return MRFROMLONG(TRUE);
      }
      break;
    case WM_COMMAND:
      g_commands.push_back(SHORT1FROMMP(mp1));
      // Returning without WinDefDlgProc keeps the dialog up, as the default handling of a command
      // dismisses it.
      return nullptr;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class DialogTemplate : public PmTest {
 protected:
  DialogTemplate() {
    g_initDlgs.clear();
    g_commands.clear();
    g_initSetsFocus = false;
  }
  HWND Item(HWND dialog, USHORT id) { return WinWindowFromID(dialog, id); }
  // Identifies the focus by window id, which lets the tests compare it with the ids in the
  // template.
  USHORT FocusId() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }
};

TEST_F(DialogTemplate, LoadCreatesTheItemsInTemplateOrderThenSendsInitDlgThenGivesTheFocus) {
  // The log has to exist before the load, since the messages under test are sent inside
  // WinLoadDlg.
  MessageLog log(hab_, {WM_CREATE, WM_INITDLG, WM_SETFOCUS});
  int param = 0;
  const HWND dialog = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, NULLHANDLE, kKeysDialog, &param);
  ASSERT_TRUE(dialog);
  // Names such as #5:201 join a window's class number and id: class 5 is the static, class 3 the
  // buttons. #3:1 is the OK button, as DID_OK is 1. The static comes first but takes no focus, so
  // WM_INITDLG names the first radio button, 202, and that one then gets WM_SETFOCUS.
  EXPECT_THAT(log.Take(), ElementsAre("frame WM_CREATE", "titlebar WM_CREATE", "#5:201 WM_CREATE",
                                      "#3:202 WM_CREATE", "#3:203 WM_CREATE", "#3:204 WM_CREATE",
                                      "#3:205 WM_CREATE", "#3:1 WM_CREATE", "#3:4 WM_CREATE",
                                      "frame WM_INITDLG #3:202", "#3:202 WM_SETFOCUS 1"));
  ASSERT_EQ(g_initDlgs.size(), 1u);
  EXPECT_EQ(g_initDlgs[0].param, &param);
  EXPECT_EQ(WinQueryWindowUShort(dialog, QWS_ID), kKeysDialog);
  EXPECT_TRUE(WinIsWindowVisible(dialog));
  EXPECT_EQ(WinQueryWindow(Item(dialog, kCheck), QW_OWNER), dialog);
  // The items' presentation parameters are their own.
  char font[32] = "";
  ULONG found = 0;
  // QPF_NOINHERIT keeps the search from going up to the owner, so a font found here was set on the
  // label itself, and the zero for the check box below shows it has none.
  EXPECT_GT(WinQueryPresParam(Item(dialog, kLabelFirst), PP_FONTNAMESIZE, 0, &found, sizeof font, font, QPF_NOINHERIT),
            0u);
  EXPECT_STREQ(font, "24.Helv");
  EXPECT_EQ(WinQueryPresParam(Item(dialog, kCheck), PP_FONTNAMESIZE, 0, &found, sizeof font, font, QPF_NOINHERIT),
            0u);
  WinDestroyWindow(dialog);
}

TEST_F(DialogTemplate, AProcedureThatSetsTheFocusItselfKeepsIt) {
  g_initSetsFocus = true;
  const HWND dialog = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, NULLHANDLE, kKeysDialog, nullptr);
  EXPECT_EQ(FocusId(), kRetryButton);
  WinDestroyWindow(dialog);
}

TEST_F(DialogTemplate, AHiddenDialogTakesNoFocusAndAMissingTemplateNoWindow) {
  const HWND other = MakeButton(MakeFrame(0, 0, 100, 100), 7, BS_PUSHBUTTON);
  // Gives the focus to a window outside the dialog, so that a hidden dialog taking it would show.
  WinSetFocus(HWND_DESKTOP, other);
  const HWND dialog = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, nullptr, NULLHANDLE, kIconDialog, nullptr);
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(WinIsWindowVisible(dialog));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), other);
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, NULLHANDLE, nullptr, NULLHANDLE, 999, nullptr), NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_RESOURCE_NOT_FOUND);
  WinDestroyWindow(dialog);
}

// Dialog units follow the dialog's font: the same template is three times
// as large in a font three times as large.
TEST_F(DialogTemplate, UnitsAreTheDialogFontsCharacterBoxes) {
  static constexpr OS2DLGITEM kItems[] = {{WC_STATIC, "", WS_VISIBLE | SS_TEXT, 40, 16, 80, 24, 1, nullptr, 0}};
  // Creates the dialog in the given font, measures it and its item, and destroys it. The list
  // holds the frame's width and height, then the item's x, y, width and height, which is what the
  // indexes 2 to 5 below refer to.
  auto sizeIn = [](PCSZ font) {
    // Without style or frame flags there is no border or title bar, so the frame's size is the
    // template's area alone.
    const OS2DLGTEMPLATE tmpl = {0, 0, "", 0, 0, 160, 96, 437, font, OS2_ITEMS(kItems)};
    const HWND dialog = WinCreateDlg(HWND_DESKTOP, NULLHANDLE, nullptr, &tmpl, nullptr);
    SWP frame, item;
    WinQueryWindowPos(dialog, &frame);
    WinQueryWindowPos(WinWindowFromID(dialog, 1), &item);
    WinDestroyWindow(dialog);
    return std::vector<LONG>{frame.cx, frame.cy, item.x, item.y, item.cx, item.cy};
  };
  const std::vector<LONG> small = sizeIn("8.Helv"), large = sizeIn("24.Helv");
  for (size_t i = 0; i < small.size(); ++i) {
    EXPECT_GT(small[i], 0) << i;
    // The tolerance accepts ratios from 2.5 to 3.5, as the sizes are whole pixels and the fonts
    // need not scale exactly.
    EXPECT_NEAR(static_cast<double>(large[i]) / small[i], 3.0, 0.5) << i;
  }
  // Across, units are quarter characters; up, eighths: the item is twice its
  // x from the left in width, and 24 units high is 1.5 times 16.
  EXPECT_NEAR(small[4], 2 * small[2], 2);
  // Cross-multiplied to stay in whole numbers: in units, 24 * 2 and 16 * 3 are both 48.
  EXPECT_NEAR(small[5] * 2, small[3] * 3, 3);
}

// The template's size is the client's: a dialog with a border and a title
// bar is larger than the same template without them by just what they take,
// and its items keep their places in the area inside them, the topmost item
// ending where the title bar begins.
TEST_F(DialogTemplate, TheBorderAndTitleBarGoAroundTheTemplatesArea) {
  // The first item spans 88 to 96 and so ends exactly at the template's height of 96; the second
  // sits in the bottom left corner. Together they show that both edges of the area shift alike.
  static constexpr OS2DLGITEM kItems[] = {{WC_STATIC, "", WS_VISIBLE | SS_TEXT, 0, 88, 160, 8, 1, nullptr, 0},
                                          {WC_STATIC, "", WS_VISIBLE | SS_TEXT, 0, 0, 40, 8, 2, nullptr, 0}};
  auto load = [](ULONG style, ULONG fcf) {
    const OS2DLGTEMPLATE tmpl = {style, fcf, "", 0, 0, 160, 96, 437, "8.Helv", OS2_ITEMS(kItems)};
    return WinCreateDlg(HWND_DESKTOP, NULLHANDLE, nullptr, &tmpl, nullptr);
  };
  auto pos = [](HWND hwnd) {
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  };
  // The same items and area are loaded twice, so the differences below come from the border and
  // title bar alone.
  const HWND bare = load(0, 0), framed = load(FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU);
  const LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
  const LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  ASSERT_GT(border, 0);
  EXPECT_EQ(pos(framed).cx, pos(bare).cx + 2 * border);
  EXPECT_EQ(pos(framed).cy, pos(bare).cy + 2 * border + title);
  for (USHORT id : {1, 2}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(pos(Item(framed, id)).x, pos(Item(bare, id)).x + border);
    EXPECT_EQ(pos(Item(framed, id)).y, pos(Item(bare, id)).y + border);
  }
  // The item's upper edge must meet the title bar's lower edge, with y counted upwards from the
  // bottom.
  const SWP top = pos(Item(framed, 1)), bar = pos(Item(framed, FID_TITLEBAR));
  EXPECT_EQ(top.y + top.cy, bar.y);
  WinDestroyWindow(bare);
  WinDestroyWindow(framed);
}

TEST_F(DialogTemplate, AnIconItemShowsTheIconOfTheDialogsModuleWhichGoesWithTheDialog) {
  const HWND dialog = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, nullptr, NULLHANDLE, kIconDialog, nullptr);
  ASSERT_TRUE(dialog);
  // The handle is fetched while the dialog lives, because it is needed after the destruction to
  // show that the icon has gone too.
  const HPOINTER icon = LONGFROMMR(WinSendMsg(Item(dialog, 301), SM_QUERYHANDLE, nullptr, nullptr));
  EXPECT_NE(icon, NULLHANDLE);
  // An icon that can't be found leaves the item without a handle but does not make the load fail,
  // as the ASSERT above has shown.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(Item(dialog, 302), SM_QUERYHANDLE, nullptr, nullptr)), 0u) << "#111 is no icon";
  WinDestroyWindow(dialog);
  EXPECT_FALSE(WinDestroyPointer(icon)) << "destroyed with the dialog";
}

TEST_F(DialogTemplate, AModalDialogDisablesItsOwnersWholeTopLevelWindow) {
  // Static, because the procedure below is a lambda without captures, as it must be to convert to
  // a plain function pointer.
  static HWND ownerFrame;
  static BOOL enabledWhileModal;
  ownerFrame = MakeFrame(0, 0, 200, 200);
  // The owner passed to WinDlgBox is this button, while the enabled state is checked on the frame
  // around it.
  const HWND ownerButton = MakeButton(ownerFrame, 9, BS_PUSHBUTTON);
  auto proc = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    // Posted, not sent, so the command is handled in the modal loop, after the owner was disabled,
    // and not while the dialog is still being set up.
    if (msg == WM_INITDLG) WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(kRetryButton), nullptr);
    if (msg == WM_COMMAND) enabledWhileModal = WinIsWindowEnabled(ownerFrame);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
  };
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, ownerButton, proc, NULLHANDLE, kKeysDialog, nullptr), ULONG{kRetryButton});
  EXPECT_FALSE(enabledWhileModal);
  EXPECT_TRUE(WinIsWindowEnabled(ownerFrame));
  // With no template there is no dialog and no loop, and the error comes back as the result.
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, ownerButton, proc, NULLHANDLE, 999, nullptr), ULONG{DID_ERROR});
}

// One key pressed with the focus on a control of the keys dialog: where the
// focus goes and which commands the dialog receives.
struct KeyCase {
  // Shown for a failing row and also the source of its test name, so its letters and digits must
  // differ from those of the other rows.
  const char* what;
  USHORT focusBefore;
  ULONG fs;
  // Holds the character when fs has KC_CHAR; the table's rows then leave vk at 0, and the other
  // way round for KC_VIRTUALKEY.
  USHORT ch;
  USHORT vk;
  USHORT focusAfter;
  std::vector<USHORT> commands;
};

class DialogKeys : public DialogTemplate, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeys, MoveTheFocusOrCommand) {
  const KeyCase& key = GetParam();
  const HWND dialog = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, NULLHANDLE, kKeysDialog, nullptr);
  ASSERT_TRUE(dialog);
  // The focus is placed and its messages drained first, so the key is the one input whose effect
  // is measured.
  WinSetFocus(HWND_DESKTOP, Item(dialog, key.focusBefore));
  Drain();
  PmInputKey(key.fs, 0, key.ch, key.vk);
  Drain();
  EXPECT_EQ(FocusId(), key.focusAfter);
  // The whole list is compared, so an empty list in the table states that no command came.
  EXPECT_THAT(g_commands, ElementsAreArray(key.commands));
  WinDestroyWindow(dialog);
}

constexpr ULONG kVk = KC_VIRTUALKEY;
constexpr ULONG kChar = KC_CHAR;

// Tab moves between groups while arrows stay inside one: from 202, Tab goes to the check box 205,
// but Down goes to 204, past the disabled 203. Mnemonics match in either case, as 'r' for "~Retry"
// shows. A push button's mnemonic moves the focus as well as clicking, while Enter for the default
// button leaves the focus on the check box.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogKeys,
    ::testing::Values(
        KeyCase{"Tab to the next tab stop", kRadioA, kVk, 0, VK_TAB, kCheck, {}},
        KeyCase{"Tab round the end", kRetryButton, kVk, 0, VK_TAB, kRadioA, {}},
        KeyCase{"Shift+Tab back round the start", kRadioA, kVk | KC_SHIFT, 0, VK_BACKTAB, kRetryButton, {}},
        KeyCase{"Down passes the disabled radio button", kRadioA, kVk, 0, VK_DOWN, kRadioC, {}},
        KeyCase{"Down round the group's end", kRadioC, kVk, 0, VK_DOWN, kRadioA, {}},
        KeyCase{"Up round the group's start", kRadioA, kVk, 0, VK_UP, kRadioC, {}},
        KeyCase{"Right within the buttons' group", kOkButton, kVk, 0, VK_RIGHT, kRetryButton, {}},
        KeyCase{"Down in a group of one stays", kCheck, kVk, 0, VK_DOWN, kCheck, {}},
        KeyCase{"Alt+letter clicks its button", kRadioA, kChar | KC_ALT, 'r', 0, kRetryButton, {kRetryButton}},
        KeyCase{"A letter alone is a mnemonic too", kRadioA, kChar, 'O', 0, kOkButton, {DID_OK}},
        KeyCase{"A static's mnemonic focuses the control after it", kCheck, kChar, 'n', 0, kRadioA, {}},
        KeyCase{"A disabled control's mnemonic does nothing", kRadioA, kChar, 'b', 0, kRadioA, {}},
        KeyCase{"Enter clicks the default button", kCheck, kVk, 0, VK_ENTER, kCheck, {DID_OK}},
        KeyCase{"Enter clicks the focused push button", kRetryButton, kVk, 0, VK_NEWLINE, kRetryButton,
                {kRetryButton}},
        KeyCase{"Escape is Cancel", kRadioA, kVk, 0, VK_ESC, kRadioA, {DID_CANCEL}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
      // Test names can't contain blanks or punctuation, so just letters and digits are kept: "Tab
      // round the end" becomes "Tabroundtheend".
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

TEST_F(DialogTemplate, ArrowsChooseTheRadioButtonAndMnemonicsToggleACheckBox) {
  const HWND dialog = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, NULLHANDLE, kKeysDialog, nullptr);
  WinSetFocus(HWND_DESKTOP, Item(dialog, kRadioA));
  // The arrow both moves the focus and checks the button it reaches, again skipping the disabled
  // 203 for 204.
  PmInputKey(kVk, 0, 0, VK_DOWN);
  Drain();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(Item(dialog, kRadioC), BM_QUERYCHECK, nullptr, nullptr)), 1u);
  // The capital K matches "~keep", and the check box goes from unchecked to checked.
  PmInputKey(kChar | KC_ALT, 0, 'K', 0);
  Drain();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(Item(dialog, kCheck), BM_QUERYCHECK, nullptr, nullptr)), 1u);
  WinDestroyWindow(dialog);
}

}  // namespace
