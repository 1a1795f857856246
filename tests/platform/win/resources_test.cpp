/*
 * Checks how strings, messages and raw resources are found in the program itself and in loaded
 * libraries. NULLHANDLE as the module means the program, while a handle from WinLoadLibrary
 * selects that library's table. Win calls report failure through the session's last error, Dos
 * calls through their return code, so the DosGetResource tests need no PmSession. Library and
 * ScopedEnv undo their effect on leaving scope, even when a fatal assertion ends a test early.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "executable_resources.h"
#include "os2.h"
#include "pm_session.h"

namespace {

// A library loaded by WinLoadLibrary, deleted however the test leaves.
class Library {
 public:
  Library(HAB hab, const char* name) : hab_(hab), hlib_(WinLoadLibrary(hab, name)) {}
  ~Library() {
    // A failed load leaves NULLHANDLE, and then there is nothing to delete.
    if (hlib_) WinDeleteLibrary(hab_, hlib_);
  }
  // A copy would delete the same handle a second time.
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  HLIB hlib() const { return hlib_; }

 private:
  HAB hab_;
  HLIB hlib_;
};

// Sets an environment variable for the test and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv runs, because the pointer from getenv may not outlast
    // the change.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // An empty optional means the variable did not exist; it is then removed again, which differs
    // from setting it to an empty text.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

// The OS/2 path of a host directory.
std::string OnDriveZ(std::string hostPath) {
  // Turns an absolute path such as /tmp/x into Z:\tmp\x, working on its own copy of the argument.
  for (char& c : hostPath)
    if (c == '/') c = '\\';
  return "Z:" + hostPath;
}

// Loads a string and checks the returned length against the text. The buffer is filled with 0x7F,
// so the NUL has to come from the call. When the load fails and leaves the buffer alone, strlen
// runs to the string's own terminator and gives cchMax, which does not match the returned 0, so
// the failure is reported here.
std::string LoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax = 256) {
  std::string buffer(cchMax, '\x7F');
  LONG length = WinLoadString(hab, hmod, id, cchMax, buffer.data());
  EXPECT_EQ(static_cast<size_t>(length), std::strlen(buffer.c_str())) << "string " << id;
  return buffer.c_str();
}

TEST(WinLoadString, CutsTheTextToTheBufferWithItsNul) {
  PmSession pm;
  struct Case {
    LONG cchMax;
    const char* text;
  };
  // The text has 8 characters and needs 9 bytes with its NUL. A cchMax of 9 therefore just fits, 8
  // leaves 7 characters, and 1 leaves room for the NUL alone.
  for (const Case& c : {Case{64, "Moltrax!"}, Case{9, "Moltrax!"}, Case{8, "Moltrax"}, Case{2, "M"}, Case{1, ""}}) {
    char buffer[65];  // one byte past the longest cchMax, to see that nothing is written there
    std::memset(buffer, 'x', sizeof buffer);
    LONG length = WinLoadString(pm.hab(), NULLHANDLE, kExeString, c.cchMax, buffer);
    EXPECT_EQ(length, static_cast<LONG>(std::strlen(c.text))) << "cchMax " << c.cchMax;
    EXPECT_STREQ(buffer, c.text) << "cchMax " << c.cchMax;
    EXPECT_EQ(buffer[c.cchMax], 'x') << "wrote past cchMax " << c.cchMax;
  }
}

TEST(WinLoadString, CopiesCodePage437BytesUnchanged) {
  PmSession pm;
  // The literal is split before the last letter, because an e right after \xE1 would be read as
  // another hex digit.
  EXPECT_EQ(LoadString(pm.hab(), NULLHANDLE, kExeUmlautString), "Gr\x81\xE1" "e");
}

TEST(WinLoadString, MissingTextOrNoBufferGivesZero) {
  PmSession pm;
  char buffer[32] = "untouched";
  EXPECT_EQ(WinLoadString(pm.hab(), NULLHANDLE, 4711, sizeof buffer, buffer), 0);
  EXPECT_EQ(pm.LastError(), PMERR_RESOURCE_NOT_FOUND);
  // A message is not a string of the same id.
  EXPECT_EQ(WinLoadString(pm.hab(), NULLHANDLE, kExeMessage, sizeof buffer, buffer), 0);
  EXPECT_EQ(pm.LastError(), PMERR_RESOURCE_NOT_FOUND);
  EXPECT_EQ(WinLoadString(pm.hab(), NULLHANDLE, kExeString, sizeof buffer, nullptr), 0);
  EXPECT_EQ(WinLoadString(pm.hab(), NULLHANDLE, kExeString, 0, buffer), 0);
  // None of the failed calls above may write to the buffer, not even a NUL.
  EXPECT_STREQ(buffer, "untouched");
}

TEST(WinLoadMessage, LoadsAndCutsMessages) {
  PmSession pm;
  char buffer[64];
  // The result counts characters without the NUL, and the format specifiers come back as they are,
  // not filled in.
  EXPECT_EQ(WinLoadMessage(pm.hab(), NULLHANDLE, kExeMessage, sizeof buffer, buffer), 27u);
  EXPECT_STREQ(buffer, "Error loading %s %u/0x%04x.");
  EXPECT_EQ(WinLoadMessage(pm.hab(), NULLHANDLE, kExeMessage, 6, buffer), 5u);
  EXPECT_STREQ(buffer, "Error");
  EXPECT_EQ(WinLoadMessage(pm.hab(), NULLHANDLE, kExeString, sizeof buffer, buffer), 0u);
  EXPECT_EQ(pm.LastError(), PMERR_RESOURCE_NOT_FOUND);
}

TEST(WinLoadLibrary, SystemLibrariesCarryTheConfirmationTexts) {
  PmSession pm;
  struct Case {
    const char* module;
    ULONG id;
  };
  // One name is in lower case and must be found like the others.
  for (const Case& c : {Case{"PMVIOP", 60001}, Case{"pmshapi", 20}, Case{"PMWPMRI", 1006}}) {
    Library library(pm.hab(), c.module);
    // Must stop here: with NULLHANDLE the string would be looked up in the program instead of the
    // library.
    ASSERT_NE(library.hlib(), NULLHANDLE) << c.module;
    std::string text = LoadString(pm.hab(), library.hlib(), c.id);
    EXPECT_GT(text.size(), 40u) << c.module;
    EXPECT_NE(text.find('\r'), std::string::npos) << c.module << ": lines end with CR";
    EXPECT_EQ(text.back(), '?') << c.module << ": the text asks a question";
  }
}

TEST(WinLoadLibrary, MissingLibraryGivesNoHandle) {
  PmSession pm;
  EXPECT_EQ(WinLoadLibrary(pm.hab(), "NOSUCHLB"), NULLHANDLE);
  EXPECT_EQ(pm.LastError(), PMERR_LIBRARY_LOAD_FAILED);
  EXPECT_EQ(WinLoadLibrary(pm.hab(), "Z:\\no\\such\\dir\\NOSUCHLB.DLL"), NULLHANDLE);
  EXPECT_EQ(pm.LastError(), PMERR_LIBRARY_LOAD_FAILED);
}

TEST(WinLoadLibrary, FindsLibrariesAlongLibpathAndKeepsTheirTablesApart) {
  PmSession pm;
  {
    // The inner block ends before the second ScopedEnv starts, so LIBPATH is back to its original
    // value when that one saves it.
    ScopedEnv libpath("LIBPATH", "");
    EXPECT_EQ(WinLoadLibrary(pm.hab(), "TESTRES"), NULLHANDLE);
  }
  // The first directory does not exist, so the search has to go on to the second entry.
  ScopedEnv libpath("LIBPATH", "Z:\\no\\such\\dir;" + OnDriveZ(WIN_TEST_LIBPATH_DIR));
  // Held as a plain handle, not in a Library, because the test deletes it itself and then uses the
  // stale handle.
  HLIB hlib = WinLoadLibrary(pm.hab(), "TESTRES");
  ASSERT_NE(hlib, NULLHANDLE);
  EXPECT_EQ(LoadString(pm.hab(), hlib, 1), "String one of TESTRES");
  EXPECT_EQ(LoadString(pm.hab(), NULLHANDLE, kExeString), "Moltrax!");
  EXPECT_TRUE(WinDeleteLibrary(pm.hab(), hlib));
  EXPECT_FALSE(WinDeleteLibrary(pm.hab(), hlib));
  char buffer[32];
  EXPECT_EQ(WinLoadString(pm.hab(), hlib, 1, sizeof buffer, buffer), 0);
  EXPECT_EQ(pm.LastError(), PMERR_RESOURCE_NOT_FOUND);
}

TEST(DosGetResource, HandsOutTheDataUntilFreed) {
  PVOID data = nullptr;
  ASSERT_EQ(DosGetResource(NULLHANDLE, RT_MESSAGE, kExeMessage, &data), 0u);
  EXPECT_STREQ(static_cast<const char*>(data), "Error loading %s %u/0x%04x.");
  ULONG cb = 0;
  ASSERT_EQ(DosQueryResourceSize(NULLHANDLE, RT_MESSAGE, kExeMessage, &cb), 0u);
  // The raw resource includes the NUL: 28 bytes for the 27 characters that WinLoadMessage reports.
  EXPECT_EQ(cb, 28u);
  EXPECT_EQ(DosFreeResource(data), 0u);
  // The first call ended the loan, so the same address is refused.
  EXPECT_EQ(DosFreeResource(data), static_cast<APIRET>(ERROR_ACCESS_DENIED));
}

TEST(DosGetResource, ReportsMissingResourcesAndModules) {
  PVOID data = nullptr;
  ULONG cb = 0;
  EXPECT_EQ(DosGetResource(NULLHANDLE, RT_STRING, 4711, &data), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  // The id exists as a string, but the type is part of the lookup.
  EXPECT_EQ(DosQueryResourceSize(NULLHANDLE, RT_DIALOG, kExeString, &cb),
            static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  // A bad module handle has an error code of its own, distinct from a resource missing in a valid
  // module.
  EXPECT_EQ(DosGetResource(0x7FFF, RT_STRING, kExeString, &data), static_cast<APIRET>(ERROR_INVALID_HANDLE));
  // A module without a resource directory.
  HMODULE pmwin = NULLHANDLE;
  ASSERT_EQ(DosQueryModuleHandle("libos2pm", &pmwin), 0u);
  EXPECT_EQ(DosGetResource(pmwin, RT_STRING, kExeString, &data), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
}

}  // namespace
