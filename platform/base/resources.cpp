// Resources: read-only data compiled into a module, found through the
// module's resource directory (the symbol Os2ResourceTable, declared with
// OS2_RESOURCES).
#include <map>
#include <mutex>

#include "os2.h"

namespace {

constexpr char kResourceTableSymbol[] = "Os2ResourceTable";

// The addresses DosGetResource handed out and not given back yet, with how
// many times each was handed out.
struct Outstanding {
  std::mutex lock;
  std::map<const void*, ULONG> counts;
};

Outstanding& Handed() {
  static Outstanding* handed = new Outstanding;  // resources may be freed from destructors at exit
  return *handed;
}

// The module's own directory entry for the resource. The directory is a
// data symbol; the module loader finds it as it finds an exported name.
APIRET FindResource(HMODULE hmod, ULONG idType, ULONG idName, const OS2RESOURCE** found) {
  PFN symbol = nullptr;
  APIRET rc = DosQueryProcAddr(hmod, 0, kResourceTableSymbol, &symbol);
  if (rc == ERROR_INVALID_HANDLE) return rc;
  if (rc != NO_ERROR) return ERROR_INVALID_PARAMETER;
  for (auto* entry = reinterpret_cast<const OS2RESOURCE*>(symbol); entry->idType != 0; ++entry) {
    if (entry->idType == idType && entry->idName == idName) {
      *found = entry;
      return NO_ERROR;
    }
  }
  return ERROR_INVALID_PARAMETER;
}

}  // namespace

extern "C" APIRET APIENTRY DosGetResource(HMODULE hmod, ULONG idType, ULONG idName, PPVOID ppb) {
  if (!ppb) return ERROR_INVALID_PARAMETER;
  const OS2RESOURCE* entry = nullptr;
  if (APIRET rc = FindResource(hmod, idType, idName, &entry)) return rc;
  {
    std::lock_guard guard(Handed().lock);
    ++Handed().counts[entry->pData];
  }
  *ppb = const_cast<void*>(entry->pData);
  return NO_ERROR;
}

extern "C" APIRET APIENTRY DosQueryResourceSize(HMODULE hmod, ULONG idType, ULONG idName, PULONG pcb) {
  if (!pcb) return ERROR_INVALID_PARAMETER;
  const OS2RESOURCE* entry = nullptr;
  if (APIRET rc = FindResource(hmod, idType, idName, &entry)) return rc;
  *pcb = entry->cb;
  return NO_ERROR;
}

extern "C" APIRET APIENTRY DosFreeResource(PVOID pb) {
  std::lock_guard guard(Handed().lock);
  auto it = Handed().counts.find(pb);
  if (it == Handed().counts.end()) return ERROR_ACCESS_DENIED;
  if (--it->second == 0) Handed().counts.erase(it);
  return NO_ERROR;
}
