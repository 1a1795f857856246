// The help library of the settings window in whole runs: beside the program
// it gives help without a word; missing or damaged, one box says that help
// is not available, and the window opens, closes and stores its place as
// ever. A signal closes the window once it was drawn, or once its box ended.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "moltrax_run.h"
#include "os2.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace {

class MoltraxHelp : public ::testing::Test {
 protected:
  // What the record file gained in the run; the window must have stored
  // its place.
  std::string RunWindow(const ProgramDir& dir, RunOptions options) {
    options.env.push_back("HELP");  // the program's directory only
    const std::string before = ReadFileText(TestRecordPath());
    EXPECT_EQ(RunOnTerminal(dir / "MOLTRAX", {}, options).exitCode, 0);
    HAB hab = WinInitialize(0);
    const std::string key = "SWP_" + std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN)) + "x" +
                            std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    WinTerminate(hab);
    EXPECT_TRUE(Stored(dir / "MOLTRAX.INI", key.c_str())) << "the window stored its place";
    return ReadFileText(TestRecordPath()).substr(before.size());
  }
};

TEST_F(MoltraxHelp, BesideTheProgramTheLibraryGivesHelpWithoutABox) {
  ProgramDir dir({"MOLTRAX", "MLTRXENG.DLL", "MLTRXHK.BIN", "MLTRXDLL.DLL", "MLTRXENG.HLP"});
  ScratchDir shots;
  RunOptions options;
  options.env = {"OS2_SCREENSHOT=" + (shots / "window.png")};
  options.terminateOnFile = shots / "window.png";
  EXPECT_EQ(RunWindow(dir, options), "");
}

TEST_F(MoltraxHelp, AMissingOrDamagedLibraryIsToldInOneBoxAndTheWindowWorksWithout) {
  const std::string good = ReadFileText(BinPath("MLTRXENG.HLP"));
  ASSERT_GT(good.size(), 32u);
  std::string countless = good;
  countless.replace(12, 4, "\xFF\xFF\xFF\x7F");  // the number of panels
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // none: no file
  };
  const Case cases[] = {
      {"missing", std::nullopt},
      {"not a help library", "This is no help library.\n"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"a panel count beyond the file", countless},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramDir dir;
    if (c.bytes) std::ofstream(dir / "MLTRXENG.HLP", std::ios::binary) << *c.bytes;
    RunOptions options;
    options.terminateAfterBoxes = 1;
    EXPECT_EQ(RunWindow(dir, options),
              Info("Moltrax!Help", "The help instance cannot be initialized. Help will not be available."));
  }
}

}  // namespace
