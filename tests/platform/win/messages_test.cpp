/*
 * Tests the message queue from both ends: messages are posted, sent, produced by a timer or
 * injected as input, then retrieved and compared with what went in. The fixture supplies the queue
 * and the logging window class. Tests that block in WinGetMsg first call WinUpdateWindow, so that
 * a pending WM_PAINT is not the message they get. Input tests set the focus first, since it
 * decides which window receives the keys.
 */
#include <unistd.h>

#include <thread>

#include "message_log.h"
#include "os2/pminput.h"
#include "thread_waits.h"

namespace {

using Messages = PmFixture;

TEST_F(Messages, PostedMessagesComeInOrderAndFiltered) {
  HWND a = Create(HWND_DESKTOP, 1);
  HWND b = Create(HWND_DESKTOP, 2);
  for (HWND shown : {a, b}) WinUpdateWindow(shown);  // their first WM_PAINT is not what this is about
  WinPostMsg(a, WM_USER + 1, MPFROMLONG(1), nullptr);
  WinPostMsg(b, WM_USER + 2, nullptr, nullptr);
  WinPostMsg(a, WM_USER + 3, nullptr, nullptr);
  QMSG qmsg;
  // The window filter passes over the older message for a. PM_NOREMOVE leaves this one queued, so
  // it is retrieved again at the end of the sequence.
  ASSERT_TRUE(WinPeekMsg(hab_, &qmsg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(qmsg.msg, ULONG{WM_USER + 2});
  // An equal first and last message selects just that one, so the third message posted is taken
  // ahead of the first. The zeros in the next call mean no filter, which returns the oldest left,
  // WM_USER+1.
  ASSERT_TRUE(WinGetMsg(hab_, &qmsg, NULLHANDLE, WM_USER + 3, WM_USER + 3));
  EXPECT_EQ(qmsg.hwnd, a);
  ASSERT_TRUE(WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(qmsg.msg, ULONG{WM_USER + 1});
  EXPECT_EQ(LONGFROMMP(qmsg.mp1), 1u);
  MessageLog().clear();
  WinDispatchMsg(hab_, &qmsg);
  ExpectSequence(MessageLog(), {{a, WM_USER + 1}});
  ASSERT_TRUE(WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(qmsg.msg, ULONG{WM_USER + 2});
  EXPECT_FALSE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));

  // Without a window the message goes to the calling thread's own queue.
  WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
  EXPECT_FALSE(WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0)) << "WM_QUIT ends the loop";
  EXPECT_EQ(qmsg.msg, ULONG{WM_QUIT});
  WinDestroyWindow(a);
  WinDestroyWindow(b);
}

TEST_F(Messages, PostFromAnotherThreadWakesTheLoop) {
  HWND hwnd = Create(HWND_DESKTOP, 1);
  WinUpdateWindow(hwnd);
  // Taken here because gettid inside the lambda would name the posting thread.
  const pid_t loop = gettid();
  std::thread poster([hwnd, loop] {
    // Posted once the loop sleeps in WinGetMsg.
    WaitUntilAsleep(loop, [] { return false; });
    WinPostMsg(hwnd, WM_USER + 7, nullptr, nullptr);
  });
  QMSG qmsg;
  ASSERT_TRUE(WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(qmsg.msg, ULONG{WM_USER + 7});
  poster.join();
  WinDestroyWindow(hwnd);
}

TEST_F(Messages, TimersComeAsWmTimerWithTheirId) {
  HWND hwnd = Create(HWND_DESKTOP, 1);
  WinUpdateWindow(hwnd);
  ASSERT_EQ(WinStartTimer(hab_, hwnd, 5, 20), 5u);
  QMSG qmsg;
  ASSERT_TRUE(WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(qmsg.msg, ULONG{WM_TIMER});
  EXPECT_EQ(qmsg.hwnd, hwnd);
  EXPECT_EQ(SHORT1FROMMP(qmsg.mp1), 5);
  EXPECT_TRUE(WinStopTimer(hab_, hwnd, 5));
  // The first stop removed the timer, so there is none left with this id.
  EXPECT_FALSE(WinStopTimer(hab_, hwnd, 5));
  WinDestroyWindow(hwnd);
}

// Hooks of one queue, with what they receive.
std::vector<SMHSTRUCT> g_sent;
// Copies the structure, so the test can examine it after the send has returned.
void EXPENTRY RecordSent(HAB, PSMHSTRUCT psmh, BOOL) { g_sent.push_back(*psmh); }
// Returning TRUE consumes the message. A mere look with PM_NOREMOVE is let through.
BOOL EXPENTRY EatUser5(HAB, PQMSG pqmsg, ULONG fs) { return pqmsg->msg == WM_USER + 5 && fs == PM_REMOVE; }

TEST_F(Messages, QueueHooksSeeSentAndRetrievedMessages) {
  HWND hwnd = Create(HWND_DESKTOP, 1);
  // The queue's handle and HMQ_CURRENT name the same queue here, so both ways of addressing it are
  // covered.
  ASSERT_TRUE(WinSetHook(hab_, hmq_, HK_SENDMSG, reinterpret_cast<PFN>(RecordSent), NULLHANDLE));
  ASSERT_TRUE(WinSetHook(hab_, HMQ_CURRENT, HK_INPUT, reinterpret_cast<PFN>(EatUser5), NULLHANDLE));
  g_sent.clear();
  // Sending to a window of the same thread calls its procedure directly, so the hook has run by
  // the time this returns.
  WinSendMsg(hwnd, WM_USER + 4, MPFROMLONG(11), MPFROMLONG(22));
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].hwnd, hwnd);
  EXPECT_EQ(g_sent[0].msg, ULONG{WM_USER + 4});
  EXPECT_EQ(LONGFROMMP(g_sent[0].mp1), 11u);
  EXPECT_EQ(LONGFROMMP(g_sent[0].mp2), 22u);

  WinPostMsg(hwnd, WM_USER + 5, nullptr, nullptr);
  WinPostMsg(hwnd, WM_USER + 6, nullptr, nullptr);
  QMSG qmsg;
  ASSERT_TRUE(WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(qmsg.msg, ULONG{WM_USER + 6}) << "the input hook consumed WM_USER+5";

  ASSERT_TRUE(WinReleaseHook(hab_, hmq_, HK_SENDMSG, reinterpret_cast<PFN>(RecordSent), NULLHANDLE));
  EXPECT_FALSE(WinReleaseHook(hab_, hmq_, HK_SENDMSG, reinterpret_cast<PFN>(RecordSent), NULLHANDLE));
  g_sent.clear();
  WinSendMsg(hwnd, WM_USER + 4, nullptr, nullptr);
  EXPECT_TRUE(g_sent.empty());
  WinDestroyWindow(hwnd);
}

TEST_F(Messages, KeyInputGoesToTheFocusWindow) {
  HWND hwnd = Create(HWND_DESKTOP, 1);
  WinSetFocus(HWND_DESKTOP, hwnd);
  ASSERT_TRUE(PmInputKey(KC_VIRTUALKEY | KC_SCANCODE, 28, 0, VK_ENTER));
  QMSG qmsg;
  ASSERT_TRUE(WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(qmsg.hwnd, hwnd);
  EXPECT_EQ(qmsg.msg, ULONG{WM_CHAR});
  // WM_CHAR packs the key flags in the low word of mp1 and the scan code in its top byte; the
  // virtual key is the high word of mp2.
  EXPECT_EQ(SHORT1FROMMP(qmsg.mp1), KC_VIRTUALKEY | KC_SCANCODE);
  EXPECT_EQ(CHAR4FROMMP(qmsg.mp1), 28);
  EXPECT_EQ(SHORT2FROMMP(qmsg.mp2), VK_ENTER);
  EXPECT_TRUE(WinGetKeyState(HWND_DESKTOP, VK_ENTER) & 0x8000);
  PmInputKey(KC_VIRTUALKEY | KC_KEYUP, 28, 0, VK_ENTER);
  // The key already counts as up although the WM_CHAR of its release is still in the queue.
  EXPECT_FALSE(WinGetKeyState(HWND_DESKTOP, VK_ENTER) & 0x8000);
  WinDestroyWindow(hwnd);
}

// A key released with nothing else pressed or released while it was down
// says so (KC_LONEKEY): Alt alone is the menu key of a frame.
TEST_F(Messages, AKeyReleasedAloneCarriesKcLonekey) {
  HWND hwnd = Create(HWND_DESKTOP, 1, WS_VISIBLE, 10, 10);
  WinSetFocus(HWND_DESKTOP, hwnd);
  struct Press {
    ULONG fs;
    USHORT vk;
    UCHAR ch = 0;
  };
  const Press altDown{KC_VIRTUALKEY | KC_ALT, VK_ALT}, altUp{KC_VIRTUALKEY | KC_ALT | KC_KEYUP, VK_ALT};
  // Zero flags mark a click in the tables, as every key entry has at least one flag set.
  const Press click{0, 0};  // button 1 on the window
  const struct {
    const char* name;
    std::vector<Press> presses;
    std::vector<bool> lone;  // of each key-up, in order
  } cases[] = {
      {"Alt alone", {altDown, altUp}, {true}},
      {"Alt held with its repeats", {altDown, {KC_VIRTUALKEY | KC_ALT | KC_PREVDOWN, VK_ALT}, altUp}, {true}},
      {"a letter under Alt",
       {altDown, {KC_CHAR | KC_ALT, 0, 'x'}, {KC_CHAR | KC_ALT | KC_KEYUP, 0, 'x'}, altUp},
       {true, false}},
      {"a click under Alt", {altDown, click, altUp}, {false}},
      {"another key released under Alt",
       {{KC_VIRTUALKEY, VK_SHIFT}, altDown, {KC_VIRTUALKEY | KC_KEYUP, VK_SHIFT}, altUp},
       {false, false}},
  };
  // In the letter case x goes down and up with nothing between, so its release is alone, but x
  // came between the two halves of Alt, which gives true, false. With Shift, Alt is pressed while
  // Shift is down and Shift is released while Alt is down, so neither is alone. Repeats of the
  // held key do not count as another key.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Press& press : c.presses) {
      if (press.fs) {
        PmInputKey(press.fs, 0, press.ch, press.vk);
      } else {
        PmInputMouse(WM_BUTTON1DOWN, 50, 50);
        PmInputMouse(WM_BUTTON1UP, 50, 50);
      }
    }
    std::vector<bool> lone;
    QMSG qmsg;
    // Emptying the queue also keeps one case's messages out of the next.
    while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
      if (qmsg.msg == WM_CHAR && (SHORT1FROMMP(qmsg.mp1) & KC_KEYUP)) lone.push_back(SHORT1FROMMP(qmsg.mp1) & KC_LONEKEY);
      WinDispatchMsg(hab_, &qmsg);
    }
    EXPECT_EQ(lone, c.lone);
  }
  WinDestroyWindow(hwnd);
}

}  // namespace
