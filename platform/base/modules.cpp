// Modules: ELF shared objects loaded by OS/2 name, with per-process 32-bit
// handles. Module 0 (NULLHANDLE) is the executable.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "os2.h"
#include "paths.h"

namespace {

constexpr char kExportTableSymbol[] = "Os2ExportTable";

struct Module {
  void* library;         // one dlopen reference, held by the table
  std::string hostPath;  // the file as it was loaded or found; its links are resolved when it is asked for
  ULONG loads;           // DosLoadModule calls not freed yet
  bool linked;           // found loaded without DosLoadModule: stays for the process
};

struct ModuleTable {
  std::mutex lock;
  std::map<HMODULE, Module> modules;
  HMODULE next = 1;
};

// Never destroyed: modules may call in from their own destructors at exit.
ModuleTable& Table() {
  static ModuleTable* table = new ModuleTable;
  return *table;
}

// The file's path with symbolic links resolved. The kernel names a file it
// has opened by that path, so one open and one look at its descriptor take
// the place of a look at every component; realpath is the way without /proc.
std::string RealPath(const std::string& path) {
  if (const int fd = open(path.c_str(), O_PATH | O_CLOEXEC); fd >= 0) {
    char named[PATH_MAX];
    const ssize_t cch = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), named, sizeof named);
    close(fd);
    if (cch > 0 && cch < static_cast<ssize_t>(sizeof named) && named[0] == '/') return std::string(named, cch);
  }
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether an ELF file holds every byte its headers say it has: the loader
// maps a module's segments from the file, and a segment that the file ends
// within faults (SIGBUS) when it is touched. A file cut short, by a full disk
// or a copy that broke off, is no module. Files that are no ELF at all are
// left to the loader, which refuses them.
bool IsWholeModule(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  Elf64_Ehdr header{};
  const ssize_t cbHeader = fstat(fd, &st) == 0 ? pread(fd, &header, sizeof header, 0) : -1;
  bool fWhole = cbHeader >= 0;
  if (cbHeader >= SELFMAG && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0) {
    const uint64_t cbFile = static_cast<uint64_t>(st.st_size);
    const auto fits = [cbFile](uint64_t offset, uint64_t cb) { return offset <= cbFile && cb <= cbFile - offset; };
    fWhole = cbHeader == sizeof header && header.e_ident[EI_CLASS] == ELFCLASS64 &&
             header.e_phentsize == sizeof(Elf64_Phdr) &&
             fits(header.e_phoff, uint64_t{header.e_phnum} * header.e_phentsize) &&
             fits(header.e_shoff, uint64_t{header.e_shnum} * header.e_shentsize);
    for (ULONG i = 0; fWhole && i < header.e_phnum; ++i) {
      Elf64_Phdr segment;
      fWhole = pread(fd, &segment, sizeof segment, static_cast<off_t>(header.e_phoff + i * sizeof segment)) ==
                   sizeof segment &&
               fits(segment.p_offset, segment.p_filesz);
    }
  }
  close(fd);
  return fWhole;
}

// Tells the caller which object could not be loaded.
void ReportFailingObject(PSZ pszName, ULONG cbName, std::string_view name) {
  if (!pszName || cbName == 0) return;
  size_t length = std::min<size_t>(name.size(), cbName - 1);
  name.copy(pszName, length);
  pszName[length] = '\0';
}

// An OS/2 module name names a file when it has a drive, a directory or an
// extension; otherwise it is found through the library search.
bool IsFileName(std::string_view name) { return name.find_first_of("\\/:.") != std::string_view::npos; }

// The module file an OS/2 path names; a file that is not whole counts as
// missing.
std::optional<std::string> ExistingFile(std::string_view os2Path) {
  std::optional<std::string> host = os2::HostPathFromOs2(os2Path);
  if (host && IsRegularFile(*host) && IsWholeModule(*host)) return host;
  return std::nullopt;
}

// The system libraries are installed in "sysdll" beside this library, in the
// program directory wherever it was copied or installed to.
const std::string& DefaultSystemLibraryDir() {
  static const std::string dir = [] {
    Dl_info info;
    if (!dladdr(reinterpret_cast<const void*>(&DefaultSystemLibraryDir), &info) || !info.dli_fname) return std::string();
    const std::string self = RealPath(info.dli_fname);
    return self.substr(0, self.rfind('/')) + "/sysdll";
  }();
  return dir;
}

// "<NAME>.DLL" in the platform's system library directory, then in each
// directory of LIBPATH.
std::optional<std::string> SearchLibraryPath(std::string_view name) {
  std::string file(1, '\\');
  file.append(name).append(".DLL");
  const char* sysdll = std::getenv("OS2_SYSDLL_DIR");
  const std::string dir = sysdll && *sysdll ? std::string(sysdll) : DefaultSystemLibraryDir();
  if (!dir.empty()) {
    if (std::optional<std::string> found = ExistingFile(os2::Os2PathFromHost(dir) + file)) return found;
  }
  const char* libpath = std::getenv("LIBPATH");
  std::string_view dirs = libpath ? libpath : "";
  while (!dirs.empty()) {
    size_t end = std::min(dirs.find(';'), dirs.size());
    std::string_view dir = dirs.substr(0, end);
    if (!dir.empty()) {
      if (std::optional<std::string> found = ExistingFile(std::string(dir) + file)) return found;
    }
    dirs.remove_prefix(std::min(end + 1, dirs.size()));
  }
  return std::nullopt;
}

