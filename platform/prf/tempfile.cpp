// Locked temporary files of profile writers, and the removal of dead ones'.
#include "tempfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string_view>

namespace prf {
namespace {

constexpr char kMark[] = ".~";  // between the target's name and the writer's pid and count

// A writer's own names: its process id and a count, so that no two writers
// use one name at the same time.
std::string NextName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  return target + kMark + std::to_string(getpid()) + "." + std::to_string(++counter);
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Whether entry is named as a temporary file of the file named base:
// base, the mark, digits, a dot and digits.
bool IsTempNameOf(std::string_view entry, std::string_view base) {
  if (!entry.starts_with(base) || !entry.substr(base.size()).starts_with(kMark)) return false;
  std::string_view rest = entry.substr(base.size() + sizeof kMark - 1);
  size_t dot = rest.find('.');
  return dot != std::string_view::npos && AllDigits(rest.substr(0, dot)) && AllDigits(rest.substr(dot + 1));
}

// Whether fd is still the file at name in the directory dirFd.
bool IsAt(int fd, int dirFd, const char* name) {
  struct stat opened, named;
  return fstat(fd, &opened) == 0 && fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Removes the temporary file name when no writer holds its lock.
void RemoveIfStale(int dirFd, const char* name) {
  int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 && IsAt(fd, dirFd, name))
    unlinkat(dirFd, name, 0);
  close(fd);
}

}  // namespace

TempFile::TempFile(const std::string& target, mode_t mode) {
  // A name is only the writer's once it holds the lock on the file that is
  // still there: a writer removing stale files may have taken it between the
  // creation and the lock. Then the next name is tried.
  for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
    std::string path = NextName(target);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return;
    }
    // A file system without locks keeps its files unlocked: no writer then
    // takes them for stale ones.
    const bool taken = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    struct stat st;
    if (taken || fstat(fd, &st) != 0 || st.st_nlink == 0) {
      close(fd);
      continue;
    }
    fd_ = fd;
    path_ = std::move(path);
  }
  if (fd_ < 0) errno = EEXIST;
}

TempFile::~TempFile() {
  if (fd_ < 0) return;
  if (!committed_) unlink(path_.c_str());
  close(fd_);
}

bool TempFile::Write(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool TempFile::CommitAs(const std::string& target) {
  committed_ = fsync(fd_) == 0 && rename(path_.c_str(), target.c_str()) == 0;
  return committed_;
}

void RemoveStaleTempFiles(const std::string& target) {
  const std::filesystem::path path(target);
  const std::string base = path.filename();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(path.parent_path().c_str()), closedir);
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get())) {
    if (IsTempNameOf(entry->d_name, base)) RemoveIfStale(dirfd(dir.get()), entry->d_name);
  }
}

}  // namespace prf
