// The default dialog procedure: Enter, Escape and Tab through the real input
// path, WM_CLOSE, and WinProcessDlg's modal loop.
#include <gmock/gmock.h>

#include "os2/pminput.h"
#include "pm_fixture.h"

namespace {

using ::testing::ElementsAre;

// Feeds synthetic keys and messages to a hand-built dialog and checks the command ids, the focus
// and the modal result that follow. The fixture makes an owner frame, a dialog frame and four
// controls, then subclasses the dialog with DialogProc, which records through g_commands and
// passes each message on to WinDefDlgProc. Key puts input in the queue without waiting, so a test
// must drain it, or run WinProcessDlg, before it looks at the outcome.
std::vector<USHORT>* g_commands = nullptr;
HWND g_owner = NULLHANDLE;
// Starts as true, so the modal test passes only if a command was really seen while the owner was
// disabled.
bool g_ownerEnabledWhileModal = true;

MRESULT EXPENTRY DialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) {
    g_commands->push_back(SHORT1FROMMP(mp1));
    // Sampled before WinDefDlgProc gets the command, since that is what dismisses the dialog and
    // the owner is enabled again afterwards.
    g_ownerEnabledWhileModal = WinIsWindowEnabled(g_owner);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class Dialog : public PmTest {
 protected:
  Dialog() {
    // Must be set before the subclassing below, because DialogProc uses the pointer without a null
    // check.
    g_commands = &commands_;
    owner_ = MakeFrame(0, 0, 100, 100);
    g_owner = owner_;
    FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_DLGBORDER, 0, 0};
    dialog_ = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Dialog", WS_VISIBLE, 200, 200, 300, 150, owner_, HWND_TOP,
                              0, &fcd, nullptr);
    WinSubclassWindow(dialog_, DialogProc);
    ok_ = MakeButton(dialog_, DID_OK, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP);
    check_ = MakeButton(dialog_, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    label_ = WinCreateWindow(dialog_, WC_STATIC, "Label", WS_VISIBLE | SS_TEXT, 0, 0, 60, 16, dialog_, HWND_BOTTOM,
                             11, nullptr, nullptr);
    retry_ = MakeButton(dialog_, 4, BS_PUSHBUTTON | WS_TABSTOP);
  }
  ~Dialog() override { g_commands = nullptr; }

  static void Key(USHORT vk) { PmInputKey(KC_VIRTUALKEY, 0, 0, vk); }
  // Drains the queue, then hands the list over and leaves it empty, so a second call reports just
  // the commands that came after the first.
  std::vector<USHORT> Commands() {
    Drain();
    return std::exchange(commands_, {});
  }

  HWND owner_, dialog_, ok_, check_, label_, retry_;
  std::vector<USHORT> commands_;
};

TEST_F(Dialog, EnterClicksTheFocusedOrTheDefaultPushButton) {
  WinSetFocus(HWND_DESKTOP, retry_);
  Key(VK_ENTER);
  EXPECT_THAT(Commands(), ElementsAre(4));
  WinSetFocus(HWND_DESKTOP, check_);
  Key(VK_NEWLINE);
  EXPECT_THAT(Commands(), ElementsAre(DID_OK));
  WinEnableWindow(ok_, FALSE);  // a disabled default button is not clicked
  Key(VK_ENTER);
  EXPECT_THAT(Commands(), ElementsAre());
}

TEST_F(Dialog, EscapeAndCloseAreCancel) {
  WinSetFocus(HWND_DESKTOP, check_);
  Key(VK_ESC);
  EXPECT_THAT(Commands(), ElementsAre(DID_CANCEL));
  WinSendMsg(dialog_, WM_CLOSE, nullptr, nullptr);
  EXPECT_THAT(Commands(), ElementsAre(DID_CANCEL));
}

TEST_F(Dialog, TabMovesBetweenTabStopsRoundTheEnd) {
  WinSetFocus(HWND_DESKTOP, ok_);
  std::vector<HWND> visited;
  for (int i = 0; i < 3; ++i) {
    Key(VK_TAB);
    Drain();
    visited.push_back(WinQueryFocus(HWND_DESKTOP));
  }
  EXPECT_THAT(visited, ElementsAre(check_, retry_, ok_));  // the static is no tab stop
  WinEnableWindow(check_, FALSE);
  // Backwards from ok_ wraps to retry_; the next step would land on check_, which is now disabled.
  Key(VK_BACKTAB);
  Drain();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), retry_);
  Key(VK_BACKTAB);
  Drain();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ok_);  // the disabled one is passed over
}

TEST_F(Dialog, ProcessDlgRunsUntilDismissedWithTheOwnerDisabled) {
  WinSetFocus(HWND_DESKTOP, retry_);
  // Not drained here: the key has to be waiting when WinProcessDlg starts, since its own loop must
  // deliver it and nothing else would end that loop.
  Key(VK_ENTER);
  EXPECT_EQ(WinProcessDlg(dialog_), 4u);
  EXPECT_FALSE(g_ownerEnabledWhileModal);
  EXPECT_TRUE(WinIsWindowEnabled(owner_));
  EXPECT_FALSE(WinIsWindowVisible(dialog_));  // dismissed, not destroyed
  EXPECT_TRUE(WinIsWindow(hab_, dialog_));

  WinPostMsg(dialog_, WM_CLOSE, nullptr, nullptr);
  EXPECT_EQ(WinProcessDlg(dialog_), static_cast<ULONG>(DID_CANCEL));
  // A static control is no dialog, so the call returns at once with an error.
  EXPECT_EQ(WinProcessDlg(label_), static_cast<ULONG>(DID_ERROR));
}

// A dismissed dialog that held the keys gives them back to its owner's
// window, to the control that had them, and the window is active again.
TEST_F(Dialog, WhenItEndsTheOwnersWindowTakesUpItsFocusAgain) {
  const HWND control = MakeButton(owner_, 20, BS_PUSHBUTTON | WS_TABSTOP);
  WinSetFocus(HWND_DESKTOP, control);
  WinSetFocus(HWND_DESKTOP, retry_);
  Key(VK_ENTER);
  EXPECT_EQ(WinProcessDlg(dialog_), 4u);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), control);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner_);
}

}  // namespace
