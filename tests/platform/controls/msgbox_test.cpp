// WinMessageBox: its window tree as the system's hooks see it, its answers
// by posted BM_CLICK and by keys from another thread, its record line; and
// WinAlarm.
#include <cairo.h>
#include <gmock/gmock.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <memory>

#include "os2/pminput.h"
#include "os2/pmscreenshot.h"
#include "pm_fixture.h"
#include "test_env.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::string ClassOf(HWND hwnd) {
  char cls[16] = "";
  WinQueryClassName(hwnd, sizeof cls, cls);
  return cls;
}

// What the send-message hook saw of the box when it took the focus, and the
// button it then clicks, as the system's hook does.
struct Seen {
  HWND frame = NULLHANDLE;
  std::vector<USHORT> buttons;
  USHORT focused = 0;
  bool iconShown = false;
  HPOINTER icon = NULLHANDLE;
  std::string text;
  bool ownerEnabled = true;
  USHORT click = 0;  // 0: click the focused button
  int clicksRetrieved = 0;
  std::string textShot;  // where to write a screenshot of the text; empty: none
} g_seen;
HWND g_boxOwner = NULLHANDLE;

void EXPENTRY SendHook(HAB, PSMHSTRUCT psmh, BOOL) {
  if (psmh->msg != WM_FOCUSCHANGE || !SHORT1FROMMP(psmh->mp2) || g_seen.frame) return;
  HWND frame = psmh->hwnd;
  if (ClassOf(frame) != "#1" || !WinWindowFromID(frame, MBID_TEXT_CHILD) || !WinWindowFromID(frame, MBID_ICON_CHILD))
    return;
  g_seen.frame = frame;
  for (HWND h = WinQueryWindow(frame, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    if (ClassOf(h) == "#3") g_seen.buttons.push_back(WinQueryWindowUShort(h, QWS_ID));
  g_seen.focused = WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID);
  HWND iconArea = WinWindowFromID(frame, MBID_ICON_CHILD);
  g_seen.iconShown = WinIsWindowVisible(iconArea);
  g_seen.icon = LONGFROMMR(WinSendMsg(iconArea, SM_QUERYHANDLE, nullptr, nullptr));
  char text[256];
  WinQueryWindowText(WinWindowFromID(frame, MBID_TEXT_CHILD), sizeof text, text);
  g_seen.text = text;
  g_seen.ownerEnabled = g_boxOwner && WinIsWindowEnabled(g_boxOwner);
  if (!g_seen.textShot.empty()) PmScreenshotWindow(WinWindowFromID(frame, MBID_TEXT_CHILD), g_seen.textShot.c_str());
  WinPostMsg(WinWindowFromID(frame, g_seen.click ? g_seen.click : g_seen.focused), BM_CLICK, nullptr, nullptr);
}

BOOL EXPENTRY InputHook(HAB, PQMSG pqmsg, ULONG) {
  if (pqmsg->msg == BM_CLICK) ++g_seen.clicksRetrieved;
  return FALSE;
}

class MessageBox : public PmTest {
 protected:
  MessageBox() {
    g_seen = Seen{};
    WinSetHook(hab_, HMQ_CURRENT, HK_SENDMSG, reinterpret_cast<PFN>(SendHook), NULLHANDLE);
    WinSetHook(hab_, HMQ_CURRENT, HK_INPUT, reinterpret_cast<PFN>(InputHook), NULLHANDLE);
  }
  ~MessageBox() override { g_boxOwner = NULLHANDLE; }
};

TEST_F(MessageBox, IsAFrameWithTextIconAndButtonsAnsweredByAPostedClick) {
  HWND owner = MakeFrame(0, 0, 100, 100);
  HWND before = MakeButton(owner, 1, 0);
  WinSetFocus(HWND_DESKTOP, before);
  g_boxOwner = owner;
  g_seen.click = MBID_YES;
  const char* text = "Line one\r\nC:\\path";
  ULONG result = WinMessageBox(HWND_DESKTOP, owner, text, nullptr, 42, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  EXPECT_EQ(result, static_cast<ULONG>(MBID_YES));
  ASSERT_TRUE(g_seen.frame);
  EXPECT_THAT(g_seen.buttons, ElementsAre(MBID_YES, MBID_NO));
  EXPECT_EQ(g_seen.focused, MBID_NO);
  EXPECT_EQ(g_seen.text, text);
  EXPECT_FALSE(g_seen.ownerEnabled);
  EXPECT_EQ(g_seen.clicksRetrieved, 1);  // the click passed the input hooks
  EXPECT_FALSE(WinIsWindow(hab_, g_seen.frame));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), before);
  EXPECT_TRUE(WinIsWindowEnabled(owner));
  EXPECT_EQ(LastRecordLine(),
            "WinMessageBox style=0x114 result=6 title=Error text=Line one\\r\\nC:\\\\path");
}

