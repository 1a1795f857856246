// The profile API on real files: values keep their exact bytes, changes
// replace the file whole, and a file that cannot be used is never touched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "os2.h"
#include "child_process.h"
#include "process_state.h"
#include "scratch_dir.h"
#include "stopped_writer.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace {

std::string Os2Path(const std::string& hostPath) {
  std::string path = "Z:";
  for (char c : hostPath) path += c == '/' ? '\\' : c;
  return path;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets the process's umask for the life of the object.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
  ~ScopedUmask() { umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

const std::string kOldText = "[\"App\"]\n\"Key\"=\"old\"\n\n";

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
  // Closes the profile: its changes reach the file.
  bool Close() {
    const BOOL closed = PrfCloseProfile(hini_);
    hini_ = NULLHANDLE;
    return closed;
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
  ScopedUmask mask(027);
  OpenFile();
  EXPECT_FALSE(std::filesystem::exists(file_));
  EXPECT_EQ(Query("App", "Key"), std::nullopt);
  ASSERT_TRUE(Write("App", "Key", "v"));
  ASSERT_TRUE(Close());
  EXPECT_TRUE(std::filesystem::exists(file_));
  EXPECT_EQ(ModeOf(file_), 0640u) << "what the umask leaves of 0666";

  EXPECT_EQ(Open(dir_ / "NoDir/MOLTRAX.INI"), NULLHANDLE);
  EXPECT_EQ(LastError(), PMERR_OPENING_INI_FILE);
}

// Changes are the profile's at once and the file's when it is closed, in one
// replacement of the whole file.
TEST_F(Profile, ChangesReplaceTheFileWholeOnceWhenClosed) {
  OpenFile();
  ASSERT_TRUE(Write("App", "Key", "old"));
  ASSERT_TRUE(Close());
  OpenFile();
  std::ifstream before(file_, std::ios::binary);  // holds the old file
  ASSERT_TRUE(Write("App", "Key", std::string(100000, 'n')));
  ASSERT_TRUE(Write("App", "Other", "o"));
  EXPECT_EQ(Query("App", "Other"), "o") << "the process reads its own writes";
  const std::string oldText = "[\"App\"]\n\"Key\"=\"old\"\n\n";
  EXPECT_EQ(ReadFileText(file_), oldText) << "the file is the old one until the close";
  ASSERT_TRUE(Close());
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(before)), {}), oldText);
  EXPECT_EQ(ReadFileText(file_).size(), oldText.size() + 100000 - 3 + std::string("\"Other\"=\"o\"\n").size());
}

// Changes that leave the contents as the file holds them (a write probe that
// deletes its key, a value written again) do not replace it, unless the file
// went meanwhile; a change that stays does.
TEST_F(Profile, OnlyChangesThatStayReplaceTheFile) {
  WriteFile(file_, kOldText);
  const auto inodeOf = [](const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const ino_t inode = inodeOf(file_);
  const auto probeAndRewrite = [&] {
    ASSERT_TRUE(Write("Probe", "Key", "x"));
    ASSERT_TRUE(PrfWriteProfileData(hini_, "Probe", "Key", nullptr, 0));
    ASSERT_TRUE(Write("App", "Key", "old"));
  };
  OpenFile();
  probeAndRewrite();
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"MOLTRAX.INI"}) << "no new file before the close";
  ASSERT_TRUE(Close());
  EXPECT_EQ(inodeOf(file_), inode) << "not replaced";
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"MOLTRAX.INI"}) << "no temporary file stays";

  OpenFile();
  probeAndRewrite();
  std::filesystem::remove(file_);
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadFileText(file_), kOldText) << "written again where it went";

  const ino_t rewritten = inodeOf(file_);
  OpenFile();
  ASSERT_TRUE(Write("App", "Key", "new"));
  ASSERT_TRUE(Close());
  EXPECT_NE(inodeOf(file_), rewritten);
  EXPECT_EQ(ReadFileText(file_), "[\"App\"]\n\"Key\"=\"new\"\n\n");
}

