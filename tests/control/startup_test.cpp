// The pieces of the control program's start: the program's directory as the
// current one, and the texts of the resource library.
#include "startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "os2.h"
#include "resourceids.h"
#include "resourcelib.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace {

// An empty result stands for a failed getcwd, so a comparison with a real path then fails instead
// of reading an undefined buffer.
std::string HostCwd() {
  char sz[4096];
  return getcwd(sz, sizeof sz) ? sz : "";
}

TEST(ChangeToProgramDir, RejectsWhatIsNoDirectoryOfADrive) {
  ULONG ulDrive = 0;
  CHAR szSaved[CCHMAXPATH];
  // In turn: no pointer, a drive without a path, a path relative to the drive's current directory,
  // a second character that is no colon, and a path with no drive letter.
  for (PCSZ pszDir : {static_cast<PCSZ>(nullptr), "Z:", "Z:x", "Z/\\tmp", "\\\\"})
    EXPECT_EQ(ChangeToProgramDir(pszDir, &ulDrive, szSaved, sizeof szSaved), ERROR_INVALID_PARAMETER)
        << (pszDir ? pszDir : "null");
  EXPECT_EQ(ChangeToProgramDir("Z:\\tmp", nullptr, szSaved, sizeof szSaved), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(ChangeToProgramDir("Z:\\tmp", &ulDrive, nullptr, sizeof szSaved), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(ChangeToProgramDir("Z:\\tmp", &ulDrive, szSaved, 0), ERROR_INVALID_PARAMETER);
}

// The caller's directory is saved with its drive and comes back unchanged.
TEST(ChangeToProgramDir, SavesAndRestoresTheCallersDirectory) {
  ScratchDir caller, program;
  const std::string previous = HostCwd();
  // The current directory belongs to the whole process, so the one found at the start is put back
  // at the end for later tests.
  ASSERT_EQ(chdir(caller.path().c_str()), 0);
  ULONG ulDrive = 0;
  CHAR szSaved[CCHMAXPATH];
  ASSERT_EQ(ChangeToProgramDir(Os2Path(program.path()).c_str(), &ulDrive, szSaved, sizeof szSaved), NO_ERROR);
  EXPECT_EQ(HostCwd(), program.path());
  EXPECT_EQ(std::string(szSaved), Os2Path(caller.path()));
  // Drives count from A: as 1, which makes Z: number 26.
  EXPECT_EQ(ulDrive, 26u);
  EXPECT_EQ(RestoreCurrentDir(ulDrive, szSaved), NO_ERROR);
  EXPECT_EQ(HostCwd(), caller.path());
  // A change that fails must leave the process where it was, in the caller's directory.
  EXPECT_EQ(ChangeToProgramDir(Os2Path(program / "absent").c_str(), &ulDrive, szSaved, sizeof szSaved),
            ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(HostCwd(), caller.path());
  ASSERT_EQ(chdir(previous.c_str()), 0);
}

class ResourceTexts : public ::testing::Test {
 protected:
  // A fatal failure here skips the test's body, but TearDown still runs.
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmod_ = WinLoadLibrary(hab_, Os2Path(BinPath("MLTRXENG.DLL")).c_str());
    ASSERT_NE(hmod_, NULLHANDLE);
  }
  void TearDown() override {
    WinDeleteLibrary(hab_, hmod_);
    WinTerminate(hab_);
  }
  HAB hab_ = NULLHANDLE;
  HMODULE hmod_ = NULLHANDLE;
};

TEST_F(ResourceTexts, TextsComeCutToTheBuffer) {
  CHAR sz[CCH_MESSAGE];
  EXPECT_STREQ(LoadResText(RESTEXT_MESSAGE, hab_, hmod_, IDM_ALREADY_ACTIVE, sz, sizeof sz),
               "Moltrax! is already active.\rProgram aborted.");
  // Nine bytes hold the eight characters of "Moltrax!" and the terminating zero.
  EXPECT_EQ(LoadResText(RESTEXT_MESSAGE, hab_, hmod_, IDM_ALREADY_ACTIVE, sz, 9), sz);
  EXPECT_STREQ(sz, "Moltrax!");
  EXPECT_STREQ(LoadResText(RESTEXT_STRING, hab_, hmod_, 0x800, sz, sizeof sz), "OS/2 win close");
}

// A missing text never stops anything: an error text naming it takes its place.
TEST_F(ResourceTexts, AMissingTextIsReplacedByAnErrorTextNamingIt) {
  CHAR sz[CCH_MESSAGE];
  EXPECT_STREQ(LoadResText(RESTEXT_MESSAGE, hab_, hmod_, 0x7777, sz, sizeof sz),
               "Error loading message 30583/0x7777.\rrc = 4106/0x100a");  // PMERR_RESOURCE_NOT_FOUND
  // The error text is cut like any other: 20 bytes leave room for 19 characters and the zero.
  LoadResText(RESTEXT_STRING, hab_, hmod_, 0x7fff, sz, 20);
  EXPECT_STREQ(sz, "Error loading strin");
}

TEST_F(ResourceTexts, NoBufferATinyOneOrAnUnknownKind) {
  // Without a buffer the result is an empty string, not a null pointer, whatever size is given.
  EXPECT_STREQ(LoadResText(RESTEXT_MESSAGE, hab_, hmod_, IDM_ACTIVE, nullptr, 10), "");
  CHAR sz[8] = "keep";
  // With room for one byte the buffer is returned untouched, without even a terminating zero
  // written; the preset "keep" would reveal a write.
  EXPECT_EQ(LoadResText(RESTEXT_MESSAGE, hab_, hmod_, IDM_ACTIVE, sz, 1), sz);
  EXPECT_STREQ(sz, "keep");
  // For an unknown kind the result points elsewhere, and the buffer again keeps its content.
  EXPECT_NE(LoadResText(3, hab_, hmod_, IDM_ACTIVE, sz, sizeof sz), sz);
  EXPECT_STREQ(sz, "keep");
}

}  // namespace
