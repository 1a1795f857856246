// What the box benchmarks share: a list of press profiles and the real hook
// host started on it as the control program's load starts it, in the
// benchmark's namespace.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "actionprflist.h"
#include "moltrax_names.h"
#include "os2.h"

extern char** environ;

inline std::string ProfileText(int i) {
  char sz[32];
  std::snprintf(sz, sizeof sz, "Profile text no %04d", i);
  return sz;
}

// A private list of cProfiles press profiles for MBID_OK, freed on the way out.
class ProfileList {
 public:
  explicit ProfileList(int cProfiles) {
    ResetActionPrfList(&pList_, ACTIONPRFLIST_PAGECB);
    for (int i = 0; i < cProfiles; ++i) {
      const std::string text = ProfileText(i);
      std::vector<BYTE> record(ACTIONPRF_FIXEDCB + text.size() + 1);
      auto* pPrf = reinterpret_cast<PActionPrf>(record.data());
      pPrf->ulButtonId = MBID_OK;
      pPrf->ulAction = ACTION_PRESS;
      pPrf->fActive = 1;
      text.copy(pPrf->szMessage, text.size());
      AppendActionPrf(pList_, pPrf);
    }
  }
  // Press profiles for the texts, each pressing the button.
  ProfileList(const std::vector<std::string>& texts, ULONG ulButtonId) {
    ResetActionPrfList(&pList_, ACTIONPRFLIST_PAGECB);
    for (const std::string& text : texts) {
      std::vector<BYTE> record(ACTIONPRF_FIXEDCB + text.size() + 1);
      auto* pPrf = reinterpret_cast<PActionPrf>(record.data());
      pPrf->ulButtonId = ulButtonId;
      pPrf->ulAction = ACTION_PRESS;
      pPrf->fActive = 1;
      text.copy(pPrf->szMessage, text.size());
      AppendActionPrf(pList_, pPrf);
    }
  }
  ~ProfileList() { DosFreeMem(pList_); }
  ProfileList(const ProfileList&) = delete;
  ProfileList& operator=(const ProfileList&) = delete;
  PActionPrfList get() const { return pList_; }

 private:
  PActionPrfList pList_ = nullptr;
};

// The hook host, loaded as the control program loads it and unloaded by
// TERMINATE when the object goes.
class HookHost {
 public:
  HookHost(const ProfileList& list, const std::string& path) {
    HEV hevStartup = NULLHANDLE;
    PActionPrfList pShared = nullptr;
    DosCreateEventSem(SEM_STARTUP, &hevStartup, 0, FALSE);
    PublishActionPrfList(list.get(), &pShared, TRUE);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    ok_ = posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) == 0 &&
          DosWaitEventSem(hevStartup, 60000) == NO_ERROR;
    DosFreeMem(pShared);
    DosCloseEventSem(hevStartup);
  }
  ~HookHost() {
    HEV hev = NULLHANDLE;
    if (DosOpenEventSem(SEM_TERMINATE, &hev) == NO_ERROR) {
      DosPostEventSem(hev);
      DosCloseEventSem(hev);
    }
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  HookHost(const HookHost&) = delete;
  HookHost& operator=(const HookHost&) = delete;
  bool ok() const { return ok_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool ok_ = false;
};
