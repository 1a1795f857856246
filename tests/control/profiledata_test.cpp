// The settings reader and writer on a settings file that is already open:
// item lengths and defaults, the stored list, and what a failed read keeps.
#include "profiledata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "actionprflist.h"
#include "list_bytes.h"
#include "os2.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace {

constexpr char kApp[] = "Moltrax!";

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    data_.hab = hab_ = WinInitialize(0);
    hini_ = PrfOpenProfile(hab_, Os2Path(dir_ / "MOLTRAX.INI").c_str());
    ASSERT_NE(hini_, NULLHANDLE);
  }
  void TearDown() override {
    if (data_.hini) PrfCloseProfile(data_.hini);
    delete data_.pSessionPrf;
    if (data_.pActionPrfList) DosFreeMem(data_.pActionPrfList);
    WinTerminate(hab_);
  }

  void Store(PCSZ pszKey, const std::string& value) {
    ASSERT_TRUE(PrfWriteProfileData(hini_, kApp, pszKey, value.data(), static_cast<ULONG>(value.size())));
  }
  void Store(PCSZ pszKey, const Bytes& value) {
    ASSERT_TRUE(PrfWriteProfileData(hini_, kApp, pszKey, value.data(), static_cast<ULONG>(value.size())));
  }
  // Reads every item through the open file, as a later read of a run does.
  APIRET Load() {
    data_.hini = hini_;
    return LoadProfileData(hab_, &data_, PD_ALL);
  }
  // Saves, then reads a key back from the file as another run would find it.
  std::string SavedValue(PCSZ pszKey) {
    EXPECT_EQ(SaveProfileData(hab_, &data_), NO_ERROR);
    EXPECT_EQ(data_.hini, NULLHANDLE);
    HINI hini = PrfOpenProfile(hab_, Os2Path(dir_ / "MOLTRAX.INI").c_str());
    ULONG cb = 0;
    std::string value;
    if (PrfQueryProfileSize(hini, kApp, pszKey, &cb)) {
      value.resize(cb);
      PrfQueryProfileData(hini, kApp, pszKey, value.data(), &cb);
    }
    PrfCloseProfile(hini);
    return value;
  }

  ScratchDir dir_;
  HAB hab_ = NULLHANDLE;
  HINI hini_ = NULLHANDLE;
  ProfileData data_{};
};

TEST_F(SettingsFile, ValuesOfTheWrongLengthGiveTheDefaults) {
  const struct {
    const char* stored;
    size_t cb;
    const char* language;
  } cases[] = {
      {"DEU", 4, "DEU"},
      {"FRA", 3, "ENG"},       // no NUL
      {"FRAN\0", 5, "ENG"},    // one byte too long
      {"DEUX", 4, "ENG"},      // four letters and no NUL: not a language code
  };
  for (const auto& c : cases) {
    ProfileData data{};
    data.hab = hab_;
    data.hini = hini_;
    Store("Language", std::string(c.stored, c.cb));
    ASSERT_EQ(LoadProfileData(hab_, &data, PD_LANGUAGE), NO_ERROR);
    EXPECT_STREQ(data.szLanguage, c.language) << std::string(c.stored, c.cb);
  }
}

TEST_F(SettingsFile, AShortVersionIsReplacedAndWrittenBackWhole) {
  Store("Version", std::string("V1.0\0", 5));
  ASSERT_EQ(Load(), NO_ERROR);
  EXPECT_STREQ(data_.szVersion, "V2.0");
  EXPECT_EQ(SavedValue("Version"), std::string("V2.0\0\0", 6));
}

TEST_F(SettingsFile, AnotherVersionOfTheRightLengthIsKept) {
  Store("Version", std::string("V1.5\0\x01", 6));
  ASSERT_EQ(Load(), NO_ERROR);
  EXPECT_EQ(SavedValue("Version"), std::string("V1.5\0\x01", 6));
}

TEST_F(SettingsFile, MissingItemsGetTheirDefaults) {
  ASSERT_EQ(Load(), NO_ERROR);
  ASSERT_NE(data_.pSessionPrf, nullptr);
  const SessionPrf defaults{1, 0, 0, 0};
  EXPECT_EQ(std::memcmp(data_.pSessionPrf, &defaults, sizeof defaults), 0);
  EXPECT_STREQ(data_.szLanguage, "ENG");
  EXPECT_EQ(data_.swpSettings.cx + data_.swpSettings.cy, 0);
  // No stored list: the predefined profiles.
  ASSERT_NE(data_.pActionPrfList, nullptr);
  EXPECT_EQ(data_.pActionPrfList->ulCount, 3u);
}

