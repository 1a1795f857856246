// The default drive and the current directory of every drive. The default
// drive's current directory is the process's working directory; the others
// are remembered here, per process, as OS/2 keeps them.
#include "drives.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <optional>
#include <string>

#include "os2.h"
#include "paths.h"

namespace os2 {

namespace {

struct DriveState {
  std::mutex lock;
  std::array<std::string, kDriveCount> currentDirs;  // of the drives that are not the default
};

DriveState& State() {
  static DriveState state;
  return state;
}

// The working directory as an OS/2 path, "X:\dir".
std::string WorkingDirectory() {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return "Z:\\";
  return Os2PathFromHost(cwd);
}

bool IsDirectory(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The drive of an OS/2 drive number (1 = A: ... 26 = Z:, 0 = the default).
std::optional<int> DriveOfNumber(ULONG disknum) {
  if (disknum == 0) return DefaultDrive();
  if (disknum > kDriveCount) return std::nullopt;
  int drive = static_cast<int>(disknum) - 1;
  if (!DriveRoot(drive)) return std::nullopt;
  return drive;
}

}  // namespace

int DefaultDrive() { return WorkingDirectory()[0] - 'A'; }

std::string DriveCurrentDir(int drive) {
  std::string cwd = WorkingDirectory();
  if (cwd[0] - 'A' == drive) return cwd.substr(3);
  DriveState& state = State();
  std::lock_guard guard(state.lock);
  return state.currentDirs[drive];
}

}  // namespace os2

using namespace os2;

extern "C" APIRET APIENTRY DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
  if (!pdisknum || !plogical) return ERROR_INVALID_PARAMETER;
  *pdisknum = static_cast<ULONG>(DefaultDrive()) + 1;
  *plogical = 0;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (DriveRoot(drive)) *plogical |= 1UL << drive;
  }
  return NO_ERROR;
}

extern "C" APIRET APIENTRY DosSetDefaultDisk(ULONG disknum) {
  if (disknum == 0 || disknum > kDriveCount) return ERROR_INVALID_DRIVE;
  int drive = static_cast<int>(disknum) - 1;
  std::optional<std::string> root = DriveRoot(drive);
  if (!root) return ERROR_INVALID_DRIVE;
  std::string leaving = WorkingDirectory();
  int previous = leaving[0] - 'A';
  if (previous == drive) return NO_ERROR;
  DriveState& state = State();
  std::string remembered;
  {
    std::lock_guard guard(state.lock);
    remembered = state.currentDirs[drive];
  }
  std::string letter(1, static_cast<char>('A' + drive));
  std::optional<std::string> target = HostPathFromOs2(letter + ":\\" + remembered);
  // A remembered directory that has gone since leaves the drive at its root.
  if (!target || (chdir(target->c_str()) != 0 && chdir(root->c_str()) != 0)) {
    return ERROR_INVALID_DRIVE;
  }
  std::lock_guard guard(state.lock);
  state.currentDirs[previous] = leaving.substr(3);
  return NO_ERROR;
}

extern "C" APIRET APIENTRY DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf) {
  if (!pcbBuf) return ERROR_INVALID_PARAMETER;
  std::optional<int> drive = DriveOfNumber(disknum);
  if (!drive) return ERROR_INVALID_DRIVE;
  std::string dir = DriveCurrentDir(*drive);
  ULONG needed = static_cast<ULONG>(dir.size()) + 1;
  if (!pBuf || *pcbBuf < needed) {
    *pcbBuf = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  dir.copy(reinterpret_cast<char*>(pBuf), dir.size());
  pBuf[dir.size()] = '\0';
  return NO_ERROR;
}

extern "C" APIRET APIENTRY DosSetCurrentDir(PCSZ pszDir) {
  if (!pszDir) return ERROR_INVALID_PARAMETER;
  int drive = SplitDrive(pszDir).drive;
  std::optional<std::string> root = DriveRoot(drive);
  if (!root) return ERROR_INVALID_DRIVE;
  std::optional<std::string> hostPath = HostPathFromOs2(pszDir);
  if (!hostPath || !IsDirectory(*hostPath)) return ERROR_PATH_NOT_FOUND;
  if (drive == DefaultDrive()) return chdir(hostPath->c_str()) == 0 ? NO_ERROR : ERROR_PATH_NOT_FOUND;
  // The resolved path lies below the drive's root; keep the part below it.
  std::string below = hostPath->substr(*root == "/" ? 0 : root->size());
  std::string dir;
  for (char c : below) dir += c == '/' ? '\\' : c;
  if (!dir.empty() && dir[0] == '\\') dir.erase(0, 1);
  DriveState& state = State();
  std::lock_guard guard(state.lock);
  state.currentDirs[drive] = dir;
  return NO_ERROR;
}

extern "C" BOOL APIENTRY Os2IsSharedInstallation(PCSZ pszDir) {
  if (!pszDir) return FALSE;
  const std::optional<std::string> host = os2::HostPathFromOs2(pszDir);
  struct stat st;
  if (!host || stat(host->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return FALSE;
  return st.st_uid != geteuid() && access(host->c_str(), W_OK) != 0;
}
