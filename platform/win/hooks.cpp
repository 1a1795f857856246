// Hooks: of one queue, or of the whole system.
//
// A system-wide hook lives in the user's hook registry, a part of the data
// all PM processes share: its kind, the OS/2 path of its module, its export
// ordinal and its installer. Every PM process looks at the registry's
// generation (one atomic load) whenever it sends or retrieves a message;
// when it changed, the thread rebuilds its list of hook procedures, loading
// newly registered modules into the process. A hook goes away when it is
// released, or when its installer has died: once a process has seen system
// hooks, a watcher thread of its own sleeps until an installer dies and then
// removes its hooks (hookregistry.h), so that the message path itself never
// pays for more than the one load.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "hookregistry.h"
#include "paths.h"
#include "pm.h"
#include "shared.h"

namespace pm {
namespace {

// The procedures of system hooks, loaded into this process once each.
struct LoadedHook {
  std::uint32_t serial;
  LONG kind;
  PFN pfn;
};

PFN LoadHookProcedure(const SystemHook& hook) {
  static std::mutex mutex;
  static std::map<std::uint32_t, PFN> loaded;
  std::lock_guard guard(mutex);
  if (auto it = loaded.find(hook.serial); it != loaded.end()) return it->second;
  HMODULE hmod = NULLHANDLE;
  PFN pfn = nullptr;
  // The module stays loaded for the life of the process, as a hook module
  // that PM loaded into a process does.
  if (DosLoadModule(nullptr, 0, hook.module, &hmod) != NO_ERROR ||
      DosQueryProcAddr(hmod, hook.ordinal, nullptr, &pfn) != NO_ERROR)
    pfn = nullptr;
  loaded[hook.serial] = pfn;
  return pfn;
}

struct ThreadHooks {
  std::uint32_t generation = ~0u;
  std::vector<LoadedHook> hooks;  // newest first
};

thread_local ThreadHooks t_hooks;

void Rebuild(PmShared* shared, std::uint32_t generation) {
  std::vector<SystemHook> entries;
  {
    RegistryLock lock;
    if (!lock.owned()) return;
    for (const SystemHook& hook : shared->hooks)
      if (hook.serial) entries.push_back(hook);
  }
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.serial > b.serial; });
  // The watcher removes the hooks of installers that die, which brings every
  // thread here again; one that died before the watcher saw it is passed over.
  if (!entries.empty()) WatchHookInstallers(shared);
  std::erase_if(entries, [](const SystemHook& hook) { return !InstallerAlive(hook); });
  std::vector<LoadedHook> hooks;
  for (const SystemHook& hook : entries)
    if (PFN pfn = LoadHookProcedure(hook)) hooks.push_back({hook.serial, hook.kind, pfn});
  t_hooks.hooks = std::move(hooks);
  t_hooks.generation = generation;
}

// The system hooks for this thread: the cost when nothing changed is one
// atomic load.
const std::vector<LoadedHook>& SystemHooks() {
  PmShared* shared = Shared();
  if (!shared) return t_hooks.hooks;
  std::uint32_t generation = shared->hookGeneration.load(std::memory_order_acquire);
  if (generation != t_hooks.generation) Rebuild(shared, generation);
  return t_hooks.hooks;
}

std::optional<ULONG> ExportOrdinal(HMODULE hmod, PFN pfn) {
  CHAR os2Path[CCHMAXPATH];
  if (DosQueryModuleName(hmod, sizeof os2Path, os2Path) != NO_ERROR) return std::nullopt;
  auto hostPath = os2::HostPathFromOs2(os2Path);
  if (!hostPath) return std::nullopt;
  void* library = dlopen(hostPath->c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!library) return std::nullopt;
  std::optional<ULONG> ordinal;
  if (auto* table = static_cast<const OS2EXPORT*>(dlsym(library, "Os2ExportTable")))
    for (; table->ulOrdinal; ++table)
      if (table->pfn == pfn) ordinal = table->ulOrdinal;
  dlclose(library);
  return ordinal;
}

bool SameHook(const SystemHook& hook, LONG kind, const char* module, ULONG ordinal) {
  return hook.serial && hook.kind == kind && hook.installerPid == getpid() && hook.ordinal == ordinal &&
         std::strcmp(hook.module, module) == 0;
}