// The handle of a module the process has mapped, taking over the caller's
// dlopen reference (dropped when the table already holds one).
HMODULE Register(void* library, const std::string& hostPath, bool byLoad) {
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  for (auto& [handle, module] : table.modules) {
    if (module.library != library) continue;
    if (byLoad) ++module.loads;
    dlclose(library);
    return handle;
  }
  HMODULE handle = table.next++;
  table.modules.emplace(handle, Module{library, hostPath, byLoad ? 1u : 0u, !byLoad});
  return handle;
}

void* LibraryOf(HMODULE hmod) {
  if (hmod == NULLHANDLE) {
    static void* executable = dlopen(nullptr, RTLD_NOW);
    return executable;
  }
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  auto it = table.modules.find(hmod);
  return it == table.modules.end() ? nullptr : it->second.library;
}

// A symbol defined by the module itself, not by a library it depends on.
void* OwnSymbol(void* library, const char* name) {
  void* symbol = dlsym(library, name);
  link_map* own = nullptr;
  link_map* holder = nullptr;
  Dl_info info;
  if (!symbol || dlinfo(library, RTLD_DI_LINKMAP, &own) != 0 ||
      !dladdr1(symbol, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) || holder != own) {
    return nullptr;
  }
  return symbol;
}

int CollectPath(dl_phdr_info* info, size_t, void* data) {
  if (info->dlpi_name && *info->dlpi_name) static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
  return 0;
}

// The files of every shared object in the process, linked at load time or
// loaded since.
std::vector<std::string> LoadedObjects() {
  std::vector<std::string> paths;
  dl_iterate_phdr(CollectPath, &paths);
  return paths;
}

// The module name is the file name without its extension.
bool HasModuleName(const std::string& hostPath, const char* name) {
  std::string file = hostPath.substr(hostPath.rfind('/') + 1);
  std::string stem = file.substr(0, file.rfind('.'));
  return strcasecmp(stem.c_str(), name) == 0 || strcasecmp(file.c_str(), name) == 0;
}

// The module's file, symbolic links resolved. Only a module whose name is
// asked for pays for that: most are loaded for their resources and freed.
std::optional<std::string> HostPathOf(HMODULE hmod) {
  if (hmod == NULLHANDLE) return RealPath("/proc/self/exe");
  std::string hostPath;
  {
    ModuleTable& table = Table();
    std::lock_guard guard(table.lock);
    auto it = table.modules.find(hmod);
    if (it == table.modules.end()) return std::nullopt;
    hostPath = it->second.hostPath;
  }
  return RealPath(hostPath);
}

}  // namespace

extern "C" APIRET APIENTRY DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod) {
  if (!pszModname || !phmod) return ERROR_INVALID_PARAMETER;
  bool isFile = IsFileName(pszModname);
  std::optional<std::string> file = isFile ? ExistingFile(pszModname) : SearchLibraryPath(pszModname);
  if (!file) {
    ReportFailingObject(pszName, cbName, pszModname);
    return isFile ? ERROR_FILE_NOT_FOUND : ERROR_MOD_NOT_FOUND;
  }
  void* library = dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    ReportFailingObject(pszName, cbName, pszModname);
    return ERROR_BAD_EXE_FORMAT;
  }
  *phmod = Register(library, *file, true);
  return NO_ERROR;
}

extern "C" APIRET APIENTRY DosFreeModule(HMODULE hmod) {
  void* unload = nullptr;
  {
    ModuleTable& table = Table();
    std::lock_guard guard(table.lock);
    auto it = table.modules.find(hmod);
    if (it == table.modules.end() || it->second.loads == 0) return ERROR_INVALID_HANDLE;
    if (--it->second.loads == 0 && !it->second.linked) {
      unload = it->second.library;
      table.modules.erase(it);
    }
  }
  // Outside the table's lock: the module's destructors may call the loader.
  if (unload) dlclose(unload);
  return NO_ERROR;
}

extern "C" APIRET APIENTRY DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn) {
  if (!ppfn) return ERROR_INVALID_PARAMETER;
  void* library = LibraryOf(hmod);
  if (!library) return ERROR_INVALID_HANDLE;
  if (ordinal != 0) {
    auto* exports = static_cast<const OS2EXPORT*>(OwnSymbol(library, kExportTableSymbol));
    for (const OS2EXPORT* e = exports; e && e->ulOrdinal != 0; ++e) {
      if (e->ulOrdinal == ordinal) {
        *ppfn = e->pfn;
        return NO_ERROR;
      }
    }
    return ERROR_INVALID_ORDINAL;
  }
  if (!pszName) return ERROR_INVALID_PARAMETER;
  void* symbol = OwnSymbol(library, pszName);
  if (!symbol) return ERROR_PROC_NOT_FOUND;
  *ppfn = reinterpret_cast<PFN>(symbol);
  return NO_ERROR;
}

extern "C" APIRET APIENTRY DosQueryModuleHandle(PCSZ pszModname, PHMODULE phmod) {
  if (!pszModname || !phmod) return ERROR_INVALID_PARAMETER;
  for (const std::string& path : LoadedObjects()) {
    if (!HasModuleName(path, pszModname)) continue;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!library) continue;
    *phmod = Register(library, path, false);
    return NO_ERROR;
  }
  return ERROR_MOD_NOT_FOUND;
}

extern "C" APIRET APIENTRY DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch) {
  if (!pch) return ERROR_INVALID_PARAMETER;
  std::optional<std::string> hostPath = HostPathOf(hmod);
  if (!hostPath) return ERROR_INVALID_HANDLE;
  // A backslash in a host name would be read back as a separator.
  if (hostPath->find('\\') != std::string::npos) return ERROR_INVALID_NAME;
  std::string name = os2::Os2PathFromHost(*hostPath);
  if (name.size() + 1 > cbName) return ERROR_BAD_LENGTH;
  name.copy(pch, name.size());
  pch[name.size()] = '\0';
  return NO_ERROR;
}
