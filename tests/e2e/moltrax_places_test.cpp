// Where MOLTRAX runs: the directory that holds the named objects, and a
// program directory that is a drive's root.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "moltrax_run.h"
#include "os2.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace {

constexpr char kInitializing[] = "Initializing Moltrax!";
constexpr int kNamedObjectsUnusable = 14;

// A directory of named objects that is not this user's own private one is
// refused and named, whatever the request: never "already active" or "not
// active".
TEST(MoltraxNamedObjects, AnUnusableDirectoryIsNamedWithAStatusOfItsOwn) {
  ScratchDir scratch;
  ProgramDir dir;
  fs::create_directory(scratch / "open");  // others may read and search it
  fs::permissions(scratch / "open", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
  fs::create_directory(scratch / "target");
  fs::permissions(scratch / "target", fs::perms::owner_all);
  fs::create_directory_symlink(scratch / "target", scratch / "link");
  fs::create_directory(scratch / "foreign");
  fs::permissions(scratch / "foreign", fs::perms::owner_all);
  GiveToOtherUser(scratch / "foreign");
  std::vector<std::string> places = {"open", "link"};
  if (geteuid() == 0) places.push_back("foreign");  // only root can give a directory away
  for (const std::string& place : places) {
    for (const char* request : {"/Load", "/Status", "/Unload"}) {
      SCOPED_TRACE(place + " " + request);
      const std::string before = ReadFileText(TestRecordPath());
      EXPECT_EQ(RunOnTerminal(dir / "MOLTRAX", {request}, {{"OS2_NAMESPACE=" + scratch / place}}).exitCode,
                kNamedObjectsUnusable);
      EXPECT_EQ(ReadFileText(TestRecordPath()).substr(before.size()),
                Error(kInitializing, "Moltrax! cannot keep its named objects in the directory\r" + scratch / place +
                                         "\rIt must be a directory of your own that no other user can write, not a "
                                         "symbolic link.\rProgram aborted."));
    }
  }
}

// A program in the root directory of a drive has the drive alone as its
// directory: it runs, keeps its settings there and starts its hook host.
TEST(MoltraxDriveRoot, AProgramInADrivesRootWorks) {
  ProgramDir dir;
  const std::vector<std::string> env = {"OS2_DRIVE_C=" + dir.path()};
  const struct {
    std::vector<std::string> args;
    int exit;
  } steps[] = {{{"/Status", "/Batch"}, 187}, {{"/Load", "/Batch"}, 0}, {{"/Status", "/Batch"}, 0},
               {{"/Unload", "/Batch"}, 0}};
  for (const auto& step : steps) EXPECT_EQ(RunOnTerminal(dir / "MOLTRAX", step.args, {env}).exitCode, step.exit) << step.args[0];
  EXPECT_TRUE(fs::exists(dir / "MOLTRAX.INI"));
}

}  // namespace