BOOL ChangeSystemHook(bool install, LONG kind, PFN pfn, HMODULE hmod) {
  PmShared* shared = Shared();
  CHAR module[CCHMAXPATH];
  auto ordinal = ExportOrdinal(hmod, pfn);
  auto start = ProcessStartTime(getpid());
  if (!shared || !ordinal || !start || DosQueryModuleName(hmod, sizeof module, module) != NO_ERROR) {
    SetLastError(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  RegistryLock lock;
  if (!lock.owned()) return FALSE;
  for (SystemHook& hook : shared->hooks) {
    if (install ? hook.serial != 0 : !SameHook(hook, kind, module, *ordinal)) continue;
    if (install) {
      hook.serial = ++shared->nextHookSerial;
      hook.kind = kind;
      hook.installerPid = getpid();
      hook.installerStart = *start;
      hook.ordinal = *ordinal;
      std::strcpy(hook.module, module);
    } else {
      hook.serial = 0;
    }
    shared->hookGeneration.fetch_add(1, std::memory_order_release);
    return TRUE;
  }
  SetLastError(PMERR_INVALID_PARAMETERS);
  return FALSE;
}

Queue* HookQueue(HMQ hmq) { return hmq == HMQ_CURRENT ? CurrentQueue() : QueueOfHmq(hmq); }

}  // namespace

void CallSendMsgHooks(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Queue* queue = CurrentQueue();
  const auto& system = SystemHooks();
  if ((!queue || queue->hooks.empty()) && system.empty()) return;
  SMHSTRUCT smh{mp2, mp1, msg, hwnd, 0};
  HAB hab = CurrentHab();
  if (queue)
    for (auto it = queue->hooks.rbegin(); it != queue->hooks.rend(); ++it)
      if (it->first == HK_SENDMSG) reinterpret_cast<PFNSENDMSGHOOK>(it->second)(hab, &smh, FALSE);
  for (const LoadedHook& hook : system)
    if (hook.kind == HK_SENDMSG) reinterpret_cast<PFNSENDMSGHOOK>(hook.pfn)(hab, &smh, FALSE);
}

bool CallInputHooks(QMSG& qmsg, ULONG fs) {
  Queue* queue = CurrentQueue();
  const auto& system = SystemHooks();
  HAB hab = CurrentHab();
  if (queue)
    for (auto it = queue->hooks.rbegin(); it != queue->hooks.rend(); ++it)
      if (it->first == HK_INPUT && reinterpret_cast<PFNINPUTHOOK>(it->second)(hab, &qmsg, fs)) return true;
  for (const LoadedHook& hook : system)
    if (hook.kind == HK_INPUT && reinterpret_cast<PFNINPUTHOOK>(hook.pfn)(hab, &qmsg, fs)) return true;
  return false;
}

void ReleaseQueueHooks(Queue* queue) { queue->hooks.clear(); }

}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY WinSetHook(HAB, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod) {
  if ((iHook != HK_SENDMSG && iHook != HK_INPUT) || !pfnHook) {
    SetLastError(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  if (hmq == NULLHANDLE) return ChangeSystemHook(true, iHook, pfnHook, hmod);
  Queue* queue = HookQueue(hmq);
  if (!queue) {
    SetLastError(PMERR_INVALID_HMQ);
    return FALSE;
  }
  queue->hooks.emplace_back(iHook, pfnHook);
  return TRUE;
}

BOOL APIENTRY WinReleaseHook(HAB, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod) {
  if (hmq == NULLHANDLE) return ChangeSystemHook(false, iHook, pfnHook, hmod);
  Queue* queue = HookQueue(hmq);
  if (!queue) {
    SetLastError(PMERR_INVALID_HMQ);
    return FALSE;
  }
  auto it = std::find(queue->hooks.rbegin(), queue->hooks.rend(), std::make_pair(iHook, pfnHook));
  if (it == queue->hooks.rend()) {
    SetLastError(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  queue->hooks.erase(std::next(it).base());
  return TRUE;
}

}  // extern "C"
