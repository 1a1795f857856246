/*
 * Checks the system values and colours that PM reports. Screen sizes are read in child processes,
 * each started with its own OS2_SCREEN setting, while metrics and colours are queried directly in
 * this process. Valid and invalid indexes are told apart by the last error, since a returned 0 can
 * be a real value.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "os2.h"
#include "pm_session.h"
#include "test_env.h"

namespace {

// Runs the child with the given environment and returns the line it printed, or nothing if its
// output ended first. A bad exit code is recorded as a failure but the line is still returned.
std::optional<std::string> ScreenValuesOfAProcessWith(const std::vector<std::string>& env) {
  ChildProcess child({BinPath("win_sysvalues_child")}, env);
  std::optional<std::string> line = child.ReadLine();
  EXPECT_EQ(child.Wait(), 0);
  return line;
}

TEST(WinQuerySysValue, ScreenSizeFollowsTheDesktopOfTheProcess) {
  // The full-screen height is 20 less than the screen, 1024 - 20 = 1004, which equals the title
  // bar height checked below; the width stays whole.
  EXPECT_EQ(ScreenValuesOfAProcessWith({"OS2_SCREEN=1280x1024"}), "1280 1024 1280 1004");
  EXPECT_EQ(ScreenValuesOfAProcessWith({"OS2_SCREEN=800x600"}), "800 600 800 580");
}

TEST(WinQuerySysValue, MetricsOfTheDesktop) {
  PmSession pm;
  struct Case {
    LONG index;
    LONG value;
  };
  for (const Case& c : {Case{SV_CXBORDER, 1}, Case{SV_CXSIZEBORDER, 4}, Case{SV_CYDLGFRAME, 3},
                        Case{SV_CYTITLEBAR, 20}, Case{SV_CXVSCROLL, 16}, Case{SV_CYMENU, 20},
                        Case{SV_CXICON, 32}, Case{SV_CYPOINTER, 32}, Case{SV_SCROLLRATE, 50},
                        Case{SV_FIRSTSCROLLRATE, 200}, Case{SV_DBLCLKTIME, 500}, Case{SV_CMOUSEBUTTONS, 3},
                        Case{SV_MOUSEPRESENT, 1}, Case{SV_SWAPBUTTON, 0}}) {
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, c.index), c.value) << "SV " << c.index;
    // Needed because SV_SWAPBUTTON is legitimately 0, the same number that a bad index returns.
    EXPECT_EQ(pm.LastError(), 0) << "SV " << c.index;
  }
  for (LONG index : {-1, 7, 1000}) {
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, index), 0) << index;
    EXPECT_EQ(pm.LastError(), PMERR_PARAMETER_OUT_OF_RANGE) << index;
  }
}

TEST(WinQuerySysColor, APlainSchemeAndAnErrorOutsideIt) {
  PmSession pm;
  struct Case {
    LONG index;
    LONG rgb;
  };
  for (const Case& c : {Case{SYSCLR_DIALOGBACKGROUND, 0xCCCCCC}, Case{SYSCLR_WINDOW, 0xFFFFFF},
                        Case{SYSCLR_WINDOWTEXT, 0x000000}, Case{SYSCLR_ACTIVETITLE, 0x000080},
                        Case{SYSCLR_ACTIVETITLETEXT, 0xFFFFFF}, Case{SYSCLR_SHADOWHILITEBGND, 0x000080},
                        Case{SYSCLR_HELPHILITE, 0x000080}}) {
    EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, c.index, 0), c.rgb) << "SYSCLR " << c.index;
  }
  EXPECT_NE(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0),
            WinQuerySysColor(HWND_DESKTOP, SYSCLR_INACTIVETITLE, 0));
  // The first two lie just beyond either end of the system colours; CLR_RED is a colour index but
  // not a system colour.
  for (LONG index : {SYSCLR_SHADOWHILITEBGND - 1, SYSCLR_HELPHILITE + 1, CLR_RED}) {
    EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, index, 0), CLR_ERROR) << index;
    EXPECT_EQ(pm.LastError(), PMERR_PARAMETER_OUT_OF_RANGE) << index;
  }
}

}  // namespace
