#include "other_user_home.h"

#include <filesystem>
#include <fstream>

#include "test_env.h"

namespace fs = std::filesystem;

OtherUserHome::OtherUserHome() {
  fs::permissions(scratch_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  for (const char* dir : {"user", "user/c", "user/c/OS2"}) {
    fs::create_directory(scratch_ / dir);
    GiveToOtherUser(scratch_ / dir);
  }
  std::ofstream(record()).flush();
  GiveToOtherUser(record());
  // The build's own directory may be closed to other users: the platform's
  // libraries come from here instead.
  fs::create_directory(scratch_ / "lib");
  for (const char* library : {"libos2base.so", "libos2pm.so", "libos2prf.so"})
    fs::copy_file(BinPath(library), scratch_ / ("lib/" + std::string(library)));
  fs::copy(BinPath("sysdll"), scratch_ / "sysdll");
}

RunOptions OtherUserHome::Options(const std::string& userIni) const {
  return {{"OS2_NAMESPACE=" + scratch_ / "user/namespace", "OS2_RECORD=" + record(), "OS2_DRIVE_C=" + drive(),
           "OS2_NO_SYSTEM_ENV=1", "LD_LIBRARY_PATH=" + scratch_ / "lib", "OS2_SYSDLL_DIR=" + scratch_ / "sysdll",
           userIni},
          true};
}