TEST_F(MessageBox, ButtonSetsAndDefaultButton) {
  const struct {
    ULONG style;
    std::vector<USHORT> buttons;
    USHORT focused;
  } cases[] = {
      {MB_OK, {MBID_OK}, MBID_OK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {MBID_OK, MBID_CANCEL}, MBID_CANCEL},
      {MB_RETRYCANCEL, {MBID_RETRY, MBID_CANCEL}, MBID_RETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {MBID_ABORT, MBID_RETRY, MBID_IGNORE}, MBID_IGNORE},
      {MB_YESNOCANCEL | MB_HELP | MB_DEFBUTTON3, {MBID_YES, MBID_NO, MBID_CANCEL, MBID_HELP}, MBID_CANCEL},
      {MB_CANCEL | MB_DEFBUTTON3, {MBID_CANCEL}, MBID_CANCEL},  // no third button: the first
      {MB_ENTER, {MBID_ENTER}, MBID_ENTER},
      {MB_ENTERCANCEL | MB_MOVEABLE, {MBID_ENTER, MBID_CANCEL}, MBID_ENTER},
  };
  for (const auto& c : cases) {
    g_seen = Seen{};
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Text", "Title", 0, c.style), c.focused) << c.style;
    EXPECT_THAT(g_seen.buttons, ElementsAreArray(c.buttons)) << c.style;
  }
}

// The owner of a box with Help: it logs WM_HELP, seeing the box still up,
// and then answers the box with OK.
std::vector<std::string> g_ownerHelp;
PFNWP g_ownerProc = nullptr;

MRESULT EXPENTRY HelpOwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_HELP) return g_ownerProc(hwnd, msg, mp1, mp2);
  g_ownerHelp.push_back("WM_HELP " + std::to_string(SHORT1FROMMP(mp1)) + " " + std::to_string(SHORT1FROMMP(mp2)) +
                        (WinIsWindowVisible(g_seen.frame) ? " box up" : " box gone"));
  WinPostMsg(WinWindowFromID(g_seen.frame, MBID_OK), BM_CLICK, nullptr, nullptr);
  return nullptr;
}

TEST_F(MessageBox, HelpAsksTheOwnerAndTheBoxStaysOpen) {
  const HWND owner = MakeFrame(0, 0, 100, 100);
  g_ownerProc = WinSubclassWindow(owner, HelpOwnerProc);
  g_ownerHelp.clear();
  g_seen.click = MBID_HELP;
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner, "Text", "Title", 77, MB_OK | MB_HELP), ULONG{MBID_OK});
  EXPECT_THAT(g_ownerHelp, ElementsAre("WM_HELP 77 " + std::to_string(CMDSRC_PUSHBUTTON) + " box up"));
  EXPECT_EQ(LastRecordLine(), "WinMessageBox style=0x2000 result=1 title=Title text=Text");
}

TEST_F(MessageBox, IconAreaShowsTheSystemIconOrHides) {
  const struct {
    ULONG style;
    LONG sptr;  // 0: no icon
  } cases[] = {{MB_NOICON, 0},
               {MB_ICONQUESTION, SPTR_ICONQUESTION},
               {MB_ICONEXCLAMATION, SPTR_ICONWARNING},
               {MB_ICONASTERISK, SPTR_ICONINFORMATION},
               {MB_ICONHAND, SPTR_ICONERROR}};
  for (const auto& c : cases) {
    g_seen = Seen{};
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Text", "Title", 0, MB_OK | c.style);
    ASSERT_TRUE(g_seen.frame) << c.style;  // the hook recognised it by its children 200 and 300
    EXPECT_EQ(g_seen.iconShown, c.sptr != 0) << c.style;
    EXPECT_EQ(g_seen.icon, c.sptr ? WinQuerySysPointer(HWND_DESKTOP, c.sptr, FALSE) : NULLHANDLE) << c.style;
  }
}

