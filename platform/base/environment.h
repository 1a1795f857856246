// The system's environment defaults that other platform libraries build on.
#pragma once

#include <string>

namespace os2 {

// The host directory of the user's profile, the directory of USER_INI when
// that variable is not set: "os2" under the XDG configuration directory. It
// may not exist yet on a new account.
std::string DefaultUserProfileDirectory();

// The XDG configuration directory that holds it, and whether it is the
// default one under the home directory (XDG_CONFIG_HOME not set), which a new
// account may not have yet either.
struct UserConfigHome {
  std::string path;
  bool isDefault;
};
UserConfigHome UserConfigHomeDirectory();

}  // namespace os2
