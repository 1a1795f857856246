// The control program's help: its help table and subtables (the program's
// own resources, which this test program carries as MOLTRAX does) with the
// help library MLTRXENG.HLP of the program directory. A help request in any
// of the three windows leads to the window's extended help, and every panel
// that the program asks for exists.
#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "helpfile.h"
#include "os2.h"
#include "os2/pminput.h"

namespace {

constexpr char kTitle[] = "Moltrax! V2.0";
PFNWP g_frameProc = nullptr;

// The settings frame's answers as the settings window gives them: no help of
// its own for a control, and 2049 as its keys help.
MRESULT EXPENTRY SettingsFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == HM_HELPSUBITEM_NOT_FOUND) return MRFROMLONG(FALSE);
  if (msg == HM_QUERY_KEYS_HELP) return MRFROMSHORT(2049);
  return g_frameProc(hwnd, msg, mp1, mp2);
}

class ProgramHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string binDir = "Z:" + std::string(MOLTRAX_BIN_DIR);
    for (char& c : binDir)
      if (c == '/') c = '\\';
    setenv("HELP", binDir.c_str(), 1);
    std::ifstream in(std::string(MOLTRAX_BIN_DIR) + "/MLTRXENG.HLP", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    std::optional<help::Library> library = help::ReadHelpFile(bytes, &error);
    ASSERT_TRUE(library) << error;
    library_ = *library;
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    // As the settings window creates its help instance.
    HELPINIT init{};
    init.cb = 44;
    init.phtHelpTable = reinterpret_cast<PHELPTABLE>(std::uintptr_t{0xFFFF0000 | 2048});
    init.hmodHelpTableModule = NULLHANDLE;
    init.pszHelpWindowTitle = const_cast<PSZ>(kTitle);
    init.pszHelpLibraryName = const_cast<PSZ>("MLTRXENG.HLP");
    instance_ = WinCreateHelpInstance(hab_, &init);
    ASSERT_NE(instance_, NULLHANDLE);
    ASSERT_EQ(init.ulReturnCode, 0u);
    FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SIZEBORDER, 0, 0};
    settings_ = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Settings", WS_VISIBLE, 0, 0, 400, 300, NULLHANDLE, HWND_TOP, 0,
                                &fcd, nullptr);
    g_frameProc = WinSubclassWindow(settings_, SettingsFrameProc);
    ASSERT_TRUE(WinAssociateHelpInstance(instance_, settings_));
  }
  void TearDown() override {
    if (instance_) WinDestroyHelpInstance(instance_);
    unsetenv("HELP");
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  std::string PageShown() {
    const HWND window = WinQueryActiveWindow(HWND_DESKTOP);
    char title[64] = "", page[128] = "";
    WinQueryWindowText(window, sizeof title, title);
    if (std::string(title) != kTitle) return {};
    WinQueryWindowText(WinWindowFromID(window, FID_CLIENT), sizeof page, page);
    return page;
  }
  std::string TitleOf(USHORT panel) {
    const help::Panel* found = library_.Find(panel);
    return found ? found->title : "(no panel " + std::to_string(panel) + ")";
  }

  help::Library library_;
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND instance_ = NULLHANDLE;
  HWND settings_ = NULLHANDLE;
};

TEST_F(ProgramHelp, F1InEachWindowShowsItsExtendedHelp) {
  for (USHORT window : {544, 560, 576}) {
    SCOPED_TRACE(window);
    // The page or dialog of that id, owned by the settings frame, with a
    // control of its own in the focus.
    FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_DLGBORDER, 0, 0};
    const HWND dialog = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Dialog", WS_VISIBLE, 0, 0, 200, 100, settings_,
                                        HWND_TOP, window, &fcd, nullptr);
    const HWND control = WinCreateWindow(dialog, WC_BUTTON, "Control", WS_VISIBLE, 5, 5, 50, 20, dialog, HWND_TOP,
                                         window + 4, nullptr, nullptr);
    WinSetActiveWindow(HWND_DESKTOP, dialog);
    WinSetFocus(HWND_DESKTOP, control);
    ASSERT_TRUE(PmInputKey(KC_VIRTUALKEY, 0, 0, VK_F1));
    QMSG qmsg;
    while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &qmsg);
    EXPECT_EQ(PageShown(), TitleOf(window));
    WinSendMsg(instance_, HM_DISMISS_WINDOW, nullptr, nullptr);
    WinDestroyWindow(dialog);
  }
}

// The keys help names the keys of the window and of the notebook's pages.
TEST_F(ProgramHelp, TheKeysHelpNamesTheWindowsAndThePagesKeys) {
  const help::Panel* keys = library_.Find(2049);
  ASSERT_NE(keys, nullptr);
  std::string text;
  for (const help::Block& block : keys->blocks)
    for (const help::Span& span : block.spans) text += span.text + "\n";
  for (const char* key : {"Alt+F4", "Alt+F5", "Alt+F7", "Alt+F8", "Alt+F9", "Alt+F10", "Alt+Space",
                          "Alt+Page Down", "Alt+Page Up"})
    EXPECT_THAT(text, ::testing::HasSubstr(key));
}

TEST_F(ProgramHelp, EveryPanelTheProgramAsksForExists) {
  for (USHORT panel : {128, 129, 130, 131, 544, 560, 576, 624, 2049}) {
    EXPECT_EQ(LONGFROMMR(WinSendMsg(instance_, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID))), 0u)
        << panel;
    EXPECT_EQ(PageShown(), TitleOf(panel));
  }
  WinSendMsg(instance_, HM_KEYS_HELP, nullptr, nullptr);
  EXPECT_EQ(PageShown(), TitleOf(2049));
  EXPECT_EQ(library_.panels.front().title, "Moltrax! Help");  // the contents come first
}

}  // namespace
