// Reading and atomically replacing profile files.
#include "profilefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>

#include "profileformat.h"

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

// A file descriptor closed on every way out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A temporary file removed unless it was renamed into place.
class TempFile {
 public:
  // A name no other writer uses at the same time: this process's id and a
  // count. Created with the mode an ordinary new file gets (the umask applies).
  explicit TempFile(const std::string& target)
      : path_(target + ".~" + std::to_string(getpid()) + "." + std::to_string(++counter_)) {
    fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  }
  ~TempFile() {
    if (fd_ >= 0) close(fd_);
    if (!renamed_) unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool Write(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = write(fd_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += n;
    }
    return true;
  }
  // Flushes to disk, then puts the file in place of target.
  bool CommitAs(const std::string& target) {
    int fd = fd_;
    fd_ = -1;
    if (fsync(fd) != 0 || close(fd) != 0) return false;
    renamed_ = rename(path_.c_str(), target.c_str()) == 0;
    return renamed_;
  }
  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  static inline std::atomic<unsigned> counter_{0};
  std::string path_;
  int fd_ = -1;
  bool renamed_ = false;
};

// A replaced file keeps its mode.
bool KeepModeOf(const std::string& target, int fd) {
  struct stat st;
  return stat(target.c_str(), &st) != 0 || fchmod(fd, st.st_mode & 07777) == 0;
}

void SyncDirectory(const std::string& directory) {
  Fd dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) fsync(dir.get());
}

// The whole file; nothing when it cannot be read (errno tells why).
std::optional<std::string> ReadWhole(const std::string& path) {
  Fd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(buffer, n);
  }
}

}  // namespace

std::variant<ProfileContents, USHORT> ReadProfileFile(const std::string& hostPath) {
  if (!IsDirectory(DirectoryOf(hostPath))) return USHORT{PMERR_OPENING_INI_FILE};
  auto text = ReadWhole(hostPath);
  if (!text) {
    if (errno == ENOENT) return ProfileContents{};
    return USHORT{PMERR_OPENING_INI_FILE};
  }
  auto contents = ParseProfile(*text);
  if (!contents) return USHORT{PMERR_INI_FILE_CORRUPT};
  return *std::move(contents);
}

bool ReplaceProfileFile(const std::string& hostPath, const ProfileContents& contents) {
  TempFile temp(hostPath);
  if (!temp.ok() || !KeepModeOf(hostPath, temp.fd())) return false;
  if (!temp.Write(FormatProfile(contents)) || !temp.CommitAs(hostPath)) return false;
  SyncDirectory(DirectoryOf(hostPath));
  return true;
}

}  // namespace prf
