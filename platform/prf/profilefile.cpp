// Reading and atomically replacing profile files.
#include "profilefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "environment.h"
#include "profileformat.h"
#include "tempfile.h"
#include "../base/uniquefd.h"

namespace prf {
namespace {

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The user's profile directory when it is still to be made: missing, in a
// configuration directory that exists, or in the default one (~/.config) that
// a new account may lack, in a home directory that exists. A configuration
// directory the user named himself is never made.
bool IsUserProfileDirectoryToMake(const std::string& directory) {
  namespace fs = std::filesystem;
  if (IsDirectory(directory)) return false;  // the usual answer, and the cheapest
  const os2::UserConfigHome config = os2::UserConfigHomeDirectory();
  const fs::path own = (fs::path(config.path) / "os2").lexically_normal();
  if (fs::path(directory).lexically_normal() != own) return false;
  return IsDirectory(config.path) || (config.isDefault && IsDirectory(own.parent_path().parent_path()));
}

// Makes the user's profile directory, and the configuration directory above
// it when that is missing, both private to the user as XDG asks.
bool MakeUserProfileDirectory(const std::string& directory) {
  const std::string config = DirectoryOf(directory);
  if (!IsDirectory(config) && mkdir(config.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

void SyncDirectory(const std::string& directory) {
  os2::UniqueFd dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) fsync(dir.get());
}

// The whole regular file, read without waiting on a pipe or device that has
// taken its name since it was looked at.
std::variant<std::string, USHORT> ReadWhole(const std::string& path) {
  os2::UniqueFd file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  if (file.get() < 0 || fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return USHORT{PMERR_OPENING_INI_FILE};
  if (st.st_size > kMaxProfileSize) return USHORT{PMERR_INI_FILE_CORRUPT};
  std::string text;
  text.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return USHORT{PMERR_OPENING_INI_FILE};
    if (n == 0) return text;
    if (text.size() + static_cast<size_t>(n) > static_cast<size_t>(kMaxProfileSize))  // it grew meanwhile
      return USHORT{PMERR_INI_FILE_CORRUPT};
    text.append(buffer, static_cast<size_t>(n));
  }
}

// A file is read-only when its mode gives no one write access, or not the
// caller. Root could write the first kind, but the mode is the owner's
// protection of the file, so it is kept for root as well.
bool IsReadOnly(const std::string& path, const struct stat& st) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// The file a write replaces: the path itself, or the file a symbolic link
// there names (the link stays); its status when it exists.
struct Target {
  std::string path;
  std::optional<struct stat> existing;
};

// The target of a write to hostPath, or the PMERR_* code why there is none:
// only a regular file that may be written is replaced. A link that names no
// file is refused rather than followed to create one wherever it points.
std::variant<Target, USHORT> TargetOf(const std::string& hostPath) {
  struct stat st;
  if (lstat(hostPath.c_str(), &st) != 0) {
    if (errno != ENOENT) return USHORT{PMERR_INI_WRITE_FAIL};
    return Target{hostPath, std::nullopt};
  }
  std::string path = hostPath;
  if (S_ISLNK(st.st_mode)) {
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(hostPath.c_str(), nullptr), std::free);
    if (!resolved || stat(resolved.get(), &st) != 0) return USHORT{PMERR_INI_WRITE_FAIL};
    path = resolved.get();
  }
  if (!S_ISREG(st.st_mode)) return USHORT{PMERR_INI_WRITE_FAIL};
  if (IsReadOnly(path, st)) return USHORT{PMERR_INI_READ_ONLY};
  return Target{path, st};
}

// Why no file could be made in a directory.
USHORT CreateError(int error) {
  return error == EACCES || error == EPERM || error == EROFS ? PMERR_INI_READ_ONLY : PMERR_INI_WRITE_FAIL;
}

}  // namespace

std::variant<ProfileContents, USHORT> ReadProfileFile(const std::string& hostPath) {
  const std::string directory = DirectoryOf(hostPath);
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) {
    if (errno == ENOENT && (IsDirectory(directory) || IsUserProfileDirectoryToMake(directory)))
      return ProfileContents{};
    return USHORT{PMERR_OPENING_INI_FILE};
  }
  if (!S_ISREG(st.st_mode)) return USHORT{PMERR_OPENING_INI_FILE};
  auto text = ReadWhole(hostPath);
  if (auto* error = std::get_if<USHORT>(&text)) return *error;
  auto contents = ParseProfile(std::get<std::string>(text));
  if (!contents) return USHORT{PMERR_INI_FILE_CORRUPT};
  return *std::move(contents);
}

std::variant<std::unique_ptr<ProfileReplacement>, USHORT> ProfileReplacement::Prepare(const std::string& hostPath) {
  auto target = TargetOf(hostPath);
  if (auto* error = std::get_if<USHORT>(&target)) return *error;
  const auto& [path, existing] = std::get<Target>(target);
  const std::string directory = DirectoryOf(path);
  if (IsUserProfileDirectoryToMake(directory) && !MakeUserProfileDirectory(directory)) return CreateError(errno);
  // The kernel's answer whether this user may make a file there, with the
  // errors the making would have: asked, not tried, since most changes of a
  // run are undone or written again as they were.
  if (faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return CreateError(errno);
  RemoveStaleTempFiles(path);
  return std::unique_ptr<ProfileReplacement>(
      new ProfileReplacement(path, existing ? std::optional<mode_t>(existing->st_mode & 07777) : std::nullopt));
}

USHORT ProfileReplacement::Commit(const ProfileContents& contents) {
  // A new file gets the mode of any new file; an existing one keeps its own,
  // which the new file gets only once it is written.
  TempFile temp(path_, mode_ ? 0600 : 0666);
  if (!temp.ok()) return CreateError(errno);
  if (mode_ && fchmod(temp.fd(), *mode_) != 0) return PMERR_INI_WRITE_FAIL;
  if (!temp.Write(FormatProfile(contents)) || !temp.CommitAs(path_)) return PMERR_INI_WRITE_FAIL;
  SyncDirectory(DirectoryOf(path_));
  return 0;
}

}  // namespace prf
