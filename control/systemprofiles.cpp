/*
 * Looks for a profile file in the system configuration directories and imports it into the list
 * that CreatePredefinedActionPrfs has just built. The import has to come second because that call
 * replaces the list. Import trouble reaches the caller as text, while the return code still tells
 * how the predefined profiles fared.
 */
#include "systemprofiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "predefined.h"
#include "profilefile.h"

namespace {

constexpr char kFileName[] = "/moltrax/profiles.toml";

// Closes a file descriptor when it goes.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::string FindSystemProfileFile() {
  const char* pszDirs = std::getenv("XDG_CONFIG_DIRS");
  const std::string dirs = pszDirs && *pszDirs ? pszDirs : "/etc/xdg";
  // For "/a::/b" begin is 0, 3, then 4: the entry at 3 is empty and skipped, and begin = 7 then
  // exceeds the size 6 and ends the loop.
  for (size_t begin = 0; begin <= dirs.size();) {
    size_t end = dirs.find(':', begin);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(begin, end - begin);
    // Relative entries are not taken, as the XDG directories are absolute.
    if (!dir.empty() && dir[0] == '/' && access((dir + kFileName).c_str(), F_OK) == 0) return dir + kFileName;
    begin = end + 1;
  }
  return {};
}

APIRET CreateFirstActionPrfs(HAB hab, ProfileData* pData, PSZ pszError, ULONG cbError) {
  if (pszError && cbError) pszError[0] = '\0';
  const APIRET rc = CreatePredefinedActionPrfs(hab, pData);
  const std::string path = FindSystemProfileFile();
  if (!pData->pActionPrfList || path.empty()) return rc;
  const Fd file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  const std::optional<std::string> text = file.fd >= 0 ? ReadProfileText(file.fd) : std::nullopt;
  ImportResult result;
  if (text)
    result = ImportActionPrfs(*text, &pData->pActionPrfList);
  else
    result.error = "the file cannot be read";
  if (!result.fOk && pszError && cbError)
    std::snprintf(pszError, cbError, "%s: %s", path.c_str(), DescribeImportError(result).c_str());
  return rc;
}
