// The memory objects of the process: private objects with reserve and commit
// (DosAllocMem) and this process's accesses to named shared objects
// (DosAllocSharedMem, DosGetNamedSharedMem), found by address for DosSetMem,
// DosQueryMem and DosFreeMem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "namespace.h"
#include "os2/types.h"

namespace os2 {

struct MemoryObject {
  char* base = nullptr;
  std::size_t cb = 0;  // reserved bytes, whole pages
  ULONG access = 0;    // PAG_READ | PAG_WRITE | PAG_EXECUTE
  // Named shared memory: the hold on the object, whose page map records the
  // pages committed for all processes. Null for private memory.
  std::shared_ptr<ObjectHold> hold;
  std::vector<bool> committed;  // private memory: committed pages
  ULONG uses = 1;               // named shared memory: accesses of this process

  std::size_t pages() const { return cb / kPageSize; }
  bool IsCommitted(std::size_t page) const;
  void SetCommitted(std::size_t page, bool on);
};

// The shared object's page map: one byte per page in its header page.
inline std::uint8_t* SharedCommitMap(const ObjectHold& hold) {
  return static_cast<std::uint8_t*>(hold.kindArea());
}
inline constexpr std::size_t kMaxSharedPages = kKindAreaSize;

class MemoryRegistry {
 public:
  std::mutex& mutex() { return mutex_; }
  // All below require mutex() to be held.
  MemoryObject* Containing(const void* p);
  MemoryObject* SharedByName(const std::string& canonicalName);
  void Add(MemoryObject object);
  // Removes the object based at base and hands it back.
  MemoryObject Remove(char* base);

 private:
  std::mutex mutex_;
  std::map<std::uintptr_t, MemoryObject> objects_;
};

MemoryRegistry& Memory();

}  // namespace os2
