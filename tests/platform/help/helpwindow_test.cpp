// The help window: its frame and page, links by keys and by mouse, Back,
// Contents, Index and Keys help, scrolling, and its end by Escape or Close.
#include <gmock/gmock.h>

#include "help_fixture.h"
#include "os2/pminput.h"

namespace {

using ::testing::ElementsAre;

// The help window's buttons, by window id.
constexpr USHORT kBack = 1, kContents = 2, kIndex = 3, kKeys = 4;

class HelpWindow : public HelpTest {
 protected:
  HelpWindow() {
    instance_ = CreateInstance();
    app_ = MakeApp(10);
    WinAssociateHelpInstance(instance_, app_);
  }
  void Display(USHORT panel) {
    WinSendMsg(instance_, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
  }
  void Key(USHORT vk, ULONG fs = 0) {
    PmInputKey(KC_VIRTUALKEY | fs, 0, 0, vk);
    PmInputKey(KC_VIRTUALKEY | KC_KEYUP | fs, 0, 0, vk);
    Drain();
  }
  void Click(USHORT button) {
    WinSendMsg(WinWindowFromID(Client(), button), BM_CLICK, nullptr, nullptr);
    Drain();
  }
  HWND Client() { return WinWindowFromID(HelpTest::HelpWindow(), FID_CLIENT); }
  // The client's picture, as PNG bytes.
  std::string Picture() {
    const std::string path = dir_ / "page.png";
    EXPECT_TRUE(PmScreenshotWindow(Client(), path.c_str()));
    return ReadFileText(path);
  }
  HWND app_;
};

TEST_F(HelpWindow, IsAFrameTitledWithTheInstancesTitleShowingThePanel) {
  Display(200);
  const HWND window = HelpTest::HelpWindow();
  ASSERT_NE(window, NULLHANDLE);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), window);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Client());
  EXPECT_EQ(PageShown(), "Extended help of window 10");
  EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(Client(), kBack)));  // nothing to go back to
  Display(210);
  EXPECT_EQ(HelpTest::HelpWindow(), window);  // one window per instance
  EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(Client(), kBack)));
  WinSendMsg(instance_, HM_SET_HELP_WINDOW_TITLE, MPFROMP("Other Help"), nullptr);
  char title[32] = "";
  WinQueryWindowText(window, sizeof title, title);
  EXPECT_STREQ(title, "Other Help");
}

TEST_F(HelpWindow, LinksOpenByTabAndEnterAndBackReturns) {
  Display(200);
  Key(VK_NEWLINE);  // no link has the focus yet
  EXPECT_EQ(PageShown(), "Extended help of window 10");
  Key(VK_TAB);
  Key(VK_NEWLINE);
  EXPECT_EQ(PageShown(), "Help for control 21");
  Key(VK_TAB);  // its only link, back to 200
  Key(VK_ENTER);
  EXPECT_EQ(PageShown(), "Extended help of window 10");
  Click(kBack);
  EXPECT_EQ(PageShown(), "Help for control 21");
  Key(VK_BACKSPACE);
  EXPECT_EQ(PageShown(), "Extended help of window 10");
  Key(VK_BACKSPACE);  // the first page: it stays
  EXPECT_EQ(PageShown(), "Extended help of window 10");
}

TEST_F(HelpWindow, BacktabGoesRoundToTheLastLink) {
  Display(1);  // two links: 200, then 2049
  Key(VK_BACKTAB);
  Key(VK_ENTER);
  EXPECT_EQ(PageShown(), "Keys");
}

