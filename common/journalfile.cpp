#include "journalfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr char kJournalName[] = "journal";
constexpr char kOlderJournalName[] = "journal.1";
constexpr char kNewJournalName[] = "journal.new";
constexpr mode_t kDirMode = 0700, kFileMode = 0600;
// A writer holds the lock for one write; one that holds it longer is stuck,
// and the others go on without it rather than hang behind it.
constexpr auto kLockPatience = std::chrono::seconds(2);
constexpr auto kLockRetry = std::chrono::milliseconds(2);

// A file descriptor, closed on every way out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The lock of the journal's directory, given back on every way out.
class DirectoryLock {
 public:
  explicit DirectoryLock(int dirFd) : dirFd_(dirFd) {
    const auto giveUp = std::chrono::steady_clock::now() + kLockPatience;
    while (!(locked_ = flock(dirFd_, LOCK_EX | LOCK_NB) == 0) && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(kLockRetry);
  }
  ~DirectoryLock() {
    if (locked_) flock(dirFd_, LOCK_UN);
  }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  int dirFd_;
  bool locked_;
};

// Makes the directory and the missing ones above it.
int MakeDirectories(const std::string& path) {
  for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), kDirMode) != 0 && errno != EEXIST) return errno;
    if (at == std::string::npos) return 0;
  }
}

// The journal's directory, made when missing; -1 with errno when it cannot be.
int OpenDirectory() {
  const std::string dir = JournalDirectory();
  if (dir.empty()) {
    errno = ENOENT;
    return -1;
  }
  if (int rc = MakeJournalDirectory()) {
    errno = rc;
    return -1;
  }
  return open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
}

int OpenJournal(int dirFd, int flags) {
  return openat(dirFd, kJournalName, flags | O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kFileMode);
}

// One write of all of text at the end of the file; a short one is taken
// back, so that no part of a line stays.
int WriteWhole(int fd, std::string_view text) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return errno;
  const ssize_t cb = write(fd, text.data(), text.size());
  if (cb == static_cast<ssize_t>(text.size())) return 0;
  const int rc = cb < 0 ? errno : ENOSPC;
  if (cb > 0 && ftruncate(fd, st.st_size) != 0) return errno;
  return rc;
}

int AppendLocked(int dirFd, std::string_view lines) {
  Fd fd(OpenJournal(dirFd, O_APPEND));
  if (!fd.ok()) return errno;
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) return errno;
  if (st.st_size > 0 && st.st_size + static_cast<off_t>(lines.size()) > kJournalMaxSize) {
    if (renameat(dirFd, kJournalName, dirFd, kOlderJournalName) != 0) return errno;
    return AppendLocked(dirFd, lines);
  }
  return WriteWhole(fd.get(), st.st_size == 0 ? std::string(kJournalHeader) + std::string(lines) : std::string(lines));
}

std::string ReadFile(const std::string& path, struct stat* pst = nullptr) {
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  std::string text;
  if (!fd.ok()) return text;
  if (pst && fstat(fd.get(), pst) != 0) return text;
  char buffer[65536];
  for (ssize_t cb; (cb = read(fd.get(), buffer, sizeof buffer)) > 0;) text.append(buffer, cb);
  return text;
}

// The entries of the whole lines of text (a last line without its line feed
// is still being written), appended oldest first; the bytes they took.
size_t ParseLines(std::string_view text, std::vector<JournalEntry>& entries) {
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string_view::npos; at = end + 1)
    if (auto entry = ParseJournalLine(text.substr(at, end - at))) entries.push_back(std::move(*entry));
  return at;
}

}  // namespace

std::string JournalDirectory() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') return std::string(state) + "/moltrax";
  if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.local/state/moltrax";
  return {};
}

std::string JournalPath() { return JournalDirectory() + "/" + kJournalName; }
std::string OlderJournalPath() { return JournalDirectory() + "/" + kOlderJournalName; }

int MakeJournalDirectory() {
  const std::string dir = JournalDirectory();
  return dir.empty() ? ENOENT : MakeDirectories(dir);
}

int AppendJournal(std::string_view lines) {
  Fd dir(OpenDirectory());
  if (!dir.ok()) return errno;
  DirectoryLock lock(dir.get());
  return AppendLocked(dir.get(), lines);
}

int ClearJournal() {
  Fd dir(OpenDirectory());
  if (!dir.ok()) return errno;
  DirectoryLock lock(dir.get());
  if (unlinkat(dir.get(), kOlderJournalName, 0) != 0 && errno != ENOENT) return errno;
  // A new file in the old one's place, not the old one emptied: a reader
  // that follows the file sees another file, never old offsets in new lines.
  {
    Fd fd(openat(dir.get(), kNewJournalName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kFileMode));
    if (!fd.ok()) return errno;
    if (int rc = WriteWhole(fd.get(), kJournalHeader)) {
      unlinkat(dir.get(), kNewJournalName, 0);
      return rc;
    }
  }
  return renameat(dir.get(), kNewJournalName, dir.get(), kJournalName) == 0 ? 0 : errno;
}

std::vector<JournalEntry> JournalFollower::ReadNewest(size_t cMax) {
  struct stat st {};
  const std::string text = ReadFile(JournalPath(), &st);
  std::vector<JournalEntry> entries;
  const size_t cbParsed = ParseLines(text, entries);
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  offset_ = static_cast<off_t>(cbParsed);
  if (entries.size() < cMax) {
    std::vector<JournalEntry> older;
    ParseLines(ReadFile(OlderJournalPath()), older);
    entries.insert(entries.begin(), older.begin(), older.end());
  }
  std::reverse(entries.begin(), entries.end());
  if (entries.size() > cMax) entries.resize(cMax);
  return entries;
}

bool JournalFollower::ReadAdded(std::vector<JournalEntry>& added) {
  Fd fd(open(JournalPath().c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  const bool same = fd.ok() && fstat(fd.get(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_;
  if (!same || st.st_size < offset_) return false;
  std::string text(static_cast<size_t>(st.st_size - offset_), '\0');
  const ssize_t cb = pread(fd.get(), text.data(), text.size(), offset_);
  if (cb <= 0) return true;
  text.resize(static_cast<size_t>(cb));
  offset_ += static_cast<off_t>(ParseLines(text, added));
  return true;
}
