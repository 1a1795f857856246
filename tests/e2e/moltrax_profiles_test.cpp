// The profile lists MOLTRAX starts from: a damaged stored list, and the
// predefined profiles of a system whose library lacks a text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "list_bytes.h"
#include "moltrax_run.h"
#include "os2.h"
#include "test_env.h"

namespace {

constexpr char kQuerying[] = "Querying Moltrax! status";


// Two whole records, then one whose cb is too small, then one more: the two
// are used, and the stored value is kept byte for byte until the user changes
// the list; the damage is told once, with a copy of the value beside it.
TEST(MoltraxDamagedList, IsKeptCopiedAndToldOnce) {
  ProgramDir dir;
  Rec first = User("first box"), second = User("second box"), broken = User("broken"), behind = User("behind");
  first.cb = 29 + 9;
  second.cb = 29 + 10;
  broken.cb = 5;
  behind.cb = 29 + 6;
  const Bytes damaged = ListBytes(0, 4, {RecordBytes(first), RecordBytes(second), RecordBytes(broken),
                                         RecordBytes(behind)});
  HAB hab = WinInitialize(0);
  HINI hini = PrfOpenProfile(hab, Os2Path(dir / "MOLTRAX.INI").c_str());
  ASSERT_TRUE(PrfWriteProfileData(hini, "Moltrax!", "ActionPrfList", damaged.data(), damaged.size()));
  PrfCloseProfile(hini);
  WinTerminate(hab);
  const std::string stored(damaged.begin(), damaged.end());

  // A run that shows nothing keeps the value and tells nothing yet.
  EXPECT_EQ(RunOnTerminal(dir / "MOLTRAX", {"/Status", "/Batch"}).exitCode, 187);
  EXPECT_EQ(Stored(dir / "MOLTRAX.INI", "ActionPrfList"), stored);
  EXPECT_FALSE(std::filesystem::exists(dir / "MOLTRAX.DMG"));

  const auto status = [&] {
    const std::string before = ReadFileText(TestRecordPath());
    EXPECT_EQ(RunOnTerminal(dir / "MOLTRAX", {"/Status"}).exitCode, 187);
    return ReadFileText(TestRecordPath()).substr(before.size());
  };
  EXPECT_EQ(status(), Info(kQuerying, "Moltrax! is not active.\rThe stored action profile list was damaged. 2 "
                                      "profile(s) could be read and are used; the stored list is left as it is "
                                      "until the profiles are changed. A copy of it was saved to " +
                                          dir.os2Path() + "\\MOLTRAX.DMG."));
  EXPECT_EQ(Stored(dir / "MOLTRAX.DMG", "ActionPrfList"), stored);
  EXPECT_EQ(status(), Info(kQuerying, "Moltrax! is not active.")) << "told once";
  EXPECT_EQ(Stored(dir / "MOLTRAX.INI", "ActionPrfList"), stored);
}

// A system library that lacks a predefined text fails the first read, with
// the library's error: the run says it cannot read its settings.
TEST(MoltraxPredefined, ALibraryWithoutItsTextFailsTheFirstRead) {
  ProgramDir dir;
  const std::string before = ReadFileText(TestRecordPath());
  const RunOptions options{{"LIBPATH=" + Os2Path(BinPath("testlib-nostring")) + ";"}};
  EXPECT_EQ(RunOnTerminal(dir / "MOLTRAX", {"/Load"}, options).exitCode, 11);
  EXPECT_EQ(ReadFileText(TestRecordPath()).substr(before.size()),
            Error("Moltrax!", "Error on reading  Moltrax! profile data."));
  // The profiles that could be built are kept: the next read finds a list.
  EXPECT_EQ(RunOnTerminal(dir / "MOLTRAX", {"/Status", "/Batch"}, options).exitCode, 187);
}

}  // namespace
