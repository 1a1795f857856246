// Memory objects with reserve and commit. Private objects reserve address
// space without access and commit pages by changing their protection, so a
// touch of an uncommitted page faults as on OS/2. Named shared objects are
// mapped whole in every process (another process may commit pages at any
// time); their committed pages are recorded in the object for all.
#include "memory.h"

#include <sys/mman.h>

#include "os2/dos.h"

namespace os2 {
namespace {

// The flags each call accepts; any bit outside its mask makes the call fail with
// ERROR_INVALID_PARAMETER. Decommit is accepted only for an object that already exists.
constexpr ULONG kAllocFlags = fPERM | PAG_GUARD | PAG_COMMIT | OBJ_TILE;
constexpr ULONG kSetFlags = fPERM | PAG_GUARD | PAG_COMMIT | PAG_DECOMMIT | PAG_DEFAULT;

// Write and execute each bring read along, so PAG_WRITE alone gives a page that can be read too.
int ProtectionOf(ULONG access) {
  int prot = PROT_NONE;
  if (access & PAG_READ) prot |= PROT_READ;
  if (access & PAG_WRITE) prot |= PROT_READ | PROT_WRITE;
  if (access & PAG_EXECUTE) prot |= PROT_READ | PROT_EXEC;
  return prot;
}

// Widened to size_t before the addition. With 4096-byte pages, 1 gives 4096 and 4097 gives 8192.
std::size_t RoundToPages(ULONG cb) { return (std::size_t{cb} + kPageSize - 1) / kPageSize * kPageSize; }

// Applies a commit, decommit or access change to the pages [first, last).
APIRET ChangePages(MemoryObject& object, std::size_t first, std::size_t last, ULONG flag) {
  const bool commit = flag & PAG_COMMIT, decommit = flag & PAG_DECOMMIT;
  // All pages are checked before any is touched, so a refused request changes nothing even when
  // only its last page is in the wrong state.
  for (std::size_t page = first; page < last; ++page) {
    // Committing a committed page, or changing an uncommitted one, is refused.
    if (commit == object.IsCommitted(page)) return ERROR_ACCESS_DENIED;
  }
  char* start = object.base + first * kPageSize;
  std::size_t length = (last - first) * kPageSize;
  // A commit that names no access gets the access the object was allocated with.
  ULONG access = (flag & fPERM) ? (flag & fPERM) : object.access;
  if (!object.hold) {
    if (decommit) madvise(start, length, MADV_DONTNEED);  // decommitted pages come back zeroed
    if (mprotect(start, length, decommit ? PROT_NONE : ProtectionOf(access)) != 0) return ERROR_NOT_ENOUGH_MEMORY;
  } else if (decommit) {
    // A shared object is mapped by other processes as well, so its pages are removed from the
    // object itself; MADV_DONTNEED would leave their contents there.
    madvise(start, length, MADV_REMOVE);
  }
  // Recorded only once the protection change has succeeded. A pure access change leaves the commit
  // state alone.
  if (commit || decommit)
    for (std::size_t page = first; page < last; ++page) object.SetCommitted(page, commit);
  return NO_ERROR;
}

}  // namespace

// The hold decides where the state lives: in the shared object, seen by all its processes, or in
// this object's own vector. The page must be below pages().
bool MemoryObject::IsCommitted(std::size_t page) const {
  return hold ? SharedCommitMap(*hold)[page] != 0 : static_cast<bool>(committed[page]);
}

void MemoryObject::SetCommitted(std::size_t page, bool on) {
  if (hold)
    SharedCommitMap(*hold)[page] = on;
  else
    committed[page] = on;
}

// Finds the first object based above the address and steps back to the one before it. An object at
// 0x10000 of 0x2000 bytes contains 0x11FFF but not 0x12000. The callers here hold the registry's
// mutex for as long as they use the result.
MemoryObject* MemoryRegistry::Containing(const void* p) {
  auto address = reinterpret_cast<std::uintptr_t>(p);
  auto it = objects_.upper_bound(address);
  if (it == objects_.begin()) return nullptr;
  --it;
  return address < it->first + it->second.cb ? &it->second : nullptr;
}

// Private objects have no hold and are passed over. Names are compared exactly, so the caller must
// pass the canonical form.
MemoryObject* MemoryRegistry::SharedByName(const std::string& canonicalName) {
  for (auto& [base, object] : objects_)
    if (object.hold && object.hold->name() == canonicalName) return &object;
  return nullptr;
}

void MemoryRegistry::Add(MemoryObject object) {
  auto key = reinterpret_cast<std::uintptr_t>(object.base);
  objects_.emplace(key, std::move(object));
}

// The base must be that of a registered object, since a failed lookup is not checked here;
// DosFreeMem makes sure of it first.
MemoryObject MemoryRegistry::Remove(char* base) {
  auto it = objects_.find(reinterpret_cast<std::uintptr_t>(base));
  MemoryObject object = std::move(it->second);
  objects_.erase(it);
  return object;
}

MemoryRegistry& Memory() {
  static MemoryRegistry* registry = new MemoryRegistry;  // lives until the process ends
  return *registry;
}

}  // namespace os2