TEST_F(SettingsFile, AWindowPositionCountsOnlyWithItsFullLength) {
  const std::string key = "SWP_" + std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN)) + "x" +
                          std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  Bytes swp;
  for (ULONG v : {0u, 300u, 400u, 20u, 10u, 0u, 0u, 0u, 0u}) PutUlong(swp, v);
  for (size_t cb : {size_t{35}, size_t{36}}) {
    ProfileData data{};
    data.hab = hab_;
    data.hini = hini_;
    Store(key.c_str(), Bytes(swp.begin(), swp.begin() + static_cast<long>(cb)));
    ASSERT_EQ(LoadProfileData(hab_, &data, PD_WINDOWPOS), NO_ERROR);
    EXPECT_EQ(data.szSwpKey, key);
    EXPECT_EQ(data.swpSettings.cx, cb == 36 ? 400 : 0) << cb;
    EXPECT_EQ(data.swpSettings.x, cb == 36 ? 10 : 0) << cb;
  }
}

// The stored list comes back with the predefined texts; saving drops them
// again, so the file holds exactly what it held.
TEST_F(SettingsFile, AStoredListIsRefreshedAndStoredCompactAgain) {
  Rec winClose = Predefined(0x800, "");
  winClose.cb = ACTIONPRF_MINCB;
  Rec mine = User("Delete the file?");
  mine.cb = 29 + 16;
  const Bytes stored = ListBytes(4096, 2, {RecordBytes(winClose), RecordBytes(mine)});
  Store("ActionPrfList", stored);
  ASSERT_EQ(Load(), NO_ERROR);
  const ActionPrf* pFirst =
      reinterpret_cast<const ActionPrf*>(reinterpret_cast<BYTE*>(data_.pActionPrfList) + sizeof(ActionPrfList));
  EXPECT_GT(std::strlen(pFirst->szMessage), 0u);
  EXPECT_EQ(pFirst->cb, 29 + std::strlen(pFirst->szMessage));
  EXPECT_EQ(Hex(SavedValue("ActionPrfList").data(), stored.size()), Hex(stored));
}

// A corrupt stored list is cut at its first broken record before anything
// can publish it, and is stored cut.
TEST_F(SettingsFile, ACorruptStoredListIsCutAtItsFirstBrokenRecord) {
  Rec good = User("Keep me?");
  good.cb = 29 + 8;
  Rec shortRecord = User("");
  shortRecord.cb = 10;  // below the smallest record
  Rec pastTheEnd = User("Too long?");
  pastTheEnd.cb = 29 + 9 + 100;  // runs past the stored value
  for (const Rec& bad : {shortRecord, pastTheEnd}) {
    SCOPED_TRACE(bad.cb);
    Bytes badBytes = TemplateBytes(bad);
    Store("ActionPrfList", ListBytes(0, 3, {RecordBytes(good), badBytes, RecordBytes(good)}));
    ProfileData data{};
    data.hab = hab_;
    data.hini = hini_;
    ASSERT_EQ(LoadProfileData(hab_, &data, PD_ACTIONPRFLIST), NO_ERROR);
    EXPECT_EQ(data.pActionPrfList->ulCount, 1u);
    EXPECT_GE(data.pActionPrfList->cbCommitted, 4096u) << "the header's stale commit size is not used";
    DosFreeMem(data.pActionPrfList);
  }
}

// A stored value that no list can be, empty or longer than the largest
// list, is a damaged list: read as far as a list holds it, and left in the
// file as it was.
TEST_F(SettingsFile, AStoredListOfNoPossibleSizeIsADamagedOne) {
  Rec kept = User("kept");
  kept.cb = ACTIONPRF_MINCB + 4;
  const Bytes list = ListBytes(0, 2000, std::vector<Bytes>(2000, RecordBytes(kept)));
  const std::string huge(list.begin(), list.end());
  ASSERT_GT(huge.size(), static_cast<size_t>(ACTIONPRFLIST_MAXCB));
  const struct {
    std::string stored;
    ULONG ulCount;  // the records read
  } cases[] = {{{}, 0}, {huge, (ACTIONPRFLIST_MAXCB - 8) / (ACTIONPRF_MINCB + 4)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.size());
    Store("ActionPrfList", c.stored);
    ASSERT_EQ(Load(), NO_ERROR);
    ASSERT_NE(data_.pActionPrfList, nullptr);
    EXPECT_EQ(data_.pActionPrfList->ulCount, c.ulCount);
    EXPECT_TRUE(data_.fActionPrfListDamaged);
    EXPECT_EQ(SavedValue("ActionPrfList"), c.stored);
    EXPECT_EQ(SavedValue("SessionPrf").size(), 16u);
    hini_ = PrfOpenProfile(hab_, Os2Path(dir_ / "MOLTRAX.INI").c_str());
  }
}

TEST_F(SettingsFile, ANullRecordIsAnInvalidParameter) {
  EXPECT_EQ(LoadProfileData(hab_, nullptr, PD_ALL), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SaveProfileData(hab_, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SaveProfileData(hab_, &data_), NO_ERROR) << "nothing open, nothing written";
}

}  // namespace
