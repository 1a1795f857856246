#include "actionprflist.h"

#include <cstdint>
#include <cstring>

#include "actionprfwalk.h"
#include "moltrax_names.h"
#include "os2.h"

namespace {

// Spare bytes behind the text of a user profile, so that an edit can
// lengthen the text in place.
constexpr ULONG kUserSpareCb = 16;

BYTE* Bytes(void* p) { return static_cast<BYTE*>(p); }

std::uint64_t RoundToPages(std::uint64_t cb) {
  return (cb + ACTIONPRFLIST_PAGECB - 1) / ACTIONPRFLIST_PAGECB * ACTIONPRFLIST_PAGECB;
}

// Commits pages from cbCommitted on so that cbNeeded bytes from pBase are
// usable. Sizes are 64-bit so that no sum can wrap; a size beyond the
// object fails as a commit outside the object does.
APIRET CommitUpTo(PVOID pBase, ULONG& cbCommitted, std::uint64_t cbNeeded) {
  if (cbNeeded > ACTIONPRFLIST_MAXCB) return ERROR_INVALID_ADDRESS;
  if (cbNeeded <= cbCommitted) return NO_ERROR;
  const ULONG cbTo = static_cast<ULONG>(RoundToPages(cbNeeded));
  const APIRET rc = DosSetMem(Bytes(pBase) + cbCommitted, cbTo - cbCommitted, PAG_DEFAULT | PAG_COMMIT);
  if (rc == NO_ERROR) cbCommitted = cbTo;
  return rc;
}

// A private memory object, freed on the way out unless kept.
class MemObject {
 public:
  explicit MemObject(PVOID pv) : pv_(pv) {}
  ~MemObject() {
    if (pv_) DosFreeMem(pv_);
  }
  MemObject(const MemObject&) = delete;
  MemObject& operator=(const MemObject&) = delete;

  PVOID Keep() {
    PVOID pv = pv_;
    pv_ = nullptr;
    return pv;
  }

 private:
  PVOID pv_;
};

// This process's access to the shared block: on the way out it is handed to
// the caller who asked for it (null when none was obtained), or given up.
class SharedBlockAccess {
 public:
  explicit SharedBlockAccess(PActionPrfList* ppCaller) : ppCaller_(ppCaller) {}
  ~SharedBlockAccess() {
    if (ppCaller_)
      *ppCaller_ = pList_;
    else if (pList_)
      DosFreeMem(pList_);
  }
  SharedBlockAccess(const SharedBlockAccess&) = delete;
  SharedBlockAccess& operator=(const SharedBlockAccess&) = delete;

  void Hold(PVOID pv) { pList_ = static_cast<PActionPrfList>(pv); }
  PActionPrfList List() const { return pList_; }

 private:
  PActionPrfList* ppCaller_;
  PActionPrfList pList_ = nullptr;
};

// The update mutex, opened and owned for one copy; released and closed on
// every way out.
class UpdateMutexLock {
 public:
  UpdateMutexLock() = default;
  ~UpdateMutexLock() {
    if (fOwned_) DosReleaseMutexSem(hmtx_);
    if (hmtx_) DosCloseMutexSem(hmtx_);
  }
  UpdateMutexLock(const UpdateMutexLock&) = delete;
  UpdateMutexLock& operator=(const UpdateMutexLock&) = delete;

  APIRET Acquire(ULONG ulTimeout) {
    APIRET rc = DosOpenMutexSem(SEM_UPDATE, &hmtx_);
    if (rc != NO_ERROR) return rc;
    rc = DosRequestMutexSem(hmtx_, ulTimeout);
    // An owner that died leaves the mutex to us; the copy overwrites
    // whatever it left half written.
    fOwned_ = rc == NO_ERROR || rc == ERROR_SEM_OWNER_DIED;
    return fOwned_ ? NO_ERROR : rc;
  }

  APIRET Release() {
    fOwned_ = false;
    return DosReleaseMutexSem(hmtx_);
  }

 private:
  HMTX hmtx_ = NULLHANDLE;
  bool fOwned_ = false;
};

}  // namespace

APIRET ResetActionPrfList(PActionPrfList* ppList, ULONG cbMin) {
  if (!ppList || cbMin == 0) return ERROR_INVALID_PARAMETER;
  PVOID pv = *ppList;
  ULONG cbCommitted = 0;
  if (pv) {
    cbCommitted = (*ppList)->cbCommitted;
  } else {
    const APIRET rc = DosAllocMem(&pv, ACTIONPRFLIST_MAXCB, PAG_READ | PAG_WRITE);
    if (rc != NO_ERROR) return rc;
  }
  MemObject object(pv);
  *ppList = nullptr;
  const APIRET rc = CommitUpTo(pv, cbCommitted, cbMin);
  if (rc != NO_ERROR) return rc;
  std::memset(pv, 0, RoundToPages(cbMin));
  *ppList = static_cast<PActionPrfList>(object.Keep());
  (*ppList)->cbCommitted = cbCommitted;
  return NO_ERROR;
}

