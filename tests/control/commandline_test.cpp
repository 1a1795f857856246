#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commandline.h"
#include "programstate.h"

namespace {

struct Parsed {
  APIRET rc;
  ProgramState state;
};

Parsed Parse(std::vector<std::string> args) {
  programState = ProgramState{};
  std::vector<char*> argv = {const_cast<char*>("MOLTRAX")};
  for (std::string& arg : args) argv.push_back(arg.data());
  APIRET rc = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  return {rc, programState};
}

TEST(CommandLine, PrefixesSwitchesAndCase) {
  const struct {
    std::vector<std::string> args;
    BOOL ProgramState::*flag;
  } cases[] = {
      {{"/init"}, &ProgramState::fInitialize}, {{"-Unl"}, &ProgramState::fUnload},
      {{"/DE"}, &ProgramState::fUnload},       {{"/"}, &ProgramState::fStatus},
      {{"-"}, &ProgramState::fStatus},         {{"/l"}, &ProgramState::fLoad},
      {{"/ACT"}, &ProgramState::fLoad},        {{"/b"}, &ProgramState::fBatch},
      {{"-q"}, &ProgramState::fQuiet},         {{"/?"}, &ProgramState::fHelp},
      {{"/hElP"}, &ProgramState::fHelp},       {{"/STAT"}, &ProgramState::fStatus},
  };
  for (const auto& c : cases) {
    Parsed parsed = Parse(c.args);
    EXPECT_EQ(parsed.rc, 0u) << c.args[0];
    EXPECT_TRUE(parsed.state.*(c.flag)) << c.args[0];
  }
}

TEST(CommandLine, InvalidArgumentsStopTheParse) {
  for (const char* bad : {"/LOADX", "LOAD", "/Load/Batch", "/STATUSX", "/TATUS", ""}) {
    Parsed parsed = Parse({"/Batch", bad, "/Quiet"});
    EXPECT_EQ(parsed.rc, ULONG{ERROR_INVALID_PARAMETER}) << bad;
    EXPECT_TRUE(parsed.state.fBatch) << "flags before the bad argument stay set";
    EXPECT_FALSE(parsed.state.fQuiet) << "nothing behind it is read";
    EXPECT_FALSE(parsed.state.fNoResultMessage) << "an invalid command line is reported";
  }
}

TEST(CommandLine, OnlyReportingRequestsAskForAResultMessage) {
  EXPECT_TRUE(Parse({"/Load", "/Batch"}).state.fNoResultMessage);
  EXPECT_FALSE(Parse({"/Status"}).state.fNoResultMessage);
  EXPECT_FALSE(Parse({"/Unload"}).state.fNoResultMessage);
  Parsed none = Parse({});
  EXPECT_EQ(none.rc, 0u);
  EXPECT_FALSE(none.state.fLoad || none.state.fUnload || none.state.fStatus || none.state.fHelp);
}

}  // namespace
