// A recorder of the messages that windows receive, and the expected tables
// they are compared with, in the manner of Wine's message-sequence tests.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "os2.h"

struct LoggedMsg {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};

// What a test expects: the window and the message, and optionally the
// message's flag: the low word of mp1 for WM_ACTIVATE, WM_SHOW and
// WM_ENABLE, of mp2 for the others (for WM_FOCUSCHANGE and WM_SETFOCUS
// whether the window receives the focus).
struct ExpectedMsg {
  HWND hwnd;
  ULONG msg;
  int flag = -1;
};

inline int FlagOf(const LoggedMsg& m) {
  bool inMp1 = m.msg == WM_ACTIVATE || m.msg == WM_SHOW || m.msg == WM_ENABLE;
  return SHORT1FROMMP(inMp1 ? m.mp1 : m.mp2);
}

inline std::vector<LoggedMsg>& MessageLog() {
  static std::vector<LoggedMsg> log;
  return log;
}

// The window procedure of the class "Logged": records, then lets the
// default window procedure do the rest.
inline MRESULT EXPENTRY LoggedWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MessageLog().push_back({hwnd, msg, mp1, mp2});
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The recorded messages of the given kinds, in order.
inline std::vector<LoggedMsg> Filtered(std::initializer_list<ULONG> msgs) {
  std::vector<LoggedMsg> out;
  for (const LoggedMsg& m : MessageLog())
    for (ULONG msg : msgs)
      if (m.msg == msg) out.push_back(m);
  return out;
}

inline std::string Describe(const std::vector<LoggedMsg>& log) {
  std::ostringstream text;
  for (const LoggedMsg& m : log)
    text << std::hex << "  hwnd 0x" << m.hwnd << " msg 0x" << m.msg << " mp1 0x"
         << reinterpret_cast<std::uintptr_t>(m.mp1) << " mp2 0x" << reinterpret_cast<std::uintptr_t>(m.mp2) << "\n";
  return text.str();
}

inline void ExpectSequence(const std::vector<LoggedMsg>& got, const std::vector<ExpectedMsg>& expected) {
  bool same = got.size() == expected.size();
  for (size_t i = 0; same && i < got.size(); ++i)
    same = got[i].hwnd == expected[i].hwnd && got[i].msg == expected[i].msg &&
           (expected[i].flag < 0 || FlagOf(got[i]) == expected[i].flag);
  EXPECT_TRUE(same) << "recorded:\n" << Describe(got);
}

// A PM thread with its queue and the class "Logged" registered.
class PmFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    ASSERT_NE(hab_, NULLHANDLE);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, NULLHANDLE);
    ASSERT_TRUE(WinRegisterClass(hab_, "Logged", LoggedWndProc, 0, 8));
    MessageLog().clear();
  }
  void TearDown() override {
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  HWND Create(HWND parent, ULONG id, ULONG style = WS_VISIBLE, LONG x = 0, LONG y = 0, LONG cx = 100,
              LONG cy = 100, HWND owner = NULLHANDLE) {
    return WinCreateWindow(parent, "Logged", "", style, x, y, cx, cy, owner, HWND_TOP, id, nullptr, nullptr);
  }
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
};
