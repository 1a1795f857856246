// Os2QueryModuleSharedData: a module's data that is one instance for all
// processes, kept in named shared memory that every process using the module
// holds until it ends.
#include <cctype>
#include <map>
#include <mutex>
#include <string>

#include "os2.h"

namespace {

constexpr ULONG kPageSize = 4096;
// Between a failed create and the open, the last holder may end and take the
// object with it; the pair is then tried again.
constexpr int kAttempts = 5;

std::string SharedName(PCSZ pszModname) {
  std::string name = "\\SHAREMEM\\OS2\\MODULEDATA\\";
  for (const char* c = pszModname; *c; ++c) name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return name;
}

PVOID CreateOrOpen(const std::string& name, ULONG cb) {
  ULONG size = (cb + kPageSize - 1) / kPageSize * kPageSize;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    PVOID data = nullptr;
    APIRET rc = DosAllocSharedMem(&data, name.c_str(), size, PAG_READ | PAG_WRITE | PAG_COMMIT);
    if (rc == NO_ERROR) return data;
    if (rc != ERROR_ALREADY_EXISTS) return nullptr;
    rc = DosGetNamedSharedMem(&data, name.c_str(), PAG_READ | PAG_WRITE);
    if (rc == NO_ERROR) return data;
    if (rc != ERROR_FILE_NOT_FOUND) return nullptr;
  }
  return nullptr;
}

}  // namespace

extern "C" PVOID APIENTRY Os2QueryModuleSharedData(PCSZ pszModname, ULONG cb) {
  if (!pszModname || !*pszModname || cb == 0) return nullptr;
  // Never destroyed, as the data it names: modules may ask from their
  // destructors at exit.
  static auto* lock = new std::mutex;
  static auto* held = new std::map<std::string, PVOID>;
  std::string name = SharedName(pszModname);
  std::lock_guard guard(*lock);
  auto it = held->find(name);
  if (it != held->end()) return it->second;
  PVOID data = CreateOrOpen(name, cb);
  if (data) held->emplace(name, data);
  return data;
}