// A program that ends without closing its profile loses nothing it wrote.
TEST_F(Profile, ChangesOfAProfileLeftOpenReachTheFileWhenTheProcessEnds) {
  ChildProcess writer({BinPath("prfsave_child"), Os2Path(file_), "forgets-to-close"});
  ASSERT_EQ(writer.Wait(), 0);
  OpenFile();
  EXPECT_EQ(Query("App", "Key"), "kept");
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

// The mode of a file is its owner's protection: a replacement would get round
// it, so the file is left as it is, also for root, who could write it.
TEST_F(Profile, AFileWhoseModeAllowsNoWriteIsLeftAsItIsEvenForRoot) {
  for (mode_t mode : {0444, 0400, 0555}) {
    SCOPED_TRACE(mode);
    fs::remove(file_);
    WriteFile(file_, kOldText);
    chmod(file_.c_str(), mode);
    OpenFile();
    EXPECT_FALSE(Write("App", "Key", "new"));
    EXPECT_EQ(LastError(), PMERR_INI_READ_ONLY);
    EXPECT_FALSE(PrfWriteProfileData(hini_, "App", "Key", nullptr, 0));
    EXPECT_EQ(LastError(), PMERR_INI_READ_ONLY);
    EXPECT_EQ(Query("App", "Key"), "old");
    EXPECT_EQ(ReadFileText(file_), kOldText);
    EXPECT_EQ(ModeOf(file_), mode);
    EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"MOLTRAX.INI"});
    PrfCloseProfile(hini_);
    hini_ = NULLHANDLE;
  }
}

TEST_F(Profile, ALinkStaysAndTheFileItNamesIsReplacedWithItsMode) {
  ScratchDir elsewhere;
  const std::string target = elsewhere / "SHARED.INI";
  WriteFile(target, kOldText);
  chmod(target.c_str(), 0640);
  const fs::path link = fs::relative(target, dir_.path());  // resolved from the link's directory
  fs::create_symlink(link, file_);
  OpenFile();
  EXPECT_EQ(Query("App", "Key"), "old");

  ASSERT_TRUE(Write("App", "Key", "new"));
  ASSERT_TRUE(Close());
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(fs::read_symlink(file_), link);
  EXPECT_EQ(ReadFileText(target), "[\"App\"]\n\"Key\"=\"new\"\n\n");
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"MOLTRAX.INI"});
  EXPECT_EQ(Entries(elsewhere.path()), std::vector<std::string>{"SHARED.INI"});
  Reopen();
  EXPECT_EQ(Query("App", "Key"), "new");
}

// A write never creates a file where a link points, nor replaces the link by
// a file of its own (one with the mode of /dev/null would be open to anyone).
TEST_F(Profile, ALinkToNoRegularFileIsNotWritten) {
  fs::create_symlink(dir_ / "Missing.INI", file_);
  OpenFile();  // reads as empty, like any missing file
  EXPECT_FALSE(Write("App", "Key", "new"));
  EXPECT_EQ(LastError(), PMERR_INI_WRITE_FAIL);
  EXPECT_EQ(fs::read_symlink(file_), dir_ / "Missing.INI");
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"MOLTRAX.INI"});
  PrfCloseProfile(hini_);

  // The link is turned to a device while the profile is open.
  fs::remove(file_);
  WriteFile(dir_ / "Real.INI", kOldText);
  fs::create_symlink(dir_ / "Real.INI", file_);
  OpenFile();
  fs::remove(file_);
  fs::create_symlink("/dev/null", file_);
  EXPECT_FALSE(Write("App", "Key", "new"));
  EXPECT_EQ(LastError(), PMERR_INI_WRITE_FAIL);
  EXPECT_EQ(fs::read_symlink(file_), "/dev/null");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{"MOLTRAX.INI", "Real.INI"}));
  EXPECT_EQ(ReadFileText(dir_ / "Real.INI"), kOldText);
}

// A pipe would make the open wait for a writer, a device or a huge file read
// without end: none of them opens, and a large file is not read at all.
TEST_F(Profile, OnlyARegularFileOfAtMost16MiBOpens) {
  constexpr size_t kLimit = 16 << 20;
  const std::string head = "[\"A\"]\n\"K\"=\"", tail = "\"\n";
  WriteFile(dir_ / "LIMIT.INI", head + std::string(kLimit - head.size() - tail.size(), 'v') + tail);
  ASSERT_EQ(fs::file_size(dir_ / "LIMIT.INI"), kLimit);
  HINI hini = Open(dir_ / "LIMIT.INI");
  EXPECT_NE(hini, NULLHANDLE) << "a file of the limit's size";
  PrfCloseProfile(hini);

  std::ofstream(dir_ / "LIMIT.INI", std::ios::app) << "\n";  // a blank line more
  ASSERT_EQ(mkfifo((dir_ / "PIPE.INI").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "ZERO.INI");
  std::ofstream(dir_ / "HUGE.INI").flush();
  fs::resize_file(dir_ / "HUGE.INI", uintmax_t{1} << 32);  // sparse: takes no room
  struct Case {
    const char* name;
    USHORT error;
  };
  for (Case c : {Case{"LIMIT.INI", PMERR_INI_FILE_CORRUPT}, Case{"HUGE.INI", PMERR_INI_FILE_CORRUPT},
                 Case{"PIPE.INI", PMERR_OPENING_INI_FILE}, Case{"ZERO.INI", PMERR_OPENING_INI_FILE}}) {
    EXPECT_EQ(Open(dir_ / c.name), NULLHANDLE) << c.name;
    EXPECT_EQ(LastError(), c.error) << c.name;
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "PIPE.INI"));
}

