#include "namespace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "os2/dos.h"
#include "os2/errors.h"

namespace os2 {
namespace {

constexpr std::uint32_t kObjectMagic = 0x324F424A;  // "JBO2"

APIRET ErrorFromErrno(int err) {
  switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOMEM:
    case ENOSPC: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    default: return ERROR_ACCESS_DENIED;
  }
}

std::string NamespacePath() {
  if (const char* path = std::getenv("OS2_NAMESPACE"); path && *path) return path;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return std::string(runtime) + "/os2";
  return "/tmp/os2-" + std::to_string(geteuid());
}

// Opens the namespace directory, making it when it is missing. Only a
// private directory of this user will do: anybody else who could write into
// it could plant or remove the objects of this user. Results: 0,
// ERROR_PATH_NOT_FOUND when it cannot be made or opened, ERROR_ACCESS_DENIED
// when it is a symbolic link, another user's, open to others or closed to
// the user's own writes, ERROR_TOO_MANY_OPEN_FILES when the process may open
// no more files.
APIRET OpenPrivateDirectory(const std::string& path, int& fdOut) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return ERROR_PATH_NOT_FOUND;
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EMFILE || errno == ENFILE) return ERROR_TOO_MANY_OPEN_FILES;
    return errno == ELOOP || errno == ENOTDIR || errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0 ||
      faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    close(fd);
    return ERROR_ACCESS_DENIED;
  }
  fdOut = fd;
  return NO_ERROR;
}

// Opens the namespace's lock file, making it when it is missing: a regular
// file, never what a link names.
APIRET OpenLockFile(int dirFd, int& fdOut) {
  const int fd = openat(dirFd, ".lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return ErrorFromErrno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ERROR_ACCESS_DENIED;
  }
  fdOut = fd;
  return NO_ERROR;
}

// An object this process gave back, kept mapped and open but without a hold,
// so that getting the same object again costs no new mapping: the
// recognition hook gets and gives back the same block and mutex for every
// message box. A parked object is reused only while its name still leads to
// the same file and another process holds it; otherwise it is gone, as an
// object without holders is.
struct ParkedObject {
  std::string file;
  int fd;
  void* base;
  std::size_t mapSize;
  dev_t dev;
  ino_t ino;
};

void Release(const ParkedObject& parked) {
  munmap(parked.base, parked.mapSize);
  close(parked.fd);
}

// The namespace directory of this process and its lock file. Creating,
// opening and closing named objects is serialised across processes by an
// exclusive lock on the lock file (and across threads by a mutex, since a
// lock on one open file does not exclude the threads sharing it).
class Namespace {
 public:
  // Locks the namespace: 0, or the error why its directory cannot be used.
  APIRET Lock() {
    mutex_.lock();
    if (const APIRET rc = Ready(); rc != NO_ERROR) {
      mutex_.unlock();
      return rc;
    }
    while (flock(lockFd_, LOCK_EX) != 0 && errno == EINTR) {
    }
    return NO_ERROR;
  }
  void Unlock() {
    flock(lockFd_, LOCK_UN);
    mutex_.unlock();
  }
  int dirFd() const { return dirFd_; }

  void Park(ParkedObject parked) {
    std::lock_guard guard(mutex_);
    std::erase_if(parked_, [&](const ParkedObject& p) { return p.file == parked.file && (Release(p), true); });
    parked_.push_back(std::move(parked));
    if (parked_.size() > kMaxParked) {
      Release(parked_.front());
      parked_.erase(parked_.begin());
    }
  }
  // With the namespace locked: the parked object of that file, taken out.
  std::optional<ParkedObject> TakeParked(const std::string& file) {
    for (auto it = parked_.begin(); it != parked_.end(); ++it) {
      if (it->file != file) continue;
      ParkedObject parked = std::move(*it);
      parked_.erase(it);
      return parked;
    }
    return std::nullopt;
  }

 private:
  static constexpr std::size_t kMaxParked = 8;

  APIRET Ready() {
    std::string path = NamespacePath();
    if (dirFd_ >= 0 && path == path_) return NO_ERROR;
    Close();
    int fd = -1;
    if (const APIRET rc = OpenPrivateDirectory(path, fd); rc != NO_ERROR) return rc;
    int lockFd = -1;
    if (const APIRET rc = OpenLockFile(fd, lockFd); rc != NO_ERROR) {
      close(fd);
      return rc;
    }
    dirFd_ = fd;
    lockFd_ = lockFd;
    path_ = std::move(path);
    return NO_ERROR;
  }
  void Close() {
    for (const ParkedObject& parked : parked_) Release(parked);
    parked_.clear();
    if (lockFd_ >= 0) close(lockFd_);
    if (dirFd_ >= 0) close(dirFd_);
    lockFd_ = dirFd_ = -1;
  }

  std::mutex mutex_;
  std::vector<ParkedObject> parked_;  // oldest first
  std::string path_;
  int dirFd_ = -1;
  int lockFd_ = -1;
};

