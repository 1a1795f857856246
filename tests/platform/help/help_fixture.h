// What the help manager's tests share: a PM thread, a help library compiled
// into a scratch directory that HELP names, the help tables of the test
// program, and an application frame that logs the help manager's messages
// to it and answers them as a test tells it to.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os2.h"
#include "scratch_dir.h"

// The help table resources of the test program (module 0).
inline constexpr ULONG kTable = 100;          // windows 10, 20 and 30
inline constexpr ULONG kTruncatedTable = 102;  // no end
inline constexpr char kHelpTitle[] = "Test Help";
inline constexpr char kLibraryName[] = "TESTHELP.HLP";

// How the application frame answers.
struct AppAnswers {
  BOOL subitemHandled = FALSE;  // HM_HELPSUBITEM_NOT_FOUND
  USHORT keysPanel = 0;         // HM_QUERY_KEYS_HELP
  bool helpAgainOnError = false;  // HM_ERROR: send WM_HELP to itself, as a careless application might
};

class HelpTest : public ::testing::Test {
 protected:
  HelpTest();
  ~HelpTest() override;

  // Writes a help library compiled from source as dir_/name.
  void WriteLibrary(const std::string& source, const std::string& name = kLibraryName);
  // A help instance of the library and table; its HELPINIT's return code in *rc.
  HWND CreateInstance(ULONG table = kTable, const char* library = kLibraryName, ULONG* rc = nullptr,
                      ULONG cb = HELPINIT_CB_PM);
  // A visible, active application frame of window id id, with a button of
  // id idFocus (when not 0) that has the focus.
  HWND MakeApp(USHORT id, USHORT idFocus = 0);
  void Drain();
  // The messages the application frames received, as text; taken.
  std::vector<std::string> Log();
  // The page the help window shows (its client's text); empty when no help
  // window is open.
  std::string PageShown();
  HWND HelpWindow();

  HAB hab_;
  HMQ hmq_;
  ScratchDir dir_;
  HWND instance_ = NULLHANDLE;
};

extern AppAnswers g_answers;