ULONG QueryActionPrfListSize(const ActionPrfList* pList) {
  return pList ? MeasureActionPrfList(pList).cbUsed : 0;
}

PActionPrf AppendActionPrf(PActionPrfList pList, const ActionPrf* pTemplate) {
  if (!pList || !pTemplate) return nullptr;
  const ActionPrfWalk walk = MeasureActionPrfList(pList);
  const std::uint64_t cchText = std::strlen(pTemplate->szMessage);
  const std::uint64_t cbNew =
      ACTIONPRF_MINCB + cchText + pTemplate->cb + (pTemplate->fPredefined ? 0 : kUserSpareCb);
  ULONG cbCommitted = pList->cbCommitted;
  if (CommitUpTo(pList, cbCommitted, walk.cbUsed + cbNew) != NO_ERROR) return nullptr;
  pList->cbCommitted = cbCommitted;

  BYTE* pbNew = Bytes(pList) + walk.cbUsed;
  // The template may be a record of this very list.
  std::memmove(pbNew, pTemplate, ACTIONPRF_FIXEDCB + cchText + 1);
  PActionPrf pNew = reinterpret_cast<PActionPrf>(pbNew);
  pNew->cb = static_cast<ULONG>(cbNew);
  pList->ulCount = walk.ulCount + 1;
  return pNew;
}

ULONG CompactActionPrfList(PActionPrfList pList) {
  if (!pList) return 0;
  BYTE* pbList = Bytes(pList);
  ActionPrfWalk kept{0, sizeof(ActionPrfList)};
  WalkActionPrfList(pList, [&](const ActionPrf* pPrf, ULONG off) {
    if (pPrf->fDeleted) return true;
    // Predefined texts are not stored: they are loaded from the system's
    // libraries again at the next start.
    const ULONG cb = pPrf->fPredefined ? ACTIONPRF_MINCB : pPrf->cb;
    std::memmove(pbList + kept.cbUsed, pbList + off, cb);
    PActionPrf pKept = reinterpret_cast<PActionPrf>(pbList + kept.cbUsed);
    pKept->cb = cb;
    if (pKept->fPredefined) pKept->szMessage[0] = '\0';
    ++kept.ulCount;
    kept.cbUsed += cb;
    return true;
  });
  pList->ulCount = kept.ulCount;
  return kept.cbUsed;
}

PActionPrf FindPredefinedActionPrf(PActionPrfList pList, ULONG ulPredefinedId) {
  if (!pList) return nullptr;
  PActionPrf pFound = nullptr;
  WalkActionPrfList(pList, [&](const ActionPrf* pPrf, ULONG off) {
    if (pPrf->ulPredefinedId == ulPredefinedId && !pPrf->fDeleted) pFound = reinterpret_cast<PActionPrf>(Bytes(pList) + off);
    return pFound == nullptr;
  });
  return pFound;
}

APIRET PublishActionPrfList(const ActionPrfList* pList, PActionPrfList* ppShared, BOOL32 fCreate) {
  return PublishActionPrfListWithin(pList, ppShared, fCreate, UPDATE_MUTEX_TIMEOUT);
}

APIRET PublishActionPrfListWithin(const ActionPrfList* pList, PActionPrfList* ppShared, BOOL32 fCreate,
                                  ULONG ulTimeout) {
  SharedBlockAccess shared(ppShared);
  if (!pList) return ERROR_INVALID_PARAMETER;

  PVOID pv = nullptr;
  // Without the create flag the block must exist already.
  APIRET rc = fCreate ? DosAllocSharedMem(&pv, SHAREMEM_ACTIONPRFLIST, ACTIONPRFLIST_MAXCB, PAG_READ | PAG_WRITE)
                      : ERROR_ALREADY_EXISTS;
  const bool fNew = rc == NO_ERROR;
  if (rc == ERROR_ALREADY_EXISTS) rc = DosGetNamedSharedMem(&pv, SHAREMEM_ACTIONPRFLIST, PAG_READ | PAG_WRITE);
  if (rc != NO_ERROR) return rc;
  shared.Hold(pv);
  PActionPrfList pShared = shared.List();

  const ActionPrfWalk walk = MeasureActionPrfList(pList);
  ULONG cbShared = fNew ? 0 : pShared->cbCommitted;
  rc = CommitUpTo(pShared, cbShared, walk.cbUsed);
  if (rc != NO_ERROR) return rc;

  // A new block has no readers yet: the hook library that creates the mutex
  // starts only after the load has published the list.
  UpdateMutexLock lock;
  if (!fNew) {
    rc = lock.Acquire(ulTimeout);
    if (rc != NO_ERROR) return rc;
  }
  std::memcpy(pShared, pList, walk.cbUsed);
  pShared->cbCommitted = cbShared;
  pShared->ulCount = walk.ulCount;
  return fNew ? NO_ERROR : lock.Release();
}
