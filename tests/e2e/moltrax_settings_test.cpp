// Where MOLTRAX keeps its settings: beside the program, or beside the user
// profile when the program's directory cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "moltrax_run.h"
#include "os2.h"
#include "other_user_home.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace {

constexpr char kInitializing[] = "Initializing Moltrax!";

class ReadOnlyProgramDir : public ::testing::Test {
 protected:
  std::string Run(const ProgramDir& dir, const std::vector<std::string>& args, int exitCode,
                  const std::string& userIni = "USER_INI=C:\\OS2\\OS2.INI") {
    const std::string before = ReadFileText(home_.record());
    EXPECT_EQ(RunOnTerminal(dir / "MOLTRAX", args, home_.Options(userIni)).exitCode, exitCode);
    return ReadFileText(home_.record()).substr(before.size());
  }
  // Opens the settings window and closes it by a signal after its boxes.
  std::string RunWindow(const ProgramDir& dir, int boxes) {
    const std::string before = ReadFileText(home_.record());
    RunOptions options = home_.Options("USER_INI=C:\\OS2\\OS2.INI");
    options.terminateAfterBoxes = boxes;
    EXPECT_EQ(RunOnTerminal(dir / "MOLTRAX", {}, options).exitCode, 0);
    return ReadFileText(home_.record()).substr(before.size());
  }
  std::string StoredCallDir() {
    HAB hab = WinInitialize(0);
    HINI hini = PrfOpenProfile(hab, Os2Path(home_.drive() + "/OS2/MOLTRAX.INI").c_str());
    CHAR szCallDir[CCHMAXPATH] = {};
    ULONG cb = sizeof szCallDir;
    PrfQueryProfileData(hini, "Moltrax!", "CallDir", szCallDir, &cb);
    PrfCloseProfile(hini);
    WinTerminate(hab);
    return szCallDir;
  }

  OtherUserHome home_;
};

// The move is told once for each directory the program is called from, and
// only when the settings window is to be opened (which a signal then closes).
// The directories are the user's own copies, read-only.
TEST_F(ReadOnlyProgramDir, SettingsMoveBesideTheUserProfileAndTheMoveIsToldOncePerDirectory) {
  ProgramDir first;
  ProgramDir second({"MOLTRAX", "MLTRXENG.DLL"}, "100%sure");  // the message fills in its name as it is
  for (ProgramDir* dir : {&first, &second}) {
    GiveToOtherUser(dir->path());
    dir->MakeReadOnly();
  }
  const auto moved = [](const ProgramDir& dir) {
    return Info(kInitializing, "MOLTRAX.INI in directory " + dir.os2Path() +
                                   " cannot be written.\rSettings will be written to C:\\OS2\\MOLTRAX.INI when "
                                   "Moltrax! is called within this directory.");
  };
  const std::string window =
      Info("Moltrax!Help", "The help instance cannot be initialized. Help will not be available.");

  EXPECT_EQ(RunWindow(first, 2), moved(first) + window);
  EXPECT_EQ(StoredCallDir(), first.os2Path());
  EXPECT_EQ(RunWindow(first, 1), window);
  EXPECT_EQ(RunWindow(second, 2), moved(second) + window);
  EXPECT_EQ(RunWindow(first, 2), moved(first) + window);
  // A command-line request tells nothing, yet records its directory: the
  // window opened from there afterwards has nothing left to tell.
  EXPECT_EQ(Run(second, {"/Status", "/Batch"}, 187), "");
  EXPECT_EQ(StoredCallDir(), second.os2Path());
  EXPECT_EQ(RunWindow(second, 1), window);
  EXPECT_FALSE(fs::exists(first / "MOLTRAX.INI"));
  EXPECT_FALSE(fs::exists(second / "MOLTRAX.INI"));
}

// A copy installed for all users (another user's directory, which this
// user cannot write) keeps the settings beside the user profile as a matter
// of course: nothing is told, and the directory is recorded all the same.
TEST_F(ReadOnlyProgramDir, AnInstallationForAllUsersTellsNothingOfTheMove) {
  if (geteuid() != 0) GTEST_SKIP() << "needs another user's directory";
  ProgramDir installed;
  installed.MakeReadOnly();
  const std::string window =
      Info("Moltrax!Help", "The help instance cannot be initialized. Help will not be available.");
  EXPECT_EQ(RunWindow(installed, 1), window);
  EXPECT_EQ(StoredCallDir(), installed.os2Path());
  EXPECT_FALSE(fs::exists(installed / "MOLTRAX.INI"));
}

TEST_F(ReadOnlyProgramDir, WithoutAUserProfileTheSettingsCannotBeRead) {
  ProgramDir dir;
  dir.MakeReadOnly();
  const std::string readError = Error("Moltrax!", "Error on reading  Moltrax! profile data.");
  constexpr int kSettingsUnreadable = 11;  // whatever the OS/2 error (203, 13)
  EXPECT_EQ(Run(dir, {"/Load", "/Batch"}, kSettingsUnreadable, "USER_INI"), readError);
  EXPECT_EQ(Run(dir, {"/Load", "/Batch"}, kSettingsUnreadable, "USER_INI=OS2.INI"), readError);
  EXPECT_EQ(Run(dir, {"/Status", "/Batch"}, 187), "") << "nothing was loaded";
}

}  // namespace
