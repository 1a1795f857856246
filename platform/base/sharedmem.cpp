// Named shared memory: one object of the user's namespace, the same bytes in
// every process that has access to it.
#include "memory.h"
#include "os2/dos.h"

namespace os2 {
namespace {

constexpr std::string_view kShareMemPrefix = "\\SHAREMEM\\";
constexpr ULONG kSharedAllocFlags = fPERM | PAG_GUARD | PAG_COMMIT | OBJ_TILE;

// Both callers hold Memory().mutex() across their name lookup and this Add, so two threads cannot
// enter the same name twice.
void Register(std::shared_ptr<ObjectHold> hold, ULONG access, PPVOID ppb) {
  MemoryObject object;
  object.base = static_cast<char*>(hold->data());
  // Rounds up to whole pages: with 4096-byte pages, 5000 bytes become 8192.
  object.cb = (hold->cbData() + kPageSize - 1) / kPageSize * kPageSize;
  object.access = access;
  // Moved last, because the base and size above are read through hold.
  object.hold = std::move(hold);
  *ppb = object.base;
  Memory().Add(std::move(object));
}

}  // namespace
}  // namespace os2

using namespace os2;

extern "C" {

APIRET APIENTRY DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag) {
  // Only named objects are provided; giveable and gettable memory is not.
  if (!ppb || !pszName || cb == 0 || !(flag & fPERM) || (flag & ~kSharedAllocFlags))
    return ERROR_INVALID_PARAMETER;
  std::string name = CanonicalObjectName(pszName, kShareMemPrefix);
  if (name.empty()) return ERROR_INVALID_NAME;
  // Widened before the addition, so that where size_t is wider than ULONG a cb near the ULONG
  // maximum cannot wrap to a tiny page count and pass the limit.
  std::size_t pages = (std::size_t{cb} + kPageSize - 1) / kPageSize;
  if (pages > kMaxSharedPages) return ERROR_NOT_ENOUGH_MEMORY;

  std::lock_guard guard(Memory().mutex());
  if (Memory().SharedByName(name)) return ERROR_ALREADY_EXISTS;
  std::shared_ptr<ObjectHold> hold;
  APIRET rc = ObjectHold::Create(name, ObjectKind::SharedMem, cb, nullptr, hold);
  if (rc != NO_ERROR) return rc;
  // Without PAG_COMMIT the page marks stay as Create left them.
  if (flag & PAG_COMMIT)
    for (std::size_t page = 0; page < pages; ++page) SharedCommitMap(*hold)[page] = 1;
  Register(std::move(hold), flag & fPERM, ppb);
  return NO_ERROR;
}

APIRET APIENTRY DosGetNamedSharedMem(PPVOID ppb, PCSZ pszName, ULONG flag) {
  if (!ppb || !pszName || !(flag & fPERM) || (flag & ~ULONG{fPERM | PAG_GUARD})) return ERROR_INVALID_PARAMETER;
  std::string name = CanonicalObjectName(pszName, kShareMemPrefix);
  if (name.empty()) return ERROR_INVALID_NAME;

  std::lock_guard guard(Memory().mutex());
  // A name this process already has gains a use and returns the same base address, with no second
  // table entry.
  if (MemoryObject* known = Memory().SharedByName(name)) {
    ++known->uses;
    *ppb = known->base;
    return NO_ERROR;
  }
  std::shared_ptr<ObjectHold> hold;
  APIRET rc = ObjectHold::Open(name, ObjectKind::SharedMem, hold);
  if (rc != NO_ERROR) return rc;
  Register(std::move(hold), flag & fPERM, ppb);
  return NO_ERROR;
}

}  // extern "C"