using namespace os2;

extern "C" {

APIRET APIENTRY DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag) {
  if (!ppb || cb == 0 || !(flag & fPERM) || (flag & ~kAllocFlags)) return ERROR_INVALID_PARAMETER;
  MemoryObject object;
  object.cb = RoundToPages(cb);
  object.access = flag & fPERM;
  // Only address space is taken: no access, and no swap reserved for it.
  void* base = mmap(nullptr, object.cb, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) return ERROR_NOT_ENOUGH_MEMORY;
  object.base = static_cast<char*>(base);
  object.committed.assign(object.pages(), false);
  if (flag & PAG_COMMIT) {
    if (mprotect(base, object.cb, ProtectionOf(object.access)) != 0) {
      munmap(base, object.cb);
      return ERROR_NOT_ENOUGH_MEMORY;
    }
    object.committed.assign(object.pages(), true);
  }
  // The lock is needed only from here, as no other thread can find the object before it is added.
  std::lock_guard guard(Memory().mutex());
  Memory().Add(std::move(object));
  *ppb = base;
  return NO_ERROR;
}

APIRET APIENTRY DosSetMem(PVOID pb, ULONG cb, ULONG flag) {
  if (cb == 0 || (flag & ~kSetFlags) || ((flag & PAG_COMMIT) && (flag & PAG_DECOMMIT)))
    return ERROR_INVALID_PARAMETER;
  // A call that neither commits nor decommits must name a new access.
  if (!(flag & (PAG_COMMIT | PAG_DECOMMIT)) && !(flag & fPERM)) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(Memory().mutex());
  MemoryObject* object = Memory().Containing(pb);
  if (!object) return ERROR_INVALID_ADDRESS;
  std::size_t offset = static_cast<char*>(pb) - object->base;
  // Compared with what remains after the offset, so that no sum can overflow. The range may not
  // run on into a neighbouring object.
  if (std::size_t{cb} > object->cb - offset) return ERROR_INVALID_ADDRESS;
  // Every page the range touches is included: with 4096-byte pages, offset 4095 and 2 bytes give
  // first 0 and last 2, so pages 0 and 1.
  std::size_t first = offset / kPageSize;
  std::size_t last = (offset + cb + kPageSize - 1) / kPageSize;
  return ChangePages(*object, first, last, flag);
}

APIRET APIENTRY DosQueryMem(PVOID pb, PULONG pcb, PULONG pFlag) {
  if (!pcb || !pFlag) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(Memory().mutex());
  MemoryObject* object = Memory().Containing(pb);
  if (!object) return ERROR_INVALID_ADDRESS;
  std::size_t page = (static_cast<char*>(pb) - object->base) / kPageSize;
  // On input *pcb limits how far to look. It is rounded up to pages, counts as at least one and is
  // cut at the object's end.
  std::size_t wanted = (std::size_t{*pcb} + kPageSize - 1) / kPageSize;
  std::size_t last = std::min(object->pages(), page + std::max<std::size_t>(wanted, 1));
  bool committed = object->IsCommitted(page);
  // Extends over the following pages in the same commit state; the size returned counts from the
  // start of the page holding pb.
  std::size_t end = page + 1;
  while (end < last && object->IsCommitted(end) == committed) ++end;
  *pcb = static_cast<ULONG>((end - page) * kPageSize);
  *pFlag = object->access | (committed ? PAG_COMMIT : 0) | (object->hold ? PAG_SHARED : 0) |
           (page == 0 ? PAG_BASE : 0);
  return NO_ERROR;
}

APIRET APIENTRY DosFreeMem(PVOID pb) {
  MemoryObject released;  // given back after the registry's lock
  {
    std::lock_guard guard(Memory().mutex());
    MemoryObject* object = Memory().Containing(pb);
    // An address inside an object is not enough; only its base frees it.
    if (!object || object->base != pb) return ERROR_INVALID_ADDRESS;
    // A shared object counts its uses in this process, and only the last free takes it out of the
    // registry.
    if (object->hold && --object->uses > 0) return NO_ERROR;
    released = Memory().Remove(object->base);
  }
  if (!released.hold) munmap(released.base, released.cb);
  return NO_ERROR;
}

}  // extern "C"
