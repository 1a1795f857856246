// The system's environment defaults that other platform libraries build on.
#pragma once

#include <string>

namespace os2 {

// The host directory of the user's profile, the directory of USER_INI when
// that variable is not set: "os2" under the XDG configuration directory. It
// may not exist yet on a new account.
std::string DefaultUserProfileDirectory();

}  // namespace os2
