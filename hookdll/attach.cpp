// InitHookDll and TermHookDll: the hook host attaches the library to the
// published action profile list before it installs the hooks, and detaches
// it before it releases them.
//
// The shared flag outlives a hook host that was killed: every PM process
// that loaded the library keeps its shared data alive, flag set. Whether
// this process is the attached host is therefore kept per process, so that
// a new host attaches anew, and a host that did not attach (a second one,
// refused because the update mutex exists) never detaches the one that did.
#include <atomic>

#include "hookdata.h"
#include "hookprocs.h"
#include "moltrax_names.h"

namespace {

bool g_fAttachedHere = false;

}  // namespace

ULONG APIENTRY InitHookDll() {
  HookDllData* pData = HookData();
  if (!pData) return ERROR_NOT_ENOUGH_MEMORY;
  if (g_fAttachedHere) return NO_ERROR;
  PVOID pBlock = nullptr;
  APIRET rc = DosGetNamedSharedMem(&pBlock, SHAREMEM_ACTIONPRFLIST, PAG_READ | PAG_WRITE);
  if (rc != NO_ERROR) return rc;
  HMTX hmtx = NULLHANDLE;
  rc = DosCreateMutexSem(SEM_UPDATE, &hmtx, 0, FALSE);
  if (rc != NO_ERROR) {
    DosFreeMem(pBlock);
    return rc;
  }
  pData->pSharedPrfList = static_cast<PActionPrfList>(pBlock);
  pData->hmtxUpdate = hmtx;
  std::atomic_ref(pData->fInitialized).store(TRUE, std::memory_order_release);
  g_fAttachedHere = true;
  return NO_ERROR;
}

ULONG APIENTRY TermHookDll() {
  HookDllData* pData = HookData();
  if (!pData || !g_fAttachedHere) return NO_ERROR;
  // First, so that the hooks, still installed, stop acting in every process.
  std::atomic_ref(pData->fInitialized).store(FALSE, std::memory_order_release);
  DosFreeMem(pData->pSharedPrfList);
  pData->pSharedPrfList = nullptr;
  DosCloseMutexSem(pData->hmtxUpdate);
  pData->hmtxUpdate = NULLHANDLE;
  g_fAttachedHere = false;
  return NO_ERROR;
}
