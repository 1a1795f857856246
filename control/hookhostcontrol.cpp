#include "hookhostcontrol.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

#include "actionprflist.h"
#include "eventsem.h"
#include "moltrax_names.h"
#include "runsignal.h"

namespace {

constexpr ULONG kUnloadPoll = 100;
constexpr ULONG kStartupWaitSlice = 100;  // how soon a signal or the host's end ends the wait
constexpr char kHostProgram[] = "\\MLTRXHK.BIN";

// This process's access to the shared block, given back on the way out: the
// host's own access keeps the block alive once it has attached.
struct SharedBlockAccess {
  ~SharedBlockAccess() {
    if (pList) DosFreeMem(pList);
  }
  PActionPrfList pList = nullptr;
};

// A descriptor of the started host's process that becomes readable when the
// process ends; closed on every way out. The host is no child of ours (it
// outlives us), so its end cannot be waited for otherwise.
class HostProcess {
 public:
  explicit HostProcess(PID pid) : fd_(pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1) {}
  ~HostProcess() {
    if (fd_ >= 0) close(fd_);
  }
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;
  bool Ended() const {
    pollfd pfd{fd_, POLLIN, 0};
    return fd_ >= 0 && poll(&pfd, 1, 0) == 1;
  }

 private:
  int fd_;
};

APIRET StartHost(const ProfileData* pData, PID* pPid) {
  std::string program = std::string(pData->szCallDir) + kHostProgram;
  CHAR szFailedObject[950] = {};
  STARTDATA sd{};
  sd.Length = 60;
  sd.Related = SSF_RELATED_INDEPENDENT;
  sd.FgBg = SSF_FGBG_BACK;
  sd.PgmName = program.data();
  sd.InheritOpt = SSF_INHERTOPT_PARENT;
  sd.SessionType = SSF_TYPE_PM;
  sd.ObjectBuffer = szFailedObject;
  sd.ObjectBuffLen = sizeof szFailedObject;
  ULONG idSession = 0;
  return DosStartSession(&sd, &idSession, pPid);
}

// The host's report, or ERROR_TIMEOUT after ulTimeout ms; ERROR_INTERRUPT as
// soon as a signal ended the run's request, ERROR_EXE_MARKED_INVALID as soon
// as the host ended without a report (it could not start its work).
APIRET WaitForStartup(HEV hevStartup, PID pidHost, ULONG ulTimeout) {
  const HostProcess host(pidHost);
  for (ULONG ulWaited = 0; ulWaited < ulTimeout; ulWaited += kStartupWaitSlice) {
    const bool fEnded = host.Ended();  // before the wait, so a report made just before the end counts
    const APIRET rc = DosWaitEventSem(hevStartup, kStartupWaitSlice);
    if (rc != ERROR_TIMEOUT) return rc;
    if (RunEndedBySignal()) return ERROR_INTERRUPT;
    if (fEnded) return ERROR_EXE_MARKED_INVALID;
  }
  return ERROR_TIMEOUT;
}

// Whether the host that was told to end is gone: TERMINATE no longer exists,
// or it is a new one that no unload posted, created by a host that another
// load started meanwhile.
bool TerminatedHostGone() {
  EventSem terminate;
  if (terminate.Open(SEM_TERMINATE) != NO_ERROR) return true;
  ULONG ulPosts = 0;
  return DosQueryEventSem(terminate.get(), &ulPosts) == NO_ERROR && ulPosts == 0;
}

}  // namespace

APIRET LoadHookHost(ProfileData* pData) { return LoadHookHostWithin(pData, kHostStartupTimeout); }

APIRET LoadHookHostWithin(ProfileData* pData, ULONG ulTimeout) {
  if (!pData || !pData->pActionPrfList) return ERROR_INVALID_PARAMETER;
  if (QueryHookHost() == NO_ERROR) return ERROR_ACCESS_DENIED;
  EventSem startup;
  APIRET rc = startup.Create(SEM_STARTUP);
  if (rc != NO_ERROR) return rc;
  SharedBlockAccess shared;
  rc = PublishActionPrfList(pData->pActionPrfList, &shared.pList, TRUE);
  PID pidHost = 0;
  if (rc == NO_ERROR) rc = StartHost(pData, &pidHost);
  if (rc == NO_ERROR) rc = WaitForStartup(startup.get(), pidHost, ulTimeout);
  return rc;
}

APIRET UnloadHookHost() { return UnloadHookHostWithin(kHostEndTimeout); }

APIRET UnloadHookHostWithin(ULONG ulTimeout) {
  {
    EventSem terminate;
    if (terminate.Open(SEM_TERMINATE) != NO_ERROR) return ERROR_ACCESS_DENIED;
    if (DosPostEventSem(terminate.get()) != NO_ERROR) return 1;
  }
  // The host closes TERMINATE as the last step of its clean-up. A host
  // that another load starts meanwhile is not waited for, nor one that never
  // ends: after ulTimeout the host could not be told to end.
  for (ULONG ulWaited = 0; ulWaited < ulTimeout; ulWaited += kUnloadPoll) {
    if (RunEndedBySignal()) return ERROR_INTERRUPT;
    DosSleep(kUnloadPoll);
    if (TerminatedHostGone()) return NO_ERROR;
  }
  return 1;
}

APIRET QueryHookHost() {
  EventSem terminate;
  return terminate.Open(SEM_TERMINATE);
}