// A save killed half-way leaves its temporary file: the next save of the
// same file removes it, but never the one of a writer that is still at work.
TEST_F(Profile, TheTemporaryFileOfAKilledSaveIsRemovedByTheNextSave) {
  StoppedWriter writer(file_);
  ASSERT_TRUE(writer.caught()) << "the writer was never caught in the middle of a save";
  const std::vector<std::string> during = Entries(dir_.path());
  ASSERT_EQ(during.size(), 2u);

  OpenFile();
  ASSERT_TRUE(Write("App", "Key", "v"));
  ASSERT_TRUE(Close());
  EXPECT_EQ(Entries(dir_.path()), during) << "the stopped writer's file stays";

  ASSERT_TRUE(writer.Kill());
  EXPECT_EQ(Entries(dir_.path()), during);
  OpenFile();
  ASSERT_TRUE(Write("App", "Key", "w"));
  ASSERT_TRUE(Close());
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"MOLTRAX.INI"});
  Reopen();
  EXPECT_EQ(Query("App", "Key"), "w");
}

// On a new account the directory of the user's profile does not exist yet;
// a profile in it opens, and its first write makes the directory, private to
// the user. No other missing directory is made.
TEST_F(Profile, TheUserProfileDirectoryIsMadeByTheFirstWriteInIt) {
  fs::create_directory(dir_ / "config");
  ScopedEnv config("XDG_CONFIG_HOME", dir_ / "config");
  const std::string profileDir = dir_ / "config/os2";
  hini_ = Open(profileDir + "/MOLTRAX.INI");
  ASSERT_NE(hini_, NULLHANDLE);
  EXPECT_FALSE(fs::exists(profileDir)) << "not made by the open";
  ASSERT_TRUE(Write("App", "Key", "v"));
  EXPECT_TRUE(fs::is_directory(profileDir));
  EXPECT_EQ(ModeOf(profileDir), 0700u);
  ASSERT_TRUE(Close());
  EXPECT_EQ(Entries(profileDir), std::vector<std::string>{"MOLTRAX.INI"});

  EXPECT_EQ(Open(dir_ / "config/other/MOLTRAX.INI"), NULLHANDLE);
  EXPECT_EQ(LastError(), PMERR_OPENING_INI_FILE);
  ScopedEnv noConfig("XDG_CONFIG_HOME", dir_ / "none/config");
  EXPECT_EQ(Open(dir_ / "none/config/os2/MOLTRAX.INI"), NULLHANDLE) << "a configuration directory named is not made";
  EXPECT_EQ(LastError(), PMERR_OPENING_INI_FILE);
  EXPECT_FALSE(fs::exists(dir_ / "none"));
}

// Without XDG_CONFIG_HOME a new account may lack ~/.config as well: the first
// write makes both, private to the user, but nothing above the home directory.
TEST_F(Profile, ANewAccountGetsItsConfigurationDirectoryToo) {
  fs::create_directory(dir_ / "home");
  ScopedEnv home("HOME", dir_ / "home");
  ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
  const std::string profileDir = dir_ / "home/.config/os2";
  hini_ = Open(profileDir + "/MOLTRAX.INI");
  ASSERT_NE(hini_, NULLHANDLE);
  ASSERT_TRUE(Write("App", "Key", "v"));
  ASSERT_TRUE(Close());
  EXPECT_EQ(ModeOf(dir_ / "home/.config"), 0700u);
  EXPECT_EQ(ModeOf(profileDir), 0700u);
  EXPECT_EQ(Entries(profileDir), std::vector<std::string>{"MOLTRAX.INI"});

  ScopedEnv noHome("HOME", dir_ / "gone");
  EXPECT_EQ(Open(dir_ / "gone/.config/os2/MOLTRAX.INI"), NULLHANDLE) << "no home, nothing made";
  EXPECT_EQ(LastError(), PMERR_OPENING_INI_FILE);
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

}  // namespace