Namespace& TheNamespace() {
  static Namespace* ns = new Namespace;  // lives until the process ends
  return *ns;
}

class NamespaceLock {
 public:
  NamespaceLock() : error_(TheNamespace().Lock()) {}
  ~NamespaceLock() {
    if (error_ == NO_ERROR) TheNamespace().Unlock();
  }
  NamespaceLock(const NamespaceLock&) = delete;
  NamespaceLock& operator=(const NamespaceLock&) = delete;
  // 0 when locked, else why the namespace cannot be used.
  APIRET error() const { return error_; }
  int dirFd() const { return TheNamespace().dirFd(); }

 private:
  APIRET error_;
};

// File names keep letters, digits and a few safe characters; everything else,
// the backslashes included, is written as %XX.
std::string FileNameOf(const std::string& canonicalName) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string file;
  for (unsigned char c : canonicalName) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '$') {
      file += static_cast<char>(c);
    } else {
      file += '%';
      file += kHex[c >> 4];
      file += kHex[c & 15];
    }
  }
  return file;
}

// Whether the name's file can be an object's: a regular file, not a link,
// a directory or a pipe that took its place.
bool IsObjectFile(int dirFd, const std::string& file) {
  struct stat st;
  return fstatat(dirFd, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(st.st_mode);
}

// Removes the object file when nobody holds it; true when it is gone.
bool RemoveIfStale(int dirFd, const std::string& file) {
  int fd = openat(dirFd, file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  bool stale = flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (stale) unlinkat(dirFd, file.c_str(), 0);
  close(fd);
  return stale;
}

enum class Reuse { kHeld, kGone, kReplaced };

// Whether a parked object is still the object of its name: held again when
// the name leads to its file and another process holds it; gone (and its
// stale file removed) when nobody does; replaced when the name now leads to
// another file. Called with the namespace locked.
Reuse ReuseParked(int dirFd, const ParkedObject& parked) {
  struct stat st;
  if (fstatat(dirFd, parked.file.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Reuse::kGone;
  if (st.st_dev != parked.dev || st.st_ino != parked.ino) return Reuse::kReplaced;
  if (flock(parked.fd, LOCK_EX | LOCK_NB) == 0) {
    unlinkat(dirFd, parked.file.c_str(), 0);
    return Reuse::kGone;
  }
  flock(parked.fd, LOCK_SH);
  return Reuse::kHeld;
}

std::size_t RoundToPages(std::size_t cb) { return (cb + kPageSize - 1) / kPageSize * kPageSize; }

// Mappings are populated at once: a hook maps the profile list for one look-up
// and reads it whole, and one populate costs less than a fault per page.
void* MapShared(int fd, std::size_t size) {
  int flags = fd < 0 ? MAP_SHARED | MAP_ANONYMOUS : MAP_SHARED | MAP_POPULATE;
  void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, flags, fd, 0);
  return base == MAP_FAILED ? nullptr : base;
}

void FillHeader(void* base, ObjectKind kind, std::size_t cbData) {
  auto* header = static_cast<ObjectHeader*>(base);
  header->kind = kind;
  header->cbData = static_cast<std::uint32_t>(cbData);
  header->magic = kObjectMagic;
}

}  // namespace

std::string CanonicalObjectName(std::string_view os2Name, std::string_view prefix) {
  if (os2Name.size() <= prefix.size() || os2Name.size() > CCHMAXPATH - 1) return {};
  std::string name;
  for (char c : os2Name) {
    if (c == '\0') return {};
    name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return name.compare(0, prefix.size(), prefix) == 0 ? name : std::string{};
}

APIRET ObjectHold::Create(std::string_view os2Name, ObjectKind kind, std::size_t cbData, InitFn init,
                          std::shared_ptr<ObjectHold>& out) {
  std::string name(os2Name);
  std::shared_ptr<ObjectHold> created;
  {
    std::string file = FileNameOf(name);
    NamespaceLock lock;
    if (lock.error() != NO_ERROR) return lock.error();
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(lock.dirFd(), file.c_str(), flags, 0600);
    if (fd < 0 && errno == EEXIST) {
      if (!IsObjectFile(lock.dirFd(), file)) return ERROR_ACCESS_DENIED;  // not ours: never taken for a holder's
      if (!RemoveIfStale(lock.dirFd(), file)) return ERROR_ALREADY_EXISTS;
      fd = openat(lock.dirFd(), file.c_str(), flags, 0600);
    }
    if (fd < 0) return ErrorFromErrno(errno);

    std::size_t size = kPageSize + RoundToPages(cbData);
    void* base = nullptr;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0) base = MapShared(fd, size);
    if (!base) {
      APIRET rc = ErrorFromErrno(errno);
      unlinkat(lock.dirFd(), file.c_str(), 0);
      close(fd);
      return rc;
    }
    FillHeader(base, kind, cbData);
    if (init) init(static_cast<char*>(base) + kKindAreaOffset);
    flock(fd, LOCK_SH);
    struct stat st {};
    fstat(fd, &st);
    created.reset(new ObjectHold(std::move(name), fd, base, size, st.st_dev, st.st_ino));
  }
  out = std::move(created);  // outside the lock: a hold given back here takes it
  return NO_ERROR;
}

APIRET ObjectHold::Open(std::string_view os2Name, ObjectKind kind, std::shared_ptr<ObjectHold>& out) {
  std::string name(os2Name);
  std::unique_ptr<ObjectHold> hold;
  {
    std::string file = FileNameOf(name);
    NamespaceLock lock;
    if (lock.error() != NO_ERROR) return lock.error();
    APIRET rc = OpenParked(lock.dirFd(), file, name, hold);
    if (rc == NO_ERROR && !hold) rc = OpenFile(lock.dirFd(), file, name, hold);
    if (rc != NO_ERROR) return rc;
  }
  // Checked outside the namespace lock: giving the hold back takes the lock.
  return CheckOpened(std::move(hold), kind, out);
}

APIRET ObjectHold::OpenParked(int dirFd, const std::string& file, std::string& name, std::unique_ptr<ObjectHold>& hold) {
  std::optional<ParkedObject> parked = TheNamespace().TakeParked(file);
  if (!parked) return NO_ERROR;
  const Reuse reuse = ReuseParked(dirFd, *parked);
  if (reuse == Reuse::kHeld) {
    hold.reset(new ObjectHold(std::move(name), parked->fd, parked->base, parked->mapSize, parked->dev, parked->ino));
    return NO_ERROR;
  }
  Release(*parked);
  return reuse == Reuse::kGone ? ERROR_FILE_NOT_FOUND : NO_ERROR;
}

APIRET ObjectHold::OpenFile(int dirFd, const std::string& file, std::string& name, std::unique_ptr<ObjectHold>& hold) {
  int fd = openat(dirFd, file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno);
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {  // nobody holds it: a leftover of dead holders
    unlinkat(dirFd, file.c_str(), 0);
    close(fd);
    return ERROR_FILE_NOT_FOUND;
  }
  flock(fd, LOCK_SH);
  struct stat st;
  void* base = nullptr;
  if (fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) >= kPageSize)
    base = MapShared(fd, static_cast<std::size_t>(st.st_size));
  if (!base) {
    close(fd);
    return ERROR_ACCESS_DENIED;
  }
  hold.reset(new ObjectHold(std::move(name), fd, base, static_cast<std::size_t>(st.st_size), st.st_dev, st.st_ino));
  return NO_ERROR;
}

APIRET ObjectHold::CheckOpened(std::unique_ptr<ObjectHold> hold, ObjectKind kind, std::shared_ptr<ObjectHold>& out) {
  const ObjectHeader* header = hold->header();
  if (header->magic != kObjectMagic || kPageSize + RoundToPages(header->cbData) > hold->mapSize_) {
    close(hold->fd_);
    hold->fd_ = -1;  // not an object of ours: never remove it on the way out
    return ERROR_ACCESS_DENIED;
  }
  if (header->kind != kind) return ERROR_INVALID_HANDLE;
  out = std::move(hold);
  return NO_ERROR;
}

APIRET ObjectHold::CreateUnnamed(ObjectKind kind, std::size_t cbData, InitFn init,
                                 std::shared_ptr<ObjectHold>& out) {
  std::size_t size = kPageSize + RoundToPages(cbData);
  void* base = MapShared(-1, size);
  if (!base) return ERROR_NOT_ENOUGH_MEMORY;
  FillHeader(base, kind, cbData);
  if (init) init(static_cast<char*>(base) + kKindAreaOffset);
  out.reset(new ObjectHold({}, -1, base, size, 0, 0));
  return NO_ERROR;
}

APIRET QueryNamespace(std::string& path) {
  path = NamespacePath();
  int fd = -1;
  APIRET rc = OpenPrivateDirectory(path, fd);
  if (rc != NO_ERROR) return rc;
  int lockFd = -1;
  rc = OpenLockFile(fd, lockFd);
  if (lockFd >= 0) close(lockFd);
  close(fd);
  return rc;
}

ObjectHold::~ObjectHold() {
  if (fd_ < 0) {
    munmap(base_, mapSize_);
    return;
  }
  flock(fd_, LOCK_UN);  // gives up this process's hold: the object lives on only with other holders
  TheNamespace().Park({FileNameOf(name_), fd_, base_, mapSize_, dev_, ino_});
}

}  // namespace os2

extern "C" APIRET APIENTRY Os2QueryNamespace(PSZ pszDir, ULONG cbDir) {
  std::string path;
  const APIRET rc = os2::QueryNamespace(path);
  if (pszDir && cbDir > 0) {
    const std::size_t cch = std::min<std::size_t>(path.size(), cbDir - 1);
    std::memcpy(pszDir, path.data(), cch);
    pszDir[cch] = '\0';
  }
  return rc;
}
