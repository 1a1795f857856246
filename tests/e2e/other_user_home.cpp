/*
 * Prepares another user's home in a scratch directory and names its parts to a run through
 * NAME=value entries.
 */
#include "other_user_home.h"

#include <filesystem>
#include <fstream>

#include "test_env.h"

namespace fs = std::filesystem;

OtherUserHome::OtherUserHome() {
  // Execute permission alone lets the other user pass through to user/ without being able to list
  // this directory.
  fs::permissions(scratch_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  for (const char* dir : {"user", "user/c", "user/c/OS2"}) {
    fs::create_directory(scratch_ / dir);
    GiveToOtherUser(scratch_ / dir);
  }
  std::ofstream(record()).flush();
  GiveToOtherUser(record());
}

RunOptions OtherUserHome::Options(const std::string& userIni) const {
  return {{"OS2_NAMESPACE=" + scratch_ / "user/namespace", "OS2_RECORD=" + record(), "OS2_DRIVE_C=" + drive(),
           "OS2_NO_SYSTEM_ENV=1", userIni},
          true};
}
