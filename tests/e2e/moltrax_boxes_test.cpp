// MOLTRAX from the command line with its message boxes: every run in a
// program directory of its own, on a terminal where each box is answered
// with its first button; the record file tells the alarms and boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "moltrax_names.h"
#include "moltrax_run.h"
#include "os2.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace {

constexpr char kInitializing[] = "Initializing Moltrax!";
constexpr char kQuerying[] = "Querying Moltrax! status";
constexpr char kUnloading[] = "Unloading Moltrax!";

struct Step {
  std::vector<std::string> args;
  int exitCode;     // the low 8 bits the process can carry
  std::string heard;  // what the record file gains
};

class MoltraxBoxes : public ::testing::Test {
 protected:
  void TearDown() override { RunOnTerminal(dir_ / "MOLTRAX", {"/Unload", "/Batch", "/Quiet"}); }

  void Run(const std::vector<Step>& steps, const RunOptions& options = {}) {
    for (const Step& step : steps) {
      std::string args;
      for (const std::string& arg : step.args) args += arg + " ";
      SCOPED_TRACE(args);
      const std::string before = Record();
      EXPECT_EQ(RunOnTerminal(dir_ / "MOLTRAX", step.args, options).exitCode, step.exitCode);
      EXPECT_EQ(Record().substr(before.size()), step.heard);
    }
  }
  std::string Record() const { return ReadFileText(TestRecordPath()); }
  void StoreSessionPrf(ULONG fActivated) {
    HAB hab = WinInitialize(0);
    HINI hini = PrfOpenProfile(hab, Os2Path(dir_ / "MOLTRAX.INI").c_str());
    ASSERT_NE(hini, NULLHANDLE);
    const ULONG session[4] = {0, fActivated, 1, 1};
    EXPECT_TRUE(PrfWriteProfileData(hini, "Moltrax!", "SessionPrf", session, sizeof session));
    PrfCloseProfile(hini);
    WinTerminate(hab);
  }

  ProgramDir dir_;
};

TEST_F(MoltraxBoxes, RequestsAndTheirResultMessages) {
  const std::string invalid = Error(kInitializing, "Invalid parameter given.\rProgram aborted.\rHelp with /?");
  Run({
      {{"/Status"}, 187, Info(kQuerying, "Moltrax! is not active.")},
      {{"/Load"}, 0, Info(kInitializing, "Moltrax! was loaded.")},
      {{"/Load"}, 5, Error(kInitializing, "Moltrax! is already active.\rProgram aborted.")},
      {{"/Load", "/Status"}, 0, Info(kQuerying, "Moltrax! is active.")},  // the status goes first
      {{"-"}, 0, Info(kQuerying, "Moltrax! is active.")},                // a switch alone asks the status
      {{"/Initialize", "/Status"}, 0, ""},                                // /Initialize keeps the status silent
      {{"/Quiet", "/DE"}, 0, QuietInfo(kUnloading, "Moltrax! was unloaded.")},
      {{"/Unload"}, 5, Error(kUnloading, "Moltrax! is not active.")},
      {{"/LOADX"}, 87, invalid},
      {{"/Load/Batch"}, 87, invalid},
      {{"LOAD"}, 87, invalid},
      {{"/Batch", "/LOADX"}, 87, "WinAlarm 2\n"},  // /Batch came before the bad argument
      {{"/Status", "/Batch"}, 187, ""},
  });
}

