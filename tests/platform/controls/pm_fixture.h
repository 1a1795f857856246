// What the control tests share: a thread with an anchor block and a queue,
// a log of the messages sent on it, and small helpers.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "os2.h"

// The test thread is a PM thread for the test's length.
class PmTest : public ::testing::Test {
 protected:
  PmTest();
  ~PmTest() override;

  // A top-level frame with no controls, of the given size, visible.
  HWND MakeFrame(LONG x, LONG y, LONG cx, LONG cy, ULONG fcf = FCF_DLGBORDER);
  HWND MakeButton(HWND parent, USHORT id, ULONG style, LONG x = 0, LONG y = 0, LONG cx = 60, LONG cy = 24);
  // Dispatches what is waiting in the queue.
  void Drain();

  HAB hab_;
  HMQ hmq_;
};

// Logs the messages sent on the test thread while it lives (a queue send-
// message hook), as "<role> <message> <details>", for the message kinds
// asked. A window's role is the name it was given, else "menu" (#4),
// "frame" (#1), "titlebar" (#9), "client" (FID_CLIENT), "sysmenu" or "minmax".
class MessageLog {
 public:
  MessageLog(HAB hab, std::vector<ULONG> kinds);
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  void Name(HWND hwnd, const std::string& role) { names_[hwnd] = role; }
  std::vector<std::string> Take();

 private:
  static void EXPENTRY Hook(HAB hab, PSMHSTRUCT psmh, BOOL fInterTask);
  std::string Role(HWND hwnd) const;
  std::string Describe(const SMHSTRUCT& smh) const;

  HAB hab_;
  std::vector<ULONG> kinds_;
  std::map<HWND, std::string> names_;
  std::vector<std::string> lines_;
};

// The last line of the record file of this test process.
std::string LastRecordLine();
