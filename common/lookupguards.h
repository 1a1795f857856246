// What a look-up in the published list or one record of the journal
// acquires, each given back when its guard goes, on every way out.
#pragma once

#include "actionprf.h"
#include "os2.h"

// This process's access to a named shared block.
class SharedBlockAccess {
 public:
  explicit SharedBlockAccess(PCSZ pszName) : rc_(DosGetNamedSharedMem(&pBlock_, pszName, PAG_READ | PAG_WRITE)) {}
  ~SharedBlockAccess() {
    if (rc_ == NO_ERROR) DosFreeMem(pBlock_);
  }
  SharedBlockAccess(const SharedBlockAccess&) = delete;
  SharedBlockAccess& operator=(const SharedBlockAccess&) = delete;
  bool ok() const { return rc_ == NO_ERROR; }
  const ActionPrfList* list() const { return static_cast<const ActionPrfList*>(pBlock_); }
  PVOID block() const { return pBlock_; }

 private:
  PVOID pBlock_ = nullptr;
  APIRET rc_;
};

// An opened named mutex.
class MutexHandle {
 public:
  explicit MutexHandle(PCSZ pszName) : rc_(DosOpenMutexSem(pszName, &hmtx_)) {}
  ~MutexHandle() {
    if (rc_ == NO_ERROR) DosCloseMutexSem(hmtx_);
  }
  MutexHandle(const MutexHandle&) = delete;
  MutexHandle& operator=(const MutexHandle&) = delete;
  bool ok() const { return rc_ == NO_ERROR; }
  HMTX handle() const { return hmtx_; }

 private:
  HMTX hmtx_ = NULLHANDLE;
  APIRET rc_;
};

// Ownership of a mutex. A request that finds the owner dead
// (ERROR_SEM_OWNER_DIED) owns the mutex as well and must release it, or
// every later request in the system waits out its time-out.
class MutexOwnership {
 public:
  MutexOwnership(HMTX hmtx, ULONG ulTimeout) : hmtx_(hmtx) {
    const APIRET rc = DosRequestMutexSem(hmtx, ulTimeout);
    fOwned_ = rc == NO_ERROR || rc == ERROR_SEM_OWNER_DIED;
  }
  ~MutexOwnership() {
    if (fOwned_) DosReleaseMutexSem(hmtx_);
  }
  MutexOwnership(const MutexOwnership&) = delete;
  MutexOwnership& operator=(const MutexOwnership&) = delete;
  bool owned() const { return fOwned_; }

 private:
  HMTX hmtx_;
  bool fOwned_;
};