TEST_F(MoltraxBoxes, HelpIsShownInABoxEvenInBatchMode) {
  const std::string before = Record();
  const RunResult run = RunOnTerminal(dir_ / "MOLTRAX", {"/Batch", "/Help"});
  EXPECT_EQ(run.exitCode, 0);
  // The terminal reads UTF-8: the usage's code page 437 middle dots arrive
  // as U+00B7, never as the raw byte 0xFA.
  EXPECT_NE(run.output.find("\xC2\xB7 initialize Moltrax!"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find('\xFA'), std::string::npos);
  const std::string heard = Record().substr(before.size());
  const std::string start = Info("Moltrax! V2.0", "Moltrax!\rV2.0 1996\r\rUsage: MOLTRAX options\r\r");
  EXPECT_EQ(heard.substr(0, start.size() - 1), start.substr(0, start.size() - 1));
  for (const char* option : {"/Initialize", "/Load", "/Unload", "/Batch", "/Quiet", "/Status", "/? or /Help",
                             "Only uppercase characters of the parameters are required.\\r",
                             "\\r/Export, /IMport\\r \xFA profiles as TOML\\r"})
    EXPECT_NE(heard.find(option), std::string::npos) << option;
  // The exit statuses a script reads, each on a line of its own.
  for (const char* status : {"\\r0 done", "\\r1 cannot unload", "\\r5 already active", "\\r11 settings cannot be read",
                             "\\r13 no resource library", "\\r14 named objects unusable",
                             "\\r20 hook host cannot be started", "\\r21 hook host did not report",
                             "\\r87 invalid parameter", "\\r187 not active", "\\r130, 143 ended by a signal\n"})
    EXPECT_NE(heard.find(status), std::string::npos) << status;
}

// /Initialize restores the state of the last load or unload without a word.
TEST_F(MoltraxBoxes, InitializeRestoresTheRecordedStateSilently) {
  Run({{{"/Initialize"}, 0, ""}, {{"/Status", "/Batch"}, 187, ""}});  // no settings yet: not activated
  StoreSessionPrf(1);
  Run({
      {{"/init"}, 0, ""},  // loads
      {{"/Status", "/Batch"}, 0, ""},
      {{"/Initialize"}, 0, ""},  // already loaded
      {{"/Status", "/Batch"}, 0, ""},
  });
  StoreSessionPrf(0);
  Run({
      {{"-I"}, 0, ""},  // unloads
      {{"/Status", "/Batch"}, 187, ""},
      {{"/Initialize"}, 0, ""},  // already unloaded
  });
}

// A load or unload from the command line records the state for /Initialize.
TEST_F(MoltraxBoxes, LoadAndUnloadRecordTheStateForInitialize) {
  Run({{{"/Load", "/Batch", "/Quiet"}, 0, ""}});
  ASSERT_EQ(RunOnTerminal(BinPath("MOLTRAX"), {"/Unload", "/Batch", "/Quiet"}).exitCode, 0)
      << "another installation's unload ends the host without recording it here";
  Run({{{"/Initialize"}, 0, ""}, {{"/Status", "/Batch"}, 0, ""}, {{"/Unload", "/Batch", "/Quiet"}, 0, ""},
       {{"/Initialize"}, 0, ""}, {{"/Status", "/Batch"}, 187, ""}});
}

TEST_F(MoltraxBoxes, OnlyOneInitializeLoadsAtATime) {
  StoreSessionPrf(1);
  HEV hevInitActive = NULLHANDLE;
  ASSERT_EQ(DosCreateEventSem(SEM_INITACTIVE, &hevInitActive, 0, FALSE), NO_ERROR);
  Run({{{"/Initialize"}, 24, ""}, {{"/Status", "/Batch"}, 187, ""}});
  DosCloseEventSem(hevInitActive);
}

// Other processes' semaphores in the way: a load that is starting the hook
// host, and a host already told to end, which a second unload cannot tell.
TEST_F(MoltraxBoxes, StatusesOfLoadsAndUnloadsInTheWay) {
  HEV hevStartup = NULLHANDLE, hevTerminate = NULLHANDLE;
  ASSERT_EQ(DosCreateEventSem(SEM_STARTUP, &hevStartup, 0, FALSE), NO_ERROR);
  Run({{{"/Load", "/Batch"}, 22, "WinAlarm 2\n"}});
  DosCloseEventSem(hevStartup);
  ASSERT_EQ(DosCreateEventSem(SEM_TERMINATE, &hevTerminate, 0, TRUE), NO_ERROR);
  Run({{{"/Unload"}, 1, Error(kUnloading, "Moltrax! cannot be unloaded.")}});
  DosCloseEventSem(hevTerminate);
}

TEST_F(MoltraxBoxes, OnlyOneSettingsWindowAtATime) {
  HEV hevGuiActive = NULLHANDLE;
  ASSERT_EQ(DosCreateEventSem(SEM_GUIACTIVE, &hevGuiActive, 0, FALSE), NO_ERROR);
  Run({{{}, 30, Error(kInitializing, "Moltrax! GUI is already active.\r")}});
  DosCloseEventSem(hevGuiActive);
}

// Without a request the settings window opens; its program directory has no
// help library, which one box says. A signal closes the window the normal
// way: the run ends well and stores where the window was, centred at first,
// where it was stored after that, and centred again for a stored place off
// the screen.
TEST_F(MoltraxBoxes, ASignalClosesTheSettingsWindowWhichStoresItsPlace) {
  const LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  const std::string key = "SWP_" + std::to_string(cxScreen) + "x" + std::to_string(cyScreen);
  auto runWindow = [&] {
    const std::string before = Record();
    RunOptions options;
    options.terminateAfterBoxes = 1;
    EXPECT_EQ(RunOnTerminal(dir_ / "MOLTRAX", {}, options).exitCode, 0);
    EXPECT_EQ(Record().substr(before.size()),
              Info("Moltrax!Help", "The help instance cannot be initialized. Help will not be available."));
    SWP swp{};
    const std::optional<std::string> stored = Stored(dir_ / "MOLTRAX.INI", key.c_str());
    if (stored && stored->size() == sizeof swp) std::memcpy(&swp, stored->data(), sizeof swp);
    return std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy};
  };
  auto store = [&](const SWP& swp) {
    HAB hab = WinInitialize(0);
    HINI hini = PrfOpenProfile(hab, Os2Path(dir_ / "MOLTRAX.INI").c_str());
    PrfWriteProfileData(hini, "Moltrax!", key.c_str(), &swp, sizeof swp);
    PrfCloseProfile(hini);
    WinTerminate(hab);
  };
  const std::vector<LONG> first = runWindow();
  ASSERT_GT(first[2], 0);
  EXPECT_EQ(first[0], (cxScreen - first[2]) / 2);
  EXPECT_EQ(first[1], (cyScreen - first[3]) / 2);
  store(SWP{0, first[3] + 20, first[2] + 30, 12, 34, 0, 0, 0, 0});
  EXPECT_EQ(runWindow(), (std::vector<LONG>{34, 12, first[2] + 30, first[3] + 20}));
  store(SWP{0, first[3], first[2], cyScreen, cxScreen, 0, 0, 0, 0});
  EXPECT_EQ(runWindow(), first);
}

