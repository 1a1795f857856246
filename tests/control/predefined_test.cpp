// The predefined profiles: built from the system's libraries, and their texts
// put back into a list read from the settings file.
#include "predefined.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "actionprflist.h"
#include "actionprfwalk.h"
#include "list_bytes.h"
#include "os2.h"
#include "scratch_dir.h"
#include "systemprofiles.h"
#include "test_env.h"

namespace {

// The text a system library carries for a string id.
std::string SystemText(PCSZ pszModule, ULONG ulId) {
  HAB hab = WinInitialize(0);
  HMODULE hmod = WinLoadLibrary(hab, pszModule);
  EXPECT_NE(hmod, NULLHANDLE) << pszModule;
  CHAR szText[950] = {};
  WinLoadString(hab, hmod, ulId, sizeof szText, szText);
  WinDeleteLibrary(hab, hmod);
  return szText;
}

// The list as a record per line: "id button action active deleted text".
std::vector<std::string> Lines(PActionPrfList pList) {
  std::vector<std::string> lines;
  const BYTE* pb = reinterpret_cast<const BYTE*>(pList) + sizeof(ActionPrfList);
  for (ULONG i = 0; i < pList->ulCount; ++i) {
    const ActionPrf* pPrf = reinterpret_cast<const ActionPrf*>(pb);
    char sz[64];
    std::snprintf(sz, sizeof sz, "%#x %u %u %u %u ", pPrf->fPredefined ? pPrf->ulPredefinedId : 0U,
                  pPrf->ulButtonId, pPrf->ulAction, pPrf->fActive, pPrf->fDeleted);
    lines.push_back(sz + std::string(pPrf->szMessage));
    pb += pPrf->cb;
  }
  return lines;
}

class PredefinedPrfs : public ::testing::Test {
 protected:
  void SetUp() override { data_.hab = hab_ = WinInitialize(0); }
  void TearDown() override {
    if (data_.pActionPrfList) DosFreeMem(data_.pActionPrfList);
    unsetenv("LIBPATH");
    unsetenv("OS2_SYSDLL_DIR");
    unsetenv("XDG_CONFIG_DIRS");
    WinTerminate(hab_);
  }

  HAB hab_ = NULLHANDLE;
  ProfileData data_{};
};

TEST_F(PredefinedPrfs, ThreeProfilesFromTheSystemLibraries) {
  ASSERT_EQ(CreatePredefinedActionPrfs(hab_, &data_), NO_ERROR);
  EXPECT_EQ(Lines(data_.pActionPrfList), (std::vector<std::string>{
                                             "0x800 6 0 1 0 " + SystemText("PMVIOP", 60001),
                                             "0x801 6 0 1 0 " + SystemText("PMSHAPI", 20),
                                             "0x802 2 1 0 0 " + SystemText("PMWPMRI", 1006),
                                         }));
}

// The Actions page's Default and a user's first list: the predefined
// profiles and the administrator's, whatever the list held; a bad
// administrator's file is left out and said.
TEST_F(PredefinedPrfs, TheFirstListAddsTheAdministratorsProfiles) {
  ScratchDir admin;
  std::filesystem::create_directories(admin.path() + "/moltrax");
  setenv("XDG_CONFIG_DIRS", admin.path().c_str(), 1);
  const std::string file = admin.path() + "/moltrax/profiles.toml";
  std::ofstream(file) << "[[profile]]\ntext = \"Empty the trash?\"\nbutton = \"no\"\naction = \"default\"\n";
  ASSERT_EQ(ResetActionPrfList(&data_.pActionPrfList, 1), NO_ERROR);
  AppendActionPrf(data_.pActionPrfList, reinterpret_cast<const ActionPrf*>(TemplateBytes(User("mine")).data()));
  CHAR szError[256] = "left";
  ASSERT_EQ(CreateFirstActionPrfs(hab_, &data_, szError, sizeof szError), NO_ERROR);
  std::vector<std::string> lines = Lines(data_.pActionPrfList);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "0 7 1 0 0 Empty the trash?");
  EXPECT_STREQ(szError, "");

  std::ofstream(file) << "[[profile]]\ntext = \"Empty the trash?\"\nbutton = \"no\"\naction = \"default\"\n"
                      << "[[profile]]\ntext = \"\"\nbutton = \"no\"\naction = \"press\"\n";
  ASSERT_EQ(CreateFirstActionPrfs(hab_, &data_, szError, sizeof szError), NO_ERROR);
  lines = Lines(data_.pActionPrfList);
  ASSERT_EQ(lines.size(), 3u) << "the predefined profiles alone";
  EXPECT_EQ(std::string(szError), file + ": line 6: the text is empty");
}

TEST_F(PredefinedPrfs, APmmergeOnTheLibraryPathGivesASecondFullScreenProfile) {
  setenv("LIBPATH", (Os2Path(BinPath("testlib")) + ";").c_str(), 1);
  // Whatever the list held before, user profiles included, is replaced.
  ASSERT_EQ(ResetActionPrfList(&data_.pActionPrfList, 1), NO_ERROR);
  AppendActionPrf(data_.pActionPrfList, reinterpret_cast<const ActionPrf*>(TemplateBytes(User("mine")).data()));
  ASSERT_EQ(CreatePredefinedActionPrfs(hab_, &data_), NO_ERROR);
  const std::vector<std::string> lines = Lines(data_.pActionPrfList);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "0x801 6 0 1 0 " + SystemText("PMSHAPI", 20));
  EXPECT_EQ(lines[2], "0x801 6 0 1 0 " + SystemText("PMMERGE", 20));
  EXPECT_EQ(lines[3].substr(0, 6), "0x802 ");
}

