/*
 * Tests the translation of paths in both directions, HostPathFromOs2 and Os2PathFromHost.
 * MappedDriveC supplies a C: drive on a scratch directory with one known file, while Z: stands for
 * the host root. Relative paths depend on the working directory and on the drive's current
 * directory, so those tests change them and ScopedWorkingDir restores the former.
 */
#include "paths.h"

#include <gtest/gtest.h>

#include "process_state.h"

namespace {

struct HostCase {
  const char* os2Path;
  const char* belowRoot;  // expected host path below C:'s root; null: no such drive
};

TEST(Paths, Os2PathsBecomeHostPaths) {
  MappedDriveC drive;
  const HostCase cases[] = {
      {"C:\\", ""},
      {"C:\\Dir\\Sub\\File.TXT", "/Dir/Sub/File.TXT"},
      // Case-insensitive, '/' as a separator too.
      {"c:/dir/SUB/file.txt", "/Dir/Sub/File.TXT"},
      // What does not exist is kept as given, below what does.
      {"C:\\dir\\New\\Name.Ini", "/Dir/New/Name.Ini"},
      {"C:\\Dir\\.\\Sub\\..\\sub\\", "/Dir/Sub"},
      {"C:\\..\\..\\dir", "/Dir"},
      {"Q:\\Dir", nullptr},
  };
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.os2Path);
    std::optional<std::string> host = os2::HostPathFromOs2(c.os2Path);
    if (!c.belowRoot) {
      EXPECT_FALSE(host);
    } else {
      // Compares the optional itself, so a missing result fails the check instead of being
      // dereferenced.
      EXPECT_EQ(host, drive.root() + c.belowRoot);
    }
  }
  EXPECT_EQ(os2::HostPathFromOs2("Z:\\"), "/");
  EXPECT_EQ(os2::HostPathFromOs2(OnDriveZ(drive.root()) + "\\DIR"), drive.root() + "/Dir");
}

TEST(Paths, RelativePathsStartAtTheDrivesCurrentDirectory) {
  MappedDriveC drive;
  ScopedWorkingDir restore;
  // Moves the working directory off C:, so the "C:" paths below can be resolved only from that
  // drive's own current directory.
  ASSERT_EQ(chdir("/"), 0);
  ASSERT_EQ(DosSetCurrentDir("C:\\Dir"), 0u);
  EXPECT_EQ(os2::HostPathFromOs2("C:sub\\file.txt"), drive.root() + "/Dir/Sub/File.TXT");
  // From \Dir the first ".." reaches the root and the second stays there, so "dir" is looked up in
  // the root.
  EXPECT_EQ(os2::HostPathFromOs2("C:..\\..\\dir"), drive.root() + "/Dir");
  // Without a drive: the default drive, the one holding the working directory.
  EXPECT_EQ(os2::HostPathFromOs2("usr"), "/usr");
  ASSERT_EQ(chdir((drive.root() + "/Dir/Sub").c_str()), 0);
  EXPECT_EQ(os2::HostPathFromOs2("FILE.txt"), drive.root() + "/Dir/Sub/File.TXT");
  EXPECT_EQ(os2::HostPathFromOs2(""), drive.root() + "/Dir/Sub");
  EXPECT_EQ(os2::HostPathFromOs2("\\dir"), drive.root() + "/Dir");
}

TEST(Paths, HostPathsBecomeOs2PathsOnTheLongestMappedPrefix) {
  MappedDriveC drive;
  // D: lies inside C:, so a path below /Dir matches both drives and the longer root must win. The
  // slash at the end must not disturb the match.
  ScopedEnv driveD("OS2_DRIVE_D", drive.root() + "/Dir/");
  ScopedWorkingDir restore;
  EXPECT_EQ(os2::Os2PathFromHost(drive.root()), "C:\\");
  EXPECT_EQ(os2::Os2PathFromHost(drive.root() + "/x//y/./z/.."), "C:\\x\\y");
  EXPECT_EQ(os2::Os2PathFromHost(drive.root() + "/Dir"), "D:\\");
  EXPECT_EQ(os2::Os2PathFromHost(drive.root() + "/Dir/Sub/File.TXT"), "D:\\Sub\\File.TXT");
  // A name that only begins like the root is not below it.
  EXPECT_EQ(os2::Os2PathFromHost(drive.root() + "x/a"), OnDriveZ(drive.root() + "x\\a"));
  EXPECT_EQ(os2::Os2PathFromHost("/"), "Z:\\");
  EXPECT_EQ(os2::Os2PathFromHost("/usr/lib"), "Z:\\usr\\lib");
  ASSERT_EQ(chdir((drive.root() + "/Dir").c_str()), 0);
  EXPECT_EQ(os2::Os2PathFromHost("Sub/../Sub"), "D:\\Sub");
}

TEST(Paths, RoundTrip) {
  MappedDriveC drive;
  // The names are spelled as they are on disk; another case would come back changed to the stored
  // one.
  for (const char* path : {"C:\\", "C:\\Dir\\Sub\\File.TXT", "C:\\Dir\\NotYet.txt", "Z:\\", "Z:\\usr\\lib"}) {
    std::optional<std::string> host = os2::HostPathFromOs2(path);
    ASSERT_TRUE(host) << path;
    EXPECT_EQ(os2::Os2PathFromHost(*host), path);
  }
}

}  // namespace