TEST_F(HelpWindow, AClickOnALinkOpensIt) {
  Display(1);  // its text starts with a link, on the third line (after the title and a blank)
  const HWND client = Client();
  const HPS hps = WinGetPS(client);
  POINTL box[TXTBOX_COUNT];
  GpiQueryTextBox(hps, 1, const_cast<PCH>("M"), TXTBOX_COUNT, box);
  WinReleasePS(hps);
  const LONG lineHeight = box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y + 2;
  RECTL rect;
  WinQueryWindowRect(client, &rect);
  POINTL point{rect.xLeft + 8 + 4, rect.yTop - 8 - 2 * lineHeight - lineHeight / 2};
  WinMapWindowPoints(client, HWND_DESKTOP, &point, 1);
  PmInputMouse(WM_BUTTON1DOWN, point.x, point.y + lineHeight);  // the blank line: nothing
  PmInputMouse(WM_BUTTON1UP, point.x, point.y + lineHeight);
  Drain();
  EXPECT_EQ(PageShown(), "Test help");
  PmInputMouse(WM_BUTTON1DOWN, point.x, point.y);
  PmInputMouse(WM_BUTTON1UP, point.x, point.y);
  Drain();
  EXPECT_EQ(PageShown(), "Extended help of window 10");
}

TEST_F(HelpWindow, ContentsIndexAndKeysHelp) {
  Display(210);
  Click(kContents);
  EXPECT_EQ(PageShown(), "Contents");
  Key(VK_TAB);  // the contents are the panels in the library's order
  Key(VK_ENTER);
  EXPECT_EQ(PageShown(), "Test help");
  Click(kIndex);
  EXPECT_EQ(PageShown(), "Index");
  Key(VK_TAB);  // the index is alphabetical: "A long panel" first
  Key(VK_ENTER);
  EXPECT_EQ(PageShown(), "A long panel");
  g_answers.keysPanel = 2049;
  Click(kKeys);
  EXPECT_THAT(Log(), ElementsAre("HM_QUERY_KEYS_HELP"));
  EXPECT_EQ(PageShown(), "Keys");
  for (const char* page : {"A long panel", "Index", "Test help", "Contents", "Help for control 21"}) {
    Click(kBack);
    EXPECT_EQ(PageShown(), page);
  }
}

TEST_F(HelpWindow, ScrollsByKeysAndByTheWheelsScrollMessages) {
  Display(300);
  const std::string top = Picture();
  Key(VK_DOWN);
  const std::string oneDown = Picture();
  EXPECT_NE(oneDown, top);
  Key(VK_UP);
  EXPECT_EQ(Picture(), top);
  Key(VK_UP);  // already at the top
  EXPECT_EQ(Picture(), top);
  WinSendMsg(Client(), WM_VSCROLL, nullptr, MPFROM2SHORT(0, 2));  // a line down, as the wheel sends it
  EXPECT_EQ(Picture(), oneDown);
  WinSendMsg(Client(), WM_VSCROLL, nullptr, MPFROM2SHORT(0, 1));
  EXPECT_EQ(Picture(), top);
  Key(VK_END);
  const std::string bottom = Picture();
  EXPECT_NE(bottom, top);
  Key(VK_DOWN);
  Key(VK_PAGEDOWN);
  EXPECT_EQ(Picture(), bottom);
  Key(VK_PAGEUP);
  EXPECT_NE(Picture(), bottom);
  Key(VK_HOME);
  EXPECT_EQ(Picture(), top);
}

TEST_F(HelpWindow, EscapeOrCloseEndItAndTheNextHelpOpensAnew) {
  Display(200);
  Display(210);
  Key(VK_ESC);
  EXPECT_EQ(HelpTest::HelpWindow(), NULLHANDLE);
  Display(210);
  ASSERT_NE(HelpTest::HelpWindow(), NULLHANDLE);
  EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(Client(), kBack)));  // a new history
  WinSendMsg(HelpTest::HelpWindow(), WM_CLOSE, nullptr, nullptr);
  EXPECT_EQ(HelpTest::HelpWindow(), NULLHANDLE);
  Display(200);
  EXPECT_EQ(PageShown(), "Extended help of window 10");
  ASSERT_TRUE(WinDestroyHelpInstance(std::exchange(instance_, NULLHANDLE)));  // takes its window along
  EXPECT_EQ(HelpTest::HelpWindow(), NULLHANDLE);
}

}  // namespace
