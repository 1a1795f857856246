// Where MOLTRAX runs: the directory that holds the named objects, and a
// program directory that is a drive's root.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "moltrax_run.h"
#include "other_user_home.h"
#include "os2.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace {

constexpr char kInitializing[] = "Initializing Moltrax!";
constexpr int kNamedObjectsUnusable = 14, kAlreadyActive = 5;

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
                                         "\rIt must be a directory of your own that you can write and no other "
                                         "user can, not a symbolic link.\rProgram aborted."));
    }
  }
}

// A directory of the user's own that the objects still cannot live in (no
// writes, a lock file that is no file) and a process that may open no more
// files: every request says so with the same status, and a load never
// takes the failure for "already active".
TEST(MoltraxNamedObjects, ObjectsThatCannotBeMadeAreNeverTakenForAnActiveMoltrax) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a run as another user, whom the directory's mode binds";
  OtherUserHome home;
  ProgramDir dir;
  const std::string ns = home.own() + "/namespace";
  const auto own = [&](const std::string& path) {
    fs::create_directory(path);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
    GiveToOtherUser(path);
  };
  const struct {
    const char* name;
    std::function<void()> make;
    std::vector<std::string> env;
  } cases[] = {
      {"read-only", [&] { own(ns); fs::permissions(ns, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace); }, {}},
      {"lock directory", [&] { own(ns); own(ns + "/.lock"); }, {}},
      {"lock link", [&] { own(ns); fs::create_symlink(home.own() + "/elsewhere", ns + "/.lock"); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(ns);
    c.make();
    for (const char* request : {"/Load", "/Status", "/Unload"}) {
      SCOPED_TRACE(request);
      RunOptions options = home.Options("USER_INI=C:\\OS2\\OS2.INI");
      EXPECT_EQ(RunOnTerminal(dir / "MOLTRAX", {request}, options).exitCode, kNamedObjectsUnusable);
    }
  }
  // The run may open the directory, but no object in it.
  fs::remove_all(ns);
  own(ns);
  const std::string before = ReadFileText(home.record());
  RunOptions options = home.Options("USER_INI=C:\\OS2\\OS2.INI");
  const int exit = RunOnTerminal("/usr/bin/prlimit", {"--nofile=8", dir / "MOLTRAX", "/Load"}, options).exitCode;
  EXPECT_NE(exit, kAlreadyActive);
  EXPECT_EQ(ReadFileText(home.record()).substr(before.size()).find("already active"), std::string::npos);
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
