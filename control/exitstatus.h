// The exit status of a run, for scripts. A shell sees only 8 bits of a
// result, so the OS/2 result codes (shown in the result boxes) are not passed
// on as they are: every outcome has a status of its own, the same with or
// without /Batch and /Quiet. The help text and the README table them.
#pragma once

#include "os2.h"
#include "os2/pmdisplay.h"

enum class ExitStatus : int {
  kDone = 0,                   // help, loaded, unloaded, active, /Initialize in its state, settings closed
  kCannotUnload = 1,           // /Unload: the hook host could not be told to end
  kActiveAlready = 5,          // /Load: already active; /Unload: not active
  kNoPresentationManager = 10,
  kSettingsUnreadable = 11,    // MOLTRAX.INI cannot be read or placed
  kNoProgramDirectory = 12,    // the program's directory cannot be made current
  kNoResourceLibrary = 13,
  kNamedObjectsUnusable = 14,  // the named objects cannot be created or opened
  kSettingsNotSaved = 15,      // the settings could not be written (a full disk, ...)
  kProfileFileFailed = 16,     // /Import: the file has an error; /Export: standard output cannot be written
  kHostNotStarted = 20,        // MLTRXHK.BIN missing or not executable
  kHostSilent = 21,            // the hook host did not report within 60 s
  kLoadUnderWay = 22,          // another load is starting the hook host
  kLoadFailed = 23,            // any other failure of a load
  kInitializeRunning = 24,     // another /Initialize run is loading
  kSettingsOpen = 30,          // a settings window is open already
  kSettingsFailed = 31,        // the settings window could not be created (no display, ...)
  kDisplayLost = 32,           // the X server went away under a window
  kInvalidParameter = 87,
  kNotActive = 187,            // /Status: not active
  kInterrupted = 130,          // ended by Ctrl+C (SIGINT), as a shell reports it
  kTerminated = 143,           // ended by a request to end (SIGTERM) or a hang-up (SIGHUP)
};

// The platform ends a program whose display went away with this status.
static_assert(static_cast<int>(ExitStatus::kDisplayLost) == PMEXIT_DISPLAY_LOST);

// The status of a load request that ended with rc.
ExitStatus ExitStatusOfLoad(APIRET rc);
// The status of a run whose request a signal of this kind ended.
ExitStatus ExitStatusOfSignal(ULONG ulSignalKind);
