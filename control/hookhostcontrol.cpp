#include "hookhostcontrol.h"

#include <string>

#include "actionprflist.h"
#include "eventsem.h"
#include "moltrax_names.h"
#include "runsignal.h"

namespace {

constexpr ULONG kStartupTimeout = 60000;
constexpr ULONG kUnloadPoll = 100;
constexpr ULONG kStartupWaitSlice = 100;  // how soon a signal ends the wait
constexpr char kHostProgram[] = "\\MLTRXHK.BIN";

// This process's access to the shared block, given back on the way out: the
// host's own access keeps the block alive once it has attached.
struct SharedBlockAccess {
  ~SharedBlockAccess() {
    if (pList) DosFreeMem(pList);
  }
  PActionPrfList pList = nullptr;
};

APIRET StartHost(const ProfileData* pData) {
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
  PID pid = 0;
  return DosStartSession(&sd, &idSession, &pid);
}

// The host's report, or ERROR_TIMEOUT after 60 s; ERROR_INTERRUPT as soon as
// a signal ended the run's request.
APIRET WaitForStartup(HEV hevStartup) {
  for (ULONG ulWaited = 0; ulWaited < kStartupTimeout; ulWaited += kStartupWaitSlice) {
    const APIRET rc = DosWaitEventSem(hevStartup, kStartupWaitSlice);
    if (rc != ERROR_TIMEOUT) return rc;
    if (RunEndedBySignal()) return ERROR_INTERRUPT;
  }
  return ERROR_TIMEOUT;
}

}  // namespace

APIRET LoadHookHost(ProfileData* pData) {
  if (!pData || !pData->pActionPrfList) return ERROR_INVALID_PARAMETER;
  if (QueryHookHost() == NO_ERROR) return ERROR_ACCESS_DENIED;
  EventSem startup;
  APIRET rc = startup.Create(SEM_STARTUP);
  if (rc != NO_ERROR) return rc;
  SharedBlockAccess shared;
  rc = PublishActionPrfList(pData->pActionPrfList, &shared.pList, TRUE);
  if (rc == NO_ERROR) rc = StartHost(pData);
  if (rc == NO_ERROR) rc = WaitForStartup(startup.get());
  return rc;
}

APIRET UnloadHookHost() {
  {
    EventSem terminate;
    if (terminate.Open(SEM_TERMINATE) != NO_ERROR) return ERROR_ACCESS_DENIED;
    if (DosPostEventSem(terminate.get()) != NO_ERROR) return 1;
  }
  // The host closes TERMINATE as the last step of its clean-up. The wait
  // has no time limit: only a signal that ends the run's request ends it.
  do {
    if (RunEndedBySignal()) return ERROR_INTERRUPT;
    DosSleep(kUnloadPoll);
  } while (QueryHookHost() == NO_ERROR);
  return NO_ERROR;
}

APIRET QueryHookHost() {
  EventSem terminate;
  return terminate.Open(SEM_TERMINATE);
}