TEST(MoltraxResourceLibrary, WithoutOneTheRunEndsAfterOneBox) {
  ProgramDir dir({"MOLTRAX", "MLTRXHK.BIN"});
  const std::string before = ReadFileText(TestRecordPath());
  EXPECT_EQ(RunOnTerminal(dir / "MOLTRAX", {"/Load", "/Batch"}).exitCode, 13) << "a load that did not happen";
  EXPECT_EQ(ReadFileText(TestRecordPath()).substr(before.size()),
            Error("Moltrax!", "Cannot load Moltrax! resource library. Program aborted."));
  HEV hevTerminate = NULLHANDLE;
  EXPECT_EQ(DosOpenEventSem(SEM_TERMINATE, &hevTerminate), ERROR_SEM_NOT_FOUND) << "nothing was loaded";
}

TEST(MoltraxResourceLibrary, AnotherLanguageFallsBackToEnglishAndGoesOn) {
  ProgramDir dir;
  HAB hab = WinInitialize(0);
  HINI hini = PrfOpenProfile(hab, Os2Path(dir / "MOLTRAX.INI").c_str());
  ASSERT_TRUE(PrfWriteProfileData(hini, "Moltrax!", "Language", "DEU", 4));
  PrfCloseProfile(hini);
  WinTerminate(hab);
  const std::string before = ReadFileText(TestRecordPath());
  EXPECT_EQ(RunOnTerminal(dir / "MOLTRAX", {"/Status"}).exitCode, 187);
  EXPECT_EQ(ReadFileText(TestRecordPath()).substr(before.size()),
            Info("Moltrax!",
                 "Cannot load language specific Moltrax! resource library. The configuration is reset to use the "
                 "default language resource library.") +
                Info(kQuerying, "Moltrax! is not active."));
}

// A hook host that cannot be started fails the load at once, with its own
// reason: never "already active", also for /Initialize, which says so too.
TEST(MoltraxLoad, AHookHostThatCannotBeStartedFailsAtOnce) {
  ProgramDir missing({"MOLTRAX", "MLTRXENG.DLL"}, "missing");
  ProgramDir notExecutable({"MOLTRAX", "MLTRXENG.DLL", "MLTRXHK.BIN"}, "noexec");
  std::filesystem::permissions(notExecutable / "MLTRXHK.BIN",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const auto failed = [](const ProgramDir& dir, APIRET rc) {
    return Error(kInitializing, "Moltrax! cannot initialize.\rThe hook host " + dir.os2Path() +
                                    "\\MLTRXHK.BIN cannot be started (error " + std::to_string(rc) + ").");
  };
  const struct {
    const ProgramDir& dir;
    std::vector<std::string> args;
    std::string heard;
  } cases[] = {
      {missing, {"/Load"}, failed(missing, ERROR_FILE_NOT_FOUND)},
      {notExecutable, {"/Load"}, failed(notExecutable, ERROR_EXE_MARKED_INVALID)},
      {notExecutable, {"/Load", "/Batch"}, "WinAlarm 2\n"},
      {notExecutable, {"/Initialize"}, failed(notExecutable, ERROR_EXE_MARKED_INVALID)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir.path() + " " + c.args[0]);
    if (c.args[0] == "/Initialize") {  // the last recorded state: loaded
      HAB hab = WinInitialize(0);
      HINI hini = PrfOpenProfile(hab, Os2Path(c.dir / "MOLTRAX.INI").c_str());
      const ULONG session[4] = {0, 1, 1, 1};
      EXPECT_TRUE(PrfWriteProfileData(hini, "Moltrax!", "SessionPrf", session, sizeof session));
      PrfCloseProfile(hini);
      WinTerminate(hab);
    }
    const std::string before = ReadFileText(TestRecordPath());
    // Not even root may run a file without an execute bit.
    EXPECT_EQ(RunOnTerminal(c.dir / "MOLTRAX", c.args).exitCode, 20);
    EXPECT_EQ(ReadFileText(TestRecordPath()).substr(before.size()), c.heard);
  }
  HEV hevTerminate = NULLHANDLE;
  EXPECT_EQ(DosOpenEventSem(SEM_TERMINATE, &hevTerminate), ERROR_SEM_NOT_FOUND);
}

}  // namespace
