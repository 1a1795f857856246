// The profile API on real files: values keep their exact bytes, changes
// replace the file whole, and a file that cannot be used is never touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "os2.h"
#include "scratch_dir.h"

namespace {

std::string Os2Path(const std::string& hostPath) {
  std::string path = "Z:";
  for (char c : hostPath) path += c == '/' ? '\\' : c;
  return path;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class Profile : public ::testing::Test {
 protected:
  ~Profile() override {
    if (hini_) PrfCloseProfile(hini_);
    WinTerminate(hab_);
  }

  HINI Open(const std::string& hostPath) { return PrfOpenProfile(hab_, Os2Path(hostPath).c_str()); }
  void OpenFile() {
    hini_ = Open(file_);
    ASSERT_NE(hini_, NULLHANDLE);
  }
  void Reopen() {
    PrfCloseProfile(hini_);
    OpenFile();
  }
  bool Write(const char* app, const char* key, const std::string& value) {
    return PrfWriteProfileData(hini_, app, key, value.data(), value.size());
  }
  // The whole value, or nothing when the query fails.
  std::optional<std::string> Query(const char* app, const char* key) {
    ULONG cb = 0;
    if (!PrfQueryProfileSize(hini_, app, key, &cb)) return std::nullopt;
    std::string value(cb, '\0');
    if (!PrfQueryProfileData(hini_, app, key, value.data(), &cb)) return std::nullopt;
    value.resize(cb);
    return value;
  }
  USHORT LastError() { return ERRORIDERROR(WinGetLastError(hab_)); }

  HAB hab_ = WinInitialize(0);
  ScratchDir dir_;
  std::string file_ = dir_ / "MOLTRAX.INI";
  HINI hini_ = NULLHANDLE;
};

TEST_F(Profile, ValuesKeepEveryByteAndTheirLengthInAReadableFile) {
  OpenFile();
  std::string allBytes;
  for (int c = 0; c < 256; ++c) allBytes += static_cast<char>(c);
  const std::string version("V2.0\0\0", 6);
  ASSERT_TRUE(Write("Moltrax!", "Version", version));
  ASSERT_TRUE(Write("Moltrax!", "AllBytes", allBytes));
  ASSERT_TRUE(Write("Moltrax!", "Empty", ""));
  ASSERT_TRUE(Write("Other \"app\"", "key=\\", "x"));

  Reopen();
  EXPECT_EQ(Query("Moltrax!", "Version"), version);
  EXPECT_EQ(Query("Moltrax!", "AllBytes"), allBytes);
  EXPECT_EQ(Query("Moltrax!", "Empty"), "");
  EXPECT_EQ(Query("Other \"app\"", "key=\\"), "x");

  std::string text = ReadFileText(file_);
  EXPECT_NE(text.find("[\"Moltrax!\"]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Version\"=\"V2.0\\x00\\x00\"\n"), std::string::npos) << text;
  // Nothing but the profile is left in its directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

TEST_F(Profile, AHandEditedFileReads) {
  WriteFile(file_, "\n[\"App\"]\n\"k\"=\"a\\x0d\\\"\\\\\"\n\n[\"Empty\"]\n");
  OpenFile();
  EXPECT_EQ(Query("App", "k"), "a\r\"\\");
}

TEST_F(Profile, QueryCutsToTheBuffer) {
  OpenFile();
  ASSERT_TRUE(Write("App", "Key", "0123456789"));
  char buffer[8] = "-------";
  ULONG cb = 4;
  EXPECT_TRUE(PrfQueryProfileData(hini_, "App", "Key", buffer, &cb));
  EXPECT_EQ(cb, 4u);
  EXPECT_EQ(std::string(buffer), "0123---");
}

TEST_F(Profile, NamesAreCaseSensitiveAndMissingOnesFail) {
  OpenFile();
  ASSERT_TRUE(Write("App", "Key", "value"));
  struct Case {
    const char* app;
    const char* key;
  };
  for (Case c : {Case{"Nope", "Key"}, Case{"App", "Nope"}, Case{"APP", "Key"}, Case{"App", "key"}}) {
    ULONG cb = 99;
    char buffer[8];
    EXPECT_FALSE(PrfQueryProfileSize(hini_, c.app, c.key, &cb)) << c.app << "/" << c.key;
    EXPECT_EQ(LastError(), PMERR_NOT_IN_IDX);
    EXPECT_FALSE(PrfQueryProfileData(hini_, c.app, c.key, buffer, &cb));
    EXPECT_EQ(LastError(), PMERR_NOT_IN_IDX);
  }
}

TEST_F(Profile, NullDataDeletesAKeyAndANullKeyTheApplication) {
  OpenFile();
  ASSERT_TRUE(Write("App", "Gone", "1"));
  ASSERT_TRUE(Write("App", "Stays", "2"));
  ASSERT_TRUE(Write("Other", "Key", "3"));

  EXPECT_TRUE(PrfWriteProfileData(hini_, "App", "Gone", nullptr, 0));
  EXPECT_TRUE(PrfWriteProfileData(hini_, "Other", nullptr, nullptr, 0));
  EXPECT_FALSE(PrfWriteProfileData(hini_, "App", "Gone", nullptr, 0));
  EXPECT_EQ(LastError(), PMERR_NOT_IN_IDX);
  EXPECT_FALSE(PrfWriteProfileData(hini_, "App", "Key", nullptr, 5));
  EXPECT_EQ(LastError(), PMERR_INVALID_PARAMETERS);

  Reopen();
  EXPECT_EQ(Query("App", "Gone"), std::nullopt);
  EXPECT_EQ(Query("App", "Stays"), "2");
  EXPECT_EQ(Query("Other", "Key"), std::nullopt);
}

TEST_F(Profile, ANewFileIsCreatedByTheFirstWrite) {
  OpenFile();
  EXPECT_FALSE(std::filesystem::exists(file_));
  EXPECT_EQ(Query("App", "Key"), std::nullopt);
  ASSERT_TRUE(Write("App", "Key", "v"));
  EXPECT_TRUE(std::filesystem::exists(file_));

  EXPECT_EQ(Open(dir_ / "NoDir/MOLTRAX.INI"), NULLHANDLE);
  EXPECT_EQ(LastError(), PMERR_OPENING_INI_FILE);
}

TEST_F(Profile, AWriteReplacesTheFileWhole) {
  OpenFile();
  ASSERT_TRUE(Write("App", "Key", "old"));
  std::ifstream before(file_, std::ios::binary);  // holds the old file
  ASSERT_TRUE(Write("App", "Key", std::string(100000, 'n')));
  std::string oldText((std::istreambuf_iterator<char>(before)), {});
  EXPECT_EQ(oldText, "[\"App\"]\n\"Key\"=\"old\"\n\n");
  EXPECT_EQ(ReadFileText(file_).size(), oldText.size() + 100000 - 3);
}

TEST_F(Profile, AFailedWriteChangesNothing) {
  std::filesystem::create_directory(dir_ / "Sub");
  WriteFile(dir_ / "Sub/P.INI", "[\"App\"]\n\"Key\"=\"old\"\n");
  hini_ = Open(dir_ / "Sub/P.INI");
  ASSERT_NE(hini_, NULLHANDLE);
  std::filesystem::rename(dir_ / "Sub", dir_ / "Moved");  // the file's directory is gone

  EXPECT_FALSE(Write("App", "Key", "new"));
  EXPECT_EQ(LastError(), PMERR_INI_WRITE_FAIL);
  EXPECT_EQ(Query("App", "Key"), "old");
  EXPECT_EQ(ReadFileText(dir_ / "Moved/P.INI"), "[\"App\"]\n\"Key\"=\"old\"\n");
}

TEST_F(Profile, AMalformedFileDoesNotOpenAndStaysAsItWas) {
  const char* texts[] = {
      "\"Key\"=\"v\"\n",                      // a key outside any application
      "[\"App\"]\n\"Key\"=\"v\n",             // no closing quote
      "[\"App\"]\n\"Key\"=\"\\x4G\"\n",       // a bad escape
      "[\"App\"]\n\"Key\"=\"\\q\"\n",         // an unknown escape
      "[\"App\"]\n\"Key\"=\"a\tb\"\n",        // a raw control byte
      "[\"App\"]\n\"Key\"=\"v\" x\n",         // text behind the value
      "[\"App\"]\n\"Key\"=\"v\"",             // the last line has no end
      "[\"App\"]\n\"K\"=\"1\"\n\"K\"=\"2\"\n",  // a key twice
      "[\"App\"]\n[\"App\"]\n",               // an application twice
      "[App]\n",                              // an unquoted name
      "junk\n",
  };
  for (const char* text : texts) {
    WriteFile(file_, text);
    EXPECT_EQ(Open(file_), NULLHANDLE) << text;
    EXPECT_EQ(LastError(), PMERR_INI_FILE_CORRUPT) << text;
    EXPECT_EQ(ReadFileText(file_), text);
  }
  EXPECT_EQ(Open(dir_.path()), NULLHANDLE);  // a directory is no profile
  EXPECT_EQ(LastError(), PMERR_OPENING_INI_FILE);
}

TEST_F(Profile, AClosedHandleIsInvalid) {
  OpenFile();
  ASSERT_TRUE(PrfCloseProfile(hini_));
  ULONG cb = 0;
  EXPECT_FALSE(PrfQueryProfileSize(hini_, "App", "Key", &cb));
  EXPECT_EQ(LastError(), PMERR_INVALID_INI_FILE_HANDLE);
  EXPECT_FALSE(Write("App", "Key", "v"));
  EXPECT_EQ(LastError(), PMERR_INVALID_INI_FILE_HANDLE);
  EXPECT_FALSE(PrfCloseProfile(hini_));
  EXPECT_EQ(LastError(), PMERR_INVALID_INI_FILE_HANDLE);
  hini_ = NULLHANDLE;
}

}  // namespace
