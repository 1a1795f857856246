#include <gtest/gtest.h>

#include <string>
#include <utility>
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

// The flags of a state, to be compared whole.
std::string Flags(const ProgramState& state) {
  std::string flags;
  const std::pair<const char*, BOOL> named[] = {
      {"noresult", state.fNoResultMessage}, {"initialize", state.fInitialize}, {"load", state.fLoad},
      {"unload", state.fUnload},            {"status", state.fStatus},         {"batch", state.fBatch},
      {"quiet", state.fQuiet},              {"help", state.fHelp},             {"export", state.fExport},
      {"import", state.fImport},
  };
  for (const auto& [name, flag] : named)
    if (flag) flags += std::string(flags.empty() ? "" : " ") + name;
  return flags;
}

// Each option sets its own flag and no other; those that report a result
// also clear "no result message".
TEST(CommandLine, PrefixesSwitchesAndCase) {
  const struct {
    std::vector<std::string> args;
    const char* flags;
  } cases[] = {
      {{"/init"}, "noresult initialize"}, {{"-Unl"}, "unload"},         {{"/DE"}, "unload"},
      {{"/"}, "status"},                  {{"-"}, "status"},            {{"/l"}, "noresult load"},
      {{"/ACT"}, "noresult load"},        {{"/b"}, "noresult batch"},   {{"-q"}, "noresult quiet"},
      {{"/?"}, "noresult help"},          {{"/hElP"}, "noresult help"}, {{"/STAT"}, "status"},
      {{"/Load", "/Batch", "/Quiet"}, "noresult load batch quiet"},
      // The later keywords leave the earlier ones' beginnings as they were.
      {{"/I"}, "noresult initialize"},    {{"/e"}, "noresult export"},  {{"-Im"}, "noresult import"},
      {{"/EXPORT"}, "noresult export"},   {{"/import"}, "noresult import"},
  };
  for (const auto& c : cases) {
    Parsed parsed = Parse(c.args);
    EXPECT_EQ(parsed.rc, 0u) << c.args[0];
    EXPECT_EQ(Flags(parsed.state), c.flags) << c.args[0];
  }
}

TEST(CommandLine, InvalidArgumentsStopTheParse) {
  for (const char* bad : {"/LOADX", "LOAD", "/Load/Batch", "/STATUSX", "/TATUS", ""}) {
    Parsed parsed = Parse({"/Batch", bad, "/Quiet"});
    EXPECT_EQ(parsed.rc, ULONG{ERROR_INVALID_PARAMETER}) << bad;
    // The flags before the bad argument stay set, nothing behind it is
    // read, and an invalid command line is reported.
    EXPECT_EQ(Flags(parsed.state), "batch") << bad;
  }
}

TEST(CommandLine, NoOptionsSetNothing) {
  Parsed none = Parse({});
  EXPECT_EQ(none.rc, 0u);
  EXPECT_EQ(Flags(none.state), "noresult");
}

}  // namespace
