#include "paths.h"

#include <dirent.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bitset>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "drives.h"

namespace os2 {

namespace {

using Components = std::vector<std::string>;

class DirectoryStream {
 public:
  explicit DirectoryStream(const std::string& path) : dir_(opendir(path.c_str())) {}
  ~DirectoryStream() {
    if (dir_) closedir(dir_);
  }
  DirectoryStream(const DirectoryStream&) = delete;
  DirectoryStream& operator=(const DirectoryStream&) = delete;
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

bool IsSeparator(char c, bool acceptBackslash) { return c == '/' || (acceptBackslash && c == '\\'); }

// Appends the components of path to parts, resolving "." and ".." lexically;
// ".." never climbs above the first of them (the root).
void AppendComponents(Components& parts, std::string_view path, bool acceptBackslash) {
  size_t i = 0;
  while (i < path.size()) {
    size_t end = i;
    while (end < path.size() && !IsSeparator(path[end], acceptBackslash)) ++end;
    std::string_view part = path.substr(i, end - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    i = end + 1;
  }
}

std::string JoinHost(const std::string& root, const Components& parts) {
  std::string path = root;
  for (const std::string& part : parts) {
    if (path.back() != '/') path += '/';
    path += part;
  }
  return path;
}

std::string NormalizeHost(std::string_view path) {
  Components parts;
  AppendComponents(parts, path, false);
  return JoinHost("/", parts);
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of directory whose name equals name without regard to case.
std::optional<std::string> FindIgnoringCase(const std::string& directory, const std::string& name) {
  DirectoryStream dir(directory);
  if (!dir.get()) return std::nullopt;
  while (dirent* entry = readdir(dir.get())) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) return std::string(entry->d_name);
  }
  return std::nullopt;
}

// Descends from root through parts, taking each component as it exists on
// disk; from the first one that does not exist in any case, the rest is kept
// as given, so that a new file can be named.
std::string ResolveOnDisk(const std::string& root, const Components& parts) {
  // A path that exists as given exists so in every component: one look
  // settles it.
  if (std::string exact = JoinHost(root, parts); Exists(exact)) return exact;
  std::string path = root;
  bool matching = true;
  for (const std::string& part : parts) {
    std::string next = JoinHost(path, {part});
    if (matching && !Exists(next)) {
      std::optional<std::string> found = FindIgnoringCase(path, part);
      if (found) {
        next = JoinHost(path, {*found});
      } else {
        matching = false;
      }
    }
    path = next;
  }
  return path;
}

// The length of a root as a prefix of the paths below it ("/" adds nothing).
size_t PrefixLength(const std::string& root) { return root == "/" ? 0 : root.size(); }

bool IsUnder(std::string_view path, const std::string& root) {
  size_t length = PrefixLength(root);
  return path.substr(0, length) == std::string_view(root).substr(0, length) &&
         (path.size() == length || path[length] == '/');
}

// The drives below Z: that an environment variable names, from one pass over
// the environment: most are not mapped, and a look-up of each would read the
// whole environment once per letter.
std::bitset<kDriveCount> NamedDrives() {
  static constexpr std::string_view kPrefix = "OS2_DRIVE_";
  std::bitset<kDriveCount> drives;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view variable(*entry);
    if (variable.size() <= kPrefix.size() + 1 || !variable.starts_with(kPrefix) || variable[kPrefix.size() + 1] != '=')
      continue;
    const char letter = variable[kPrefix.size()];
    if (letter >= 'A' && letter < 'A' + kRootDrive) drives.set(static_cast<size_t>(letter - 'A'));
  }
  return drives;
}

}  // namespace

std::optional<std::string> DriveRoot(int drive) {
  if (drive == kRootDrive) return std::string("/");
  if (drive < 0 || drive >= kDriveCount) return std::nullopt;
  std::string variable = std::string("OS2_DRIVE_") + static_cast<char>('A' + drive);
  const char* value = std::getenv(variable.c_str());
  if (!value || value[0] != '/') return std::nullopt;
  // The working directory is reported with symbolic links resolved, so the
  // root is too, for the prefix to match.
  char resolved[PATH_MAX];
  if (realpath(value, resolved)) return std::string(resolved);
  return NormalizeHost(value);
}

DrivePath SplitDrive(std::string_view os2Path) {
  if (os2Path.size() >= 2 && os2Path[1] == ':' && std::isalpha(static_cast<unsigned char>(os2Path[0]))) {
    return {std::toupper(static_cast<unsigned char>(os2Path[0])) - 'A', os2Path.substr(2)};
  }
  return {DefaultDrive(), os2Path};
}

std::optional<std::string> HostPathFromOs2(std::string_view os2Path) {
  DrivePath split = SplitDrive(os2Path);
  std::optional<std::string> root = DriveRoot(split.drive);
  if (!root) return std::nullopt;
  Components parts;
  if (split.rest.empty() || !IsSeparator(split.rest[0], true)) {
    AppendComponents(parts, DriveCurrentDir(split.drive), true);
  }
  AppendComponents(parts, split.rest, true);
  return ResolveOnDisk(*root, parts);
}

std::string Os2PathFromHost(std::string_view hostPath) {
  std::string path;
  if (hostPath.empty() || hostPath[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) path = cwd;
    path += '/';
  }
  path = NormalizeHost(path.append(hostPath));
  int best = kRootDrive;
  std::string bestRoot = "/";
  const std::bitset<kDriveCount> named = NamedDrives();
  for (int drive = 0; drive < kRootDrive; ++drive) {
    if (!named.test(static_cast<size_t>(drive))) continue;
    std::optional<std::string> root = DriveRoot(drive);
    if (root && IsUnder(path, *root) && PrefixLength(*root) > PrefixLength(bestRoot)) {
      best = drive;
      bestRoot = *root;
    }
  }
  std::string os2Path = std::string(1, static_cast<char>('A' + best)) + ":\\";
  std::string_view rest = std::string_view(path).substr(PrefixLength(bestRoot));
  if (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
  for (char c : rest) os2Path += c == '/' ? '\\' : c;
  return os2Path;
}

}  // namespace os2
