// DosScanEnv: the process environment, plus the system variables that an
// OS/2 installation sets for every process.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "environment.h"
#include "os2.h"
#include "paths.h"

namespace {

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  passwd entry;
  passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found) return found->pw_dir;
  return "/";
}

std::string DefaultUserIni() { return os2::Os2PathFromHost(os2::DefaultUserProfileDirectory() + "/OS2.INI"); }

// Values handed out stay valid for the life of the process, even when the
// environment they came from changes.
PCSZ Keep(std::string value) {
  static std::mutex lock;
  static std::set<std::string> kept;
  std::lock_guard guard(lock);
  return kept.insert(std::move(value)).first->c_str();
}

}  // namespace

// The user's profile lives under the XDG configuration directory.
std::string os2::DefaultUserProfileDirectory() { return UserConfigHomeDirectory().path + "/os2"; }

os2::UserConfigHome os2::UserConfigHomeDirectory() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return {config, false};
  return {HomeDirectory() + "/.config", true};
}

extern "C" APIRET APIENTRY DosScanEnv(PCSZ pszName, PCSZ* ppszValue) {
  if (!pszName || !ppszValue) return ERROR_INVALID_PARAMETER;
  if (const char* value = std::getenv(pszName)) {
    *ppszValue = value;
    return NO_ERROR;
  }
  if (std::strcmp(pszName, "USER_INI") == 0 && !std::getenv("OS2_NO_SYSTEM_ENV")) {
    *ppszValue = Keep(DefaultUserIni());
    return NO_ERROR;
  }
  return ERROR_ENVVAR_NOT_FOUND;
}