// Stored predefined records have no text: the refresh gives each its text
// and moves what follows, or marks it deleted when no library has the text.
TEST_F(PredefinedPrfs, RefreshGivesStoredRecordsTheirTextsOrDeletesThem) {
  Rec winClose = Predefined(0x800, "");
  Rec unknownA = Predefined(0x7ff, ""), unknownB = Predefined(0x803, "");
  Rec shutdown = Predefined(0x802, "");
  Rec mine = User("my own box");
  winClose.cb = unknownA.cb = unknownB.cb = shutdown.cb = ACTIONPRF_MINCB;
  mine.cb = 29 + 10 + 4;  // spare bytes behind its text stay as they are
  mine.spare = 0xEE;
  const Bytes stored = ListBytes(0, 5,
                                 {RecordBytes(winClose), RecordBytes(mine), RecordBytes(unknownA),
                                  RecordBytes(unknownB), RecordBytes(shutdown)});
  ASSERT_EQ(ResetActionPrfList(&data_.pActionPrfList, static_cast<ULONG>(stored.size())), NO_ERROR);
  const ULONG cbCommitted = data_.pActionPrfList->cbCommitted;
  std::memcpy(data_.pActionPrfList, stored.data(), stored.size());
  data_.pActionPrfList->cbCommitted = cbCommitted;

  RefreshPredefinedTexts(hab_, data_.pActionPrfList);

  const std::string winCloseText = SystemText("PMVIOP", 60001);
  EXPECT_EQ(Lines(data_.pActionPrfList), (std::vector<std::string>{
                                             "0x800 6 0 1 0 " + winCloseText,
                                             "0 6 0 1 0 my own box",
                                             "0x7ff 6 0 1 1 ",
                                             "0x803 6 0 1 1 ",
                                             "0x802 6 0 1 0 " + SystemText("PMWPMRI", 1006),
                                         }));
  const BYTE* pb = reinterpret_cast<const BYTE*>(data_.pActionPrfList) + sizeof(ActionPrfList);
  EXPECT_EQ(reinterpret_cast<const ActionPrf*>(pb)->cb, 29 + winCloseText.size());
  const Bytes mineBytes = RecordBytes(mine);
  EXPECT_EQ(Hex(pb + 29 + winCloseText.size(), mineBytes.size()), Hex(mineBytes));
}

// A library that cannot be loaded says nothing about a text: the profile
// stays, without a text, until a run finds its library again.
TEST_F(PredefinedPrfs, RefreshKeepsTheProfilesOfLibrariesThatCannotBeLoaded) {
  Rec winClose = Predefined(0x800, ""), fullScreen = Predefined(0x801, ""), unknown = Predefined(0x803, "");
  winClose.cb = fullScreen.cb = unknown.cb = ACTIONPRF_MINCB;
  const Bytes stored = ListBytes(0, 3, {RecordBytes(winClose), RecordBytes(fullScreen), RecordBytes(unknown)});
  ASSERT_EQ(ResetActionPrfList(&data_.pActionPrfList, static_cast<ULONG>(stored.size())), NO_ERROR);
  const ULONG cbCommitted = data_.pActionPrfList->cbCommitted;
  std::memcpy(data_.pActionPrfList, stored.data(), stored.size());
  data_.pActionPrfList->cbCommitted = cbCommitted;
  ScratchDir noLibraries;
  setenv("OS2_SYSDLL_DIR", noLibraries.path().c_str(), 1);

  RefreshPredefinedTexts(hab_, data_.pActionPrfList);

  EXPECT_EQ(Lines(data_.pActionPrfList), (std::vector<std::string>{
                                             "0x800 6 0 1 0 ",
                                             "0x801 6 0 1 0 ",
                                             "0x803 6 0 1 1 ",  // no library is known for it at all
                                         }));
  EXPECT_EQ(FindActiveActionPrf(data_.pActionPrfList, ""), nullptr);
}

// Texts longer than the first page of the list make it grow.
TEST_F(PredefinedPrfs, RefreshGrowsTheListBeyondItsCommittedPage) {
  Rec winClose = Predefined(0x800, "");
  winClose.cb = ACTIONPRF_MINCB;
  Rec filler = User(std::string(4090 - 8 - 29 - 29, 'f'));  // the list uses 4090 bytes
  filler.cb = static_cast<ULONG>(29 + filler.text.size());
  const Bytes stored = ListBytes(0, 2, {RecordBytes(winClose), RecordBytes(filler)});
  ASSERT_EQ(stored.size(), 4090u);
  ASSERT_EQ(ResetActionPrfList(&data_.pActionPrfList, static_cast<ULONG>(stored.size())), NO_ERROR);
  ASSERT_EQ(data_.pActionPrfList->cbCommitted, 4096u);
  std::memcpy(data_.pActionPrfList, stored.data(), stored.size());
  data_.pActionPrfList->cbCommitted = 4096;

  RefreshPredefinedTexts(hab_, data_.pActionPrfList);

  EXPECT_EQ(data_.pActionPrfList->cbCommitted, 8192u);
  const std::vector<std::string> lines = Lines(data_.pActionPrfList);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "0x800 6 0 1 0 " + SystemText("PMVIOP", 60001));
  EXPECT_EQ(lines[1], "0 6 0 1 0 " + filler.text);
}

}  // namespace
