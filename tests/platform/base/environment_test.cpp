/*
 * Checks that DosScanEnv finds the process's variables and supplies a default for USER_INI when it
 * isn't set. That default is built from XDG_CONFIG_HOME or else HOME, and is given as a drive
 * path. Each test sets or removes these variables in nested scopes, so that the caller's
 * environment has no say.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "os2.h"
#include "process_state.h"

namespace {

std::string Scan(const char* name) {
  PCSZ value = nullptr;
  APIRET rc = DosScanEnv(name, &value);
  return rc == NO_ERROR ? std::string(value) : "error " + std::to_string(rc);
}

TEST(Environment, ScanSeesTheProcessEnvironment) {
  {
    ScopedEnv set("MOLTRAX_TEST_VARIABLE", "some value");
    EXPECT_EQ(Scan("MOLTRAX_TEST_VARIABLE"), "some value");
  }
  // 203 is ERROR_ENVVAR_NOT_FOUND; the variable went with its scope.
  EXPECT_EQ(Scan("MOLTRAX_TEST_VARIABLE"), "error 203");
  PCSZ value;
  EXPECT_EQ(DosScanEnv(nullptr, &value), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosScanEnv("PATH", nullptr), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
}

// USER_INI, the user's profile, is there for every process; it names a file
// under the XDG configuration directory without making it.
TEST(Environment, UserIniDefaultsToTheXdgConfigDirectory) {
  MappedDriveC drive;
  ScopedEnv noUserIni("USER_INI", std::nullopt);
  ScopedEnv systemEnv("OS2_NO_SYSTEM_ENV", std::nullopt);
  // HOME lies inside the mapped tree, so the default is expected under C:.
  ScopedEnv home("HOME", drive.root() + "/home");
  {
    ScopedEnv config("XDG_CONFIG_HOME", drive.root() + "/config");
    EXPECT_EQ(Scan("USER_INI"), "C:\\config\\os2\\OS2.INI");
  }
  {
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(Scan("USER_INI"), "C:\\home\\.config\\os2\\OS2.INI");
  }
  EXPECT_FALSE(std::filesystem::exists(drive.root() + "/home/.config/os2"));
  {
    ScopedEnv set("USER_INI", "D:\\MY.INI");
    // A value that is set wins over the default and comes back unchanged.
    EXPECT_EQ(Scan("USER_INI"), "D:\\MY.INI");
  }
  // Switches the default off, so the variable is simply not found.
  ScopedEnv noSystemEnv("OS2_NO_SYSTEM_ENV", "1");
  EXPECT_EQ(Scan("USER_INI"), "error 203");
}

TEST(Environment, DefaultValuesStayValid) {
  ScopedEnv noUserIni("USER_INI", std::nullopt);
  ScopedEnv systemEnv("OS2_NO_SYSTEM_ENV", std::nullopt);
  PCSZ first = nullptr;
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/first");
    ASSERT_EQ(DosScanEnv("USER_INI", &first), 0u);
  }
  ScopedEnv config("XDG_CONFIG_HOME", "/second");
  PCSZ second = nullptr;
  ASSERT_EQ(DosScanEnv("USER_INI", &second), 0u);
  // The first pointer must still give the old path after a second scan has built another. C: isn't
  // mapped here, so /first appears under Z:.
  EXPECT_STREQ(first, "Z:\\first\\os2\\OS2.INI");
  EXPECT_STREQ(second, "Z:\\second\\os2\\OS2.INI");
}

}  // namespace
