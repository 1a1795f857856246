// Loading, unloading and querying the hook host: "Moltrax! is active" means
// the host runs, and the one sign of that is its TERMINATE semaphore.
#pragma once

#include "os2.h"
#include "profiledata.h"

// How long a load waits for the host's report, and an unload for the host's
// end, in milliseconds.
constexpr ULONG kHostStartupTimeout = 60000;
constexpr ULONG kHostEndTimeout = 30000;

// Publishes the record's list into a new shared block and starts the hook
// host from the program's directory; 0 once the host reported both hooks
// installed, 5 when a host already runs, 87 without a record or list, else
// the error of the failing step (640 when the host did not report in 60 s,
// 192 when it ended without a report, 95 when a signal ended the run's
// request during the wait).
APIRET LoadHookHost(ProfileData* pData);
// The same with the wait for the report given in milliseconds.
APIRET LoadHookHostWithin(ProfileData* pData, ULONG ulTimeout);
// Tells the host to end and waits until it is gone (or replaced by the host
// of another load): 0; 5 when no host runs; 1 when the end signal could not
// be given or the host did not end within 30 s; 95 when a signal ended the
// run's request during the wait.
APIRET UnloadHookHost();
// The same with the wait for the host's end given in milliseconds.
APIRET UnloadHookHostWithin(ULONG ulTimeout);
// 0 when a host runs, else the error of opening TERMINATE (normally 187).
APIRET QueryHookHost();
