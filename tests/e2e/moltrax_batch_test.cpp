// MOLTRAX from the command line in batch mode: exit codes and what the
// desktop hears (alarms), on the real executables, the hook host included.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "moltrax_run.h"
#include "os2.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace {

class MoltraxBatch : public ::testing::Test {
 protected:
  // Whatever a test leaves loaded is unloaded: a stray hook host would go on
  // answering boxes.
  void TearDown() override { Moltrax({"/Unload", "/Batch", "/Quiet"}); }
  int Moltrax(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {dir_ / "MOLTRAX"};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess run(argv);
    return run.Wait(std::chrono::seconds(90)).value_or(-1);
  }
  std::string Record() const { return ReadFileText(TestRecordPath()); }

  ProgramDir dir_;
};

TEST_F(MoltraxBatch, ExitCodesTellTheState) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* heard;  // what the record file gains
  } steps[] = {
      {{"/Status", "/Batch"}, 187, ""},  // a status query in batch mode is silent
      {{"/Load", "/Batch"}, 0, "WinAlarm 1\n"},
      {{"/s", "/b"}, 0, ""},
      {{"/Load", "/Batch"}, 5, "WinAlarm 2\n"},  // already active
      {{"/Load", "/Batch", "/Quiet"}, 5, ""},
      {{"-UNL", "-B"}, 0, "WinAlarm 1\n"},
      {{"/Unload", "/Batch"}, 5, "WinAlarm 2\n"},  // not active
      {{"/Status", "/Batch"}, 187, ""},
  };
  for (const auto& step : steps) {
    const std::string before = Record();
    EXPECT_EQ(Moltrax(step.args), step.exitCode) << step.args[0];
    EXPECT_EQ(Record().substr(before.size()), step.heard) << step.args[0];
  }
}

TEST_F(MoltraxBatch, TheCallersDirectoryIsUnchanged) {
  ScratchDir dir;
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  EXPECT_EQ(Moltrax({"/Status", "/Batch"}), 187);
  char now[4096];
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  EXPECT_EQ(std::string(now), dir.path());
  ASSERT_EQ(chdir(previous), 0);
}

// Every run writes its settings back; the write probe and the program's
// directory never stay in the file of a writable program directory.
TEST_F(MoltraxBatch, AFirstRunWritesItsSettingsBesideTheProgram) {
  ASSERT_EQ(Moltrax({"/Status", "/Batch"}), 187);
  const std::string path = Os2Path(dir_ / "MOLTRAX.INI");
  HAB hab = WinInitialize(0);
  HINI hini = PrfOpenProfile(hab, path.c_str());
  ASSERT_NE(hini, NULLHANDLE);
  const std::string swpKey = "SWP_" + std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN)) + "x" +
                             std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  const struct {
    const char* key;
    ULONG cb;  // 0: the key must be absent
  } keys[] = {{"Version", 6}, {swpKey.c_str(), 36}, {"SessionPrf", 16}, {"TestWrite", 0}, {"CallDir", 0}};
  for (const auto& key : keys) {
    ULONG cb = 0;
    const BOOL found = PrfQueryProfileSize(hini, "Moltrax!", key.key, &cb);
    EXPECT_EQ(found != FALSE, key.cb != 0) << key.key;
    if (key.cb) {
      EXPECT_EQ(cb, key.cb) << key.key;
    }
  }
  CHAR version[6];
  ULONG cb = sizeof version;
  ASSERT_TRUE(PrfQueryProfileData(hini, "Moltrax!", "Version", version, &cb));
  EXPECT_EQ(std::string(version, 6), std::string("V2.0\0\0", 6));
  ULONG cbList = 0;
  EXPECT_TRUE(PrfQueryProfileSize(hini, "Moltrax!", "ActionPrfList", &cbList));
  EXPECT_EQ(cbList, 8u + 3 * 29) << "the three predefined profiles, stored without their texts";
  PrfCloseProfile(hini);
  WinTerminate(hab);
}

// A display the user insists on that cannot be used ends the run at once
// with status 10: PM is not there for it. Nothing is read or written.
TEST_F(MoltraxBatch, ADisplayInsistedOnThatCannotBeUsedEndsTheRunWithStatus10) {
  const std::vector<std::vector<std::string>> environments = {
      {"OS2_DISPLAY=x11", "DISPLAY="},        // no display named
      {"OS2_DISPLAY=x11", "DISPLAY=:65432"},  // no server there
      {"OS2_DISPLAY=x12"},                    // no such driver
  };
  for (const std::vector<std::string>& env : environments) {
    SCOPED_TRACE(env.back());
    for (const char* request : {"/Status", "/Load"}) {
      ChildProcess run({dir_ / "MOLTRAX", request, "/Batch"}, env);
      EXPECT_EQ(run.Wait(std::chrono::seconds(30)), 10) << request;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "MOLTRAX.INI"));
  }
  EXPECT_EQ(Moltrax({"/Status", "/Batch"}), 187) << "nothing was loaded";
}

// A run that shows no window maps no drawing library, whether the host is
// loaded or not: the dynamic loader lists each library it maps (LD_DEBUG).
TEST_F(MoltraxBatch, AStatusRunMapsNoDrawingLibrary) {
  const struct {
    const char* before;  // the run that sets the state up
    int exitCode;
  } steps[] = {{nullptr, 187}, {"/Load", 0}};
  for (const auto& step : steps) {
    if (step.before) {
      ASSERT_EQ(Moltrax({step.before, "/Batch", "/Quiet"}), 0);
    }
    ScratchDir logs;
    ChildProcess run({dir_ / "MOLTRAX", "/Status", "/Batch"},
                     {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + logs.path() + "/loader"});
    ASSERT_EQ(run.Wait(std::chrono::seconds(90)), step.exitCode);
    std::string mapped;
    for (const auto& log : std::filesystem::directory_iterator(logs.path())) mapped += ReadFileText(log.path());
    EXPECT_NE(mapped.find("libos2pm.so"), std::string::npos) << "the log is the run's";
    for (const char* library : {"libcairo", "libfontconfig", "libfreetype", "libX11"}) {
      EXPECT_EQ(mapped.find(library), std::string::npos) << library;
    }
  }
}

}  // namespace

// The whole story: a system confirmation box in another program is answered
// while Moltrax! is loaded; once it is unloaded nobody answers it (with no
// terminal and no display it ends unanswered, MBID_ERROR as its exit 255).
TEST_F(MoltraxBatch, ASystemBoxIsAnsweredWhileLoadedAndGoesUnansweredAfterTheUnload) {
  const std::vector<std::string> box = {BinPath("pmmsgbox"), "--text-string", "PMVIOP:60001", "--buttons", "yesno"};
  ASSERT_EQ(RunOnTerminal(dir_ / "MOLTRAX", {"/Load"}).exitCode, 0);
  {
    ChildProcess answered(box);
    EXPECT_EQ(answered.Wait(std::chrono::seconds(10)), MBID_YES);
  }
  EXPECT_EQ(RunOnTerminal(dir_ / "MOLTRAX", {"/Status"}).exitCode, 0);
  ASSERT_EQ(RunOnTerminal(dir_ / "MOLTRAX", {"/Unload"}).exitCode, 0);
  ChildProcess unanswered(box);
  EXPECT_EQ(unanswered.Wait(std::chrono::seconds(10)), 255) << "nobody answers it now";
}