// A long text fills its area to the last line, whatever the font's width:
// below the lowest row of text there is less than a line of blank.
TEST_F(MessageBox, ALongTextLeavesNoBlankUnderIt) {
  std::string text;
  for (int paragraph = 0; paragraph < 4; ++paragraph)
    text += "Options start with a slash or a dash, in any letter case, and may be shortened to any beginning of "
            "their names; a slash or a dash alone asks for the status.\r";
  g_seen.textShot = TestScratchPath() + "/text.png";
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), "Help", 0, MB_OK);
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> shot(
      cairo_image_surface_create_from_png(g_seen.textShot.c_str()), cairo_surface_destroy);
  ASSERT_EQ(cairo_surface_status(shot.get()), CAIRO_STATUS_SUCCESS);
  const int cx = cairo_image_surface_get_width(shot.get()), cy = cairo_image_surface_get_height(shot.get());
  const int stride = cairo_image_surface_get_stride(shot.get());
  const unsigned char* data = cairo_image_surface_get_data(shot.get());
  const uint32_t background = *reinterpret_cast<const uint32_t*>(data) & 0xFFFFFF;
  int lowest = -1;  // the lowest row with a pixel of text
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x)
      if ((*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF) != background) lowest = y;
  ASSERT_GE(lowest, 0) << "no text";
  EXPECT_LT(cy - 1 - lowest, 16) << "rows of blank under the text of a box " << cy << " high";
}

// Nobody is there (no terminal, no input fed): the box takes what was posted
// before it ended, and ends unanswered when nothing answered it.
TEST(MessageBoxUnattended, EndsUnansweredAfterWhatWasPosted) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Nobody", "Alone", 0, MB_YESNO), static_cast<ULONG>(MBID_ERROR));
  EXPECT_EQ(LastRecordLine(), "WinMessageBox style=0x4 result=65535 title=Alone text=Nobody");
  // WM_QUIT posted before the box ends it too, and stays for the caller's loop.
  WinPostQueueMsg(hmq, WM_QUIT, nullptr, nullptr);
  PmExpectInput(TRUE);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Quit", "Alone", 0, MB_OK), static_cast<ULONG>(MBID_ERROR));
  PmExpectInput(FALSE);
  QMSG qmsg;
  EXPECT_TRUE(WinPeekMsg(hab, &qmsg, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE));
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

TEST_F(MessageBox, BadStyleOrNoQueueIsAnError) {
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Text", "Title", 0, 9), static_cast<ULONG>(MBID_ERROR));
  ULONG fromBareThread = 0;
  std::thread([&] { fromBareThread = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "T", "T", 0, MB_OK); }).join();
  EXPECT_EQ(fromBareThread, static_cast<ULONG>(MBID_ERROR));
}

// Keys typed once the box has the focus on a button, from another thread
// through the real input path.
class MessageBoxKeys : public ::testing::Test {
 protected:
  static ULONG Answer(ULONG style, std::vector<USHORT> keys) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    PmExpectInput(TRUE);
    std::atomic<bool> done{false};
    std::thread typist([&] {
      while (!done && ClassOf(WinQueryFocus(HWND_DESKTOP)) != "#3") std::this_thread::yield();
      for (USHORT vk : keys) PmInputKey(KC_VIRTUALKEY, 0, 0, vk);
    });
    ULONG result = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Answer me", "Keys", 0, style);
    done = true;
    typist.join();
    PmExpectInput(FALSE);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return result;
  }
};

TEST_F(MessageBoxKeys, EscapeAndEnter) {
  EXPECT_EQ(Answer(MB_OKCANCEL, {VK_ESC}), static_cast<ULONG>(MBID_CANCEL));
  EXPECT_EQ(Answer(MB_OK, {VK_ESC}), static_cast<ULONG>(MBID_OK));
  EXPECT_EQ(Answer(MB_YESNO | MB_DEFBUTTON2, {VK_ENTER}), static_cast<ULONG>(MBID_NO));
  // Escape does not end a box without Cancel; Enter then does.
  EXPECT_EQ(Answer(MB_YESNO, {VK_ESC, VK_ENTER}), static_cast<ULONG>(MBID_YES));
  // Tab moves to the next button, which Enter then clicks.
  EXPECT_EQ(Answer(MB_ABORTRETRYIGNORE, {VK_TAB, VK_ENTER}), static_cast<ULONG>(MBID_RETRY));
  EXPECT_EQ(LastRecordLine(), "WinMessageBox style=0x3 result=4 title=Keys text=Answer me");
}

TEST_F(MessageBox, AlarmIsRecorded) {
  EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_ERROR));
  EXPECT_EQ(LastRecordLine(), "WinAlarm 2");
  EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_NOTE));
  EXPECT_EQ(LastRecordLine(), "WinAlarm 1");
  EXPECT_FALSE(WinAlarm(HWND_DESKTOP, 3));
  EXPECT_EQ(LastRecordLine(), "WinAlarm 1");
}

}  // namespace
