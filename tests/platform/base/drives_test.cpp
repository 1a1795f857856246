/*
 * Checks how drive letters are laid over the host's file system: C: is a mapped directory tree, Z:
 * covers the rest from the root, and Q: is kept unmapped for the error cases. The drive calls
 * share the process's one working directory, which follows the default drive, while the
 * directories of other drives are only remembered. The tests therefore compare what the calls
 * report with where the process really is.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "os2.h"
#include "process_state.h"

namespace {

// Drives are numbered from 1 for A:, so C: is 3, Q: is 17 and Z: is 26.
constexpr ULONG kDiskC = 3;
constexpr ULONG kDiskQ = 17;
constexpr ULONG kDiskZ = 26;

// A failure comes back as text such as "error 15", so a comparison that fails shows the code. Disk
// 0 stands for the default drive.
std::string CurrentDir(ULONG disk) {
  BYTE buffer[CCHMAXPATH];
  ULONG cb = sizeof buffer;
  APIRET rc = DosQueryCurrentDir(disk, buffer, &cb);
  return rc == NO_ERROR ? std::string(reinterpret_cast<char*>(buffer)) : "error " + std::to_string(rc);
}

ULONG CurrentDisk() {
  ULONG disk = 0, logical = 0;
  EXPECT_EQ(DosQueryCurrentDisk(&disk, &logical), 0u);
  return disk;
}

TEST(Drives, TheDefaultDriveHoldsTheWorkingDirectory) {
  // Keeps a mapping of Q: in the caller's environment from upsetting the checks.
  ScopedEnv unmapQ("OS2_DRIVE_Q", std::nullopt);
  MappedDriveC drive;
  ScopedWorkingDir restore;
  ULONG disk = 0, logical = 0;
  ASSERT_EQ(chdir((drive.root() + "/Dir").c_str()), 0);
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &logical), 0u);
  EXPECT_EQ(disk, kDiskC);
  // Bit n - 1 stands for drive n, so C: is bit 2, the value 4.
  EXPECT_TRUE(logical & (1u << (kDiskC - 1)));
  EXPECT_TRUE(logical & (1u << (kDiskZ - 1)));
  EXPECT_FALSE(logical & (1u << (kDiskQ - 1)));
  EXPECT_EQ(CurrentDir(0), "Dir");
  // /usr lies outside the mapped tree, so the default drive becomes Z: though only chdir was
  // called.
  ASSERT_EQ(chdir("/usr"), 0);
  EXPECT_EQ(CurrentDisk(), kDiskZ);
  EXPECT_EQ(CurrentDir(0), "usr");
}

TEST(Drives, EachDriveKeepsItsCurrentDirectory) {
  MappedDriveC drive;
  ScopedWorkingDir restore;
  ASSERT_EQ(CurrentDisk(), kDiskZ) << "the test runs outside drive C:";
  std::string callers = restore.saved();

  // Another drive's directory changes without moving the process.
  ASSERT_EQ(DosSetCurrentDir("c:\\DIR\\sub"), 0u);
  // The names come back as spelt on disk, not as typed, and without drive or leading backslash.
  EXPECT_EQ(CurrentDir(kDiskC), "Dir\\Sub");
  // A path with a drive but no leading backslash starts from that drive's own directory: Dir\Sub
  // goes up to Dir.
  ASSERT_EQ(DosSetCurrentDir("C:.."), 0u);
  EXPECT_EQ(CurrentDir(kDiskC), "Dir");
  EXPECT_EQ(WorkingDir(), callers);

  // Changing drives goes to the remembered directory, and back.
  ASSERT_EQ(DosSetDefaultDisk(kDiskC), 0u);
  EXPECT_EQ(WorkingDir(), drive.root() + "/Dir");
  EXPECT_EQ(CurrentDisk(), kDiskC);
  ASSERT_EQ(DosSetCurrentDir("Sub"), 0u);
  EXPECT_EQ(WorkingDir(), drive.root() + "/Dir/Sub");
  ASSERT_EQ(DosSetDefaultDisk(kDiskZ), 0u);
  EXPECT_EQ(WorkingDir(), callers);
  // The change to Sub was made while C: was the default, and it is remembered after leaving.
  EXPECT_EQ(CurrentDir(kDiskC), "Dir\\Sub");
  // With no drive given this means the root of the default drive, now Z:. The root is reported as
  // an empty string.
  ASSERT_EQ(DosSetCurrentDir("\\"), 0u);
  EXPECT_EQ(WorkingDir(), "/");
  EXPECT_EQ(CurrentDir(kDiskZ), "");
}

TEST(Drives, ARemovedCurrentDirectoryLeavesTheDriveAtItsRoot) {
  MappedDriveC drive;
  ScopedWorkingDir restore;
  std::filesystem::create_directory(drive.root() + "/Gone");
  ASSERT_EQ(DosSetCurrentDir("C:\\Gone"), 0u);
  std::filesystem::remove(drive.root() + "/Gone");
  // The remembered directory is gone by now, yet the change succeeds and falls back to the root.
  ASSERT_EQ(DosSetDefaultDisk(kDiskC), 0u);
  EXPECT_EQ(WorkingDir(), drive.root());
}

TEST(Drives, CurrentDirectoryNeedsRoomForItsNull) {
  MappedDriveC drive;
  ASSERT_EQ(DosSetCurrentDir("C:\\Dir\\Sub"), 0u);
  // sizeof counts the terminating null: seven characters and one make 8.
  const ULONG needed = sizeof "Dir\\Sub";
  BYTE buffer[CCHMAXPATH] = {};
  ULONG cb = needed - 1;
  EXPECT_EQ(DosQueryCurrentDir(kDiskC, buffer, &cb), static_cast<APIRET>(ERROR_BUFFER_OVERFLOW));
  // The failed call reports the size that is needed, so a caller can try again with it.
  EXPECT_EQ(cb, needed);
  cb = needed;
  ASSERT_EQ(DosQueryCurrentDir(kDiskC, buffer, &cb), 0u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "Dir\\Sub");

  ASSERT_EQ(DosSetCurrentDir("C:\\"), 0u);
  // Even the root's empty string needs one byte for its null.
  cb = 0;
  EXPECT_EQ(DosQueryCurrentDir(kDiskC, buffer, &cb), static_cast<APIRET>(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(cb, 1u);
}

TEST(Drives, Errors) {
  ScopedEnv unmapQ("OS2_DRIVE_Q", std::nullopt);
  MappedDriveC drive;
  ScopedWorkingDir restore;
  EXPECT_EQ(DosSetCurrentDir("C:\\Missing"), static_cast<APIRET>(ERROR_PATH_NOT_FOUND));
  // A file that exists isn't accepted as a directory.
  EXPECT_EQ(DosSetCurrentDir("C:\\Dir\\Sub\\File.TXT"), static_cast<APIRET>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(DosSetCurrentDir("Q:\\"), static_cast<APIRET>(ERROR_INVALID_DRIVE));
  EXPECT_EQ(DosSetCurrentDir(nullptr), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  // Here 0 doesn't mean the default drive; 17 isn't mapped, and 27 lies past Z:.
  for (ULONG disk : {0u, kDiskQ, kDiskZ + 1}) {
    EXPECT_EQ(DosSetDefaultDisk(disk), static_cast<APIRET>(ERROR_INVALID_DRIVE)) << disk;
  }
  ULONG cb = CCHMAXPATH;
  BYTE buffer[CCHMAXPATH];
  EXPECT_EQ(DosQueryCurrentDir(kDiskQ, buffer, &cb), static_cast<APIRET>(ERROR_INVALID_DRIVE));
  EXPECT_EQ(DosQueryCurrentDir(kDiskZ + 1, buffer, &cb), static_cast<APIRET>(ERROR_INVALID_DRIVE));
  EXPECT_EQ(DosQueryCurrentDir(kDiskC, buffer, nullptr), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  ULONG disk;
  EXPECT_EQ(DosQueryCurrentDisk(&disk, nullptr), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  // Nothing failed moved the process.
  EXPECT_EQ(WorkingDir(), restore.saved());
}

}  // namespace
