#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "display.h"
#include "os2.h"
#include "pm_session.h"
#include "thread_waits.h"

namespace {

// The clipboard of the test process, open on the test's thread and emptied
// first: the headless clipboard outlives every test of the process.
class OpenClipboard {
 public:
  explicit OpenClipboard(HAB hab) : hab_(hab) {
    EXPECT_TRUE(WinOpenClipbrd(hab_));
    EXPECT_TRUE(WinEmptyClipbrd(hab_));
  }
  ~OpenClipboard() { WinCloseClipbrd(hab_); }

 private:
  HAB hab_;
};

std::string QueriedText(HAB hab) {
  const ULONG handle = WinQueryClipbrdData(hab, CF_TEXT);
  const char* text = handle ? PmQueryClipbrdText(handle) : nullptr;
  return text ? text : "<none>";
}

TEST(Clipboard, TextSetIsTheTextQueriedAndTheDisplaysAsUtf8) {
  PmSession pm;
  OpenClipboard open(pm.hab());
  const std::string text = "gr\x81\xE1" "e\r\n\xB0 \x9B";  // grüße, ░ ¢ in code page 437
  const ULONG handle = PmAllocClipbrdText(text.c_str());
  ASSERT_NE(handle, 0u);
  ASSERT_TRUE(WinSetClipbrdData(pm.hab(), handle, CF_TEXT, CFI_POINTER));
  EXPECT_EQ(pm::DisplayDriver().ClipboardText(), "gr\u00FC\u00DFe\n\u2591 \u00A2");
  EXPECT_EQ(QueriedText(pm.hab()), text);
  // The clipboard took the handle: it is no longer the caller's to free.
  EXPECT_FALSE(PmFreeClipbrdText(handle));
}

TEST(Clipboard, TextFromTheDisplayArrivesInCodePage437) {
  PmSession pm;
  OpenClipboard open(pm.hab());
  struct Case {
    const char* utf8;
    const char* pm;
  } cases[] = {
      {"na\u00EFve\nline", "na\x8Bve\r\nline"},
      {"crlf\r\nkept once", "crlf\r\nkept once"},
      {"\u20AC \u263A \u00E9", "? ? \x82"},           // euro and smiley are not in the code page
      {"bad \xC3 byte", "bad ? byte"},                // a cut UTF-8 sequence
  };
  for (const Case& c : cases) {
    pm::DisplayDriver().SetClipboardText(c.utf8);
    EXPECT_EQ(QueriedText(pm.hab()), c.pm) << c.utf8;
  }
  pm::DisplayDriver().SetClipboardText(std::string("nul\0inside", 10));
  EXPECT_EQ(QueriedText(pm.hab()), "nul");
}

TEST(Clipboard, EmptiedOrClosedItGivesNoText) {
  PmSession pm;
  ULONG queried;
  {
    OpenClipboard open(pm.hab());
    EXPECT_EQ(WinQueryClipbrdData(pm.hab(), CF_TEXT), 0u);
    ASSERT_TRUE(WinSetClipbrdData(pm.hab(), PmAllocClipbrdText("kept"), CF_TEXT, CFI_POINTER));
    queried = WinQueryClipbrdData(pm.hab(), CF_TEXT);
    ASSERT_NE(queried, 0u);
    EXPECT_FALSE(PmFreeClipbrdText(queried));  // the clipboard's, not the caller's
  }
  EXPECT_EQ(PmQueryClipbrdText(queried), nullptr);  // gone with the closing
  ASSERT_TRUE(WinOpenClipbrd(pm.hab()));
  EXPECT_EQ(QueriedText(pm.hab()), "kept");  // the text itself stays on the clipboard
  EXPECT_EQ(WinQueryClipbrdData(pm.hab(), 2), 0u);  // no bitmap
  ASSERT_TRUE(WinEmptyClipbrd(pm.hab()));
  EXPECT_EQ(WinQueryClipbrdData(pm.hab(), CF_TEXT), 0u);
  EXPECT_FALSE(pm::DisplayDriver().ClipboardText());
  EXPECT_TRUE(WinCloseClipbrd(pm.hab()));
}

TEST(Clipboard, RefusesWhatPmRefuses) {
  PmSession pm;
  const ULONG handle = PmAllocClipbrdText("text");
  // Not open on this thread.
  EXPECT_FALSE(WinSetClipbrdData(pm.hab(), handle, CF_TEXT, CFI_POINTER));
  EXPECT_EQ(pm.LastError(), PMERR_CALL_FROM_WRONG_THREAD);
  EXPECT_EQ(WinQueryClipbrdData(pm.hab(), CF_TEXT), 0u);
  EXPECT_FALSE(WinEmptyClipbrd(pm.hab()));
  EXPECT_FALSE(WinCloseClipbrd(pm.hab()));
  EXPECT_EQ(pm.LastError(), PMERR_CALL_FROM_WRONG_THREAD);
  EXPECT_FALSE(WinOpenClipbrd(pm.hab() + 1));
  EXPECT_EQ(pm.LastError(), PMERR_INVALID_HAB);

  OpenClipboard open(pm.hab());
  EXPECT_FALSE(WinEmptyClipbrd(pm.hab() + 1));
  EXPECT_EQ(pm.LastError(), PMERR_INVALID_HAB);
  struct Case {
    ULONG data, fmt, info;
    USHORT error;
  } cases[] = {
      {handle, 2, CFI_POINTER, PMERR_INVALID_PARAMETERS},             // no other format
      {0, CF_TEXT, CFI_POINTER, PMERR_INVALID_PARAMETERS},            // no rendering on request
      {handle + 1000, CF_TEXT, CFI_POINTER, PMERR_INVALID_PARAMETERS},  // no such handle
      {handle, CF_TEXT, CFI_HANDLE, PMERR_INVALID_FLAG},
      {handle, CF_TEXT, 0, PMERR_INVALID_FLAG},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WinSetClipbrdData(pm.hab(), c.data, c.fmt, c.info)) << c.data << " " << c.fmt << " " << c.info;
    EXPECT_EQ(pm.LastError(), c.error) << c.data << " " << c.fmt << " " << c.info;
  }
  // Refused, the handle stays the caller's.
  EXPECT_STREQ(PmQueryClipbrdText(handle), "text");
  EXPECT_TRUE(PmFreeClipbrdText(handle));
  EXPECT_FALSE(PmFreeClipbrdText(handle));
  EXPECT_EQ(PmAllocClipbrdText(nullptr), 0u);
}

TEST(Clipboard, AnotherThreadWaitsForTheClosing) {
  PmSession pm;
  ASSERT_TRUE(WinOpenClipbrd(pm.hab()));
  EXPECT_TRUE(WinOpenClipbrd(pm.hab()));  // again on the same thread: still open
  std::atomic<bool> opened = false, returned = false;
  std::atomic<bool> foreignHabRefused = false;
  std::atomic<pid_t> tid = 0;
  const HAB mine = pm.hab();
  std::thread other([&] {
    PmSession second;
    foreignHabRefused = !WinOpenClipbrd(mine);
    tid = gettid();
    opened = WinOpenClipbrd(second.hab());
    returned = true;
    WinCloseClipbrd(second.hab());
  });
  while (!tid) std::this_thread::yield();
  EXPECT_TRUE(WaitUntilAsleep(tid, [&] { return returned.load(); })) << "the other thread's open did not wait";
  EXPECT_FALSE(opened);
  EXPECT_TRUE(WinCloseClipbrd(pm.hab()));
  other.join();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(foreignHabRefused);
}

}  // namespace
