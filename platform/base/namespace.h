// The user's namespace of named objects (shared memory and semaphores).
//
// Each object is a file in a per-user directory (mode 0700, files 0600, no
// symbolic links followed): a header page, then the object's data. Every
// process that holds the object keeps a shared lock on its file; the kernel
// drops that lock when the process closes the file or dies. An object that
// nobody holds is stale and counts as absent, so an object lives exactly as
// long as it has a holder, as on OS/2, even when the holders are killed.
#pragma once

#include <cstddef>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "os2/types.h"

namespace os2 {

inline constexpr std::size_t kPageSize = 4096;

enum class ObjectKind : std::uint32_t { SharedMem = 1, EventSem = 2, MutexSem = 3 };

// The first page of every object file. The rest of the page belongs to the
// object's kind (semaphore state, commit map of shared memory).
struct ObjectHeader {
  std::uint32_t magic;
  ObjectKind kind;
  std::uint32_t cbData;  // bytes behind the header page
  std::uint32_t reserved;
};
inline constexpr std::size_t kKindAreaOffset = 64;
inline constexpr std::size_t kKindAreaSize = kPageSize - kKindAreaOffset;

// One process's hold on a named object, mapped whole (header page and data).
// Unnamed objects of one process use the same type without a file.
class ObjectHold {
 public:
  ~ObjectHold();
  ObjectHold(const ObjectHold&) = delete;
  ObjectHold& operator=(const ObjectHold&) = delete;

  const std::string& name() const { return name_; }
  ObjectKind kind() const { return header()->kind; }
  ObjectHeader* header() const { return static_cast<ObjectHeader*>(base_); }
  void* kindArea() const { return static_cast<char*>(base_) + kKindAreaOffset; }
  void* data() const { return static_cast<char*>(base_) + kPageSize; }
  std::size_t cbData() const { return header()->cbData; }

  // Results: 0, ERROR_ALREADY_EXISTS, ERROR_INVALID_NAME or another error.
  // The new object's kind area and data are zero; init runs on the kind area
  // before any other process can open the object.
  using InitFn = void (*)(void* kindArea);
  static APIRET Create(std::string_view os2Name, ObjectKind kind, std::size_t cbData, InitFn init,
                       std::shared_ptr<ObjectHold>& out);
  // Results: 0, ERROR_FILE_NOT_FOUND when no holder has it, ERROR_INVALID_NAME,
  // ERROR_INVALID_HANDLE when the name belongs to an object of another kind.
  static APIRET Open(std::string_view os2Name, ObjectKind kind, std::shared_ptr<ObjectHold>& out);
  // An object private to this process (no name, no file).
  static APIRET CreateUnnamed(ObjectKind kind, std::size_t cbData, InitFn init,
                              std::shared_ptr<ObjectHold>& out);

 private:
  ObjectHold(std::string name, int fd, void* base, std::size_t mapSize, dev_t dev, ino_t ino)
      : name_(std::move(name)), fd_(fd), base_(base), mapSize_(mapSize), dev_(dev), ino_(ino) {}
  // With the namespace locked: the object of file from this process's parked
  // objects, or from its file. No hold and no error when none is parked.
  static APIRET OpenParked(int dirFd, const std::string& file, std::string& name, std::unique_ptr<ObjectHold>& hold);
  static APIRET OpenFile(int dirFd, const std::string& file, std::string& name, std::unique_ptr<ObjectHold>& hold);
  // The header check of an opened object; hands it out when it is one of
  // ours and of the kind asked for.
  static APIRET CheckOpened(std::unique_ptr<ObjectHold> hold, ObjectKind kind, std::shared_ptr<ObjectHold>& out);

  std::string name_;  // canonical (upper-case) name; empty when unnamed
  int fd_;            // -1 when unnamed
  void* base_;
  std::size_t mapSize_;
  dev_t dev_;  // the object's file, told from a later one of the same name
  ino_t ino_;
};

// The host directory of this user's named objects, and whether it can be
// used: 0, ERROR_PATH_NOT_FOUND (it cannot be made) or ERROR_ACCESS_DENIED
// (not a private directory of this user: another's, open to others, a link).
APIRET QueryNamespace(std::string& path);

// The canonical form of an object name: upper case, and it must start with
// the prefix ("\SEM32\" or "\SHAREMEM\"). Empty when the name is invalid.
std::string CanonicalObjectName(std::string_view os2Name, std::string_view prefix);

}  // namespace os2
