// The OS/2 base API (DOSCALLS) subset that this platform implements.
#pragma once

#include "os2/errors.h"
#include "os2/types.h"

extern "C" {

// ---- Memory objects -------------------------------------------------------

#define PAG_READ 0x00000001
#define PAG_WRITE 0x00000002
#define PAG_EXECUTE 0x00000004
#define PAG_GUARD 0x00000008
#define PAG_COMMIT 0x00000010
#define PAG_DECOMMIT 0x00000020
#define OBJ_TILE 0x00000040
#define PAG_DEFAULT 0x00000400
#define PAG_SHARED 0x00002000
#define PAG_FREE 0x00004000
#define PAG_BASE 0x00010000
#define fPERM (PAG_EXECUTE | PAG_READ | PAG_WRITE)

APIRET APIENTRY DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag);
APIRET APIENTRY DosSetMem(PVOID pb, ULONG cb, ULONG flag);
APIRET APIENTRY DosFreeMem(PVOID pb);
// Size of the run of pages from pb that share the attributes returned in
// *pFlag (PAG_COMMIT or PAG_FREE, PAG_SHARED, PAG_BASE and the access bits).
APIRET APIENTRY DosQueryMem(PVOID pb, PULONG pcb, PULONG pFlag);

// Named shared memory: names begin with "\SHAREMEM\", are case-insensitive
// and are seen by every process of the user.
APIRET APIENTRY DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag);
APIRET APIENTRY DosGetNamedSharedMem(PPVOID ppb, PCSZ pszName, ULONG flag);

// ---- Semaphores -----------------------------------------------------------

#define DC_SEM_SHARED 0x01
#define SEM_INDEFINITE_WAIT ((ULONG)-1)
#define SEM_IMMEDIATE_RETURN 0UL

APIRET APIENTRY DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL32 fState);
APIRET APIENTRY DosOpenEventSem(PCSZ pszName, PHEV phev);
APIRET APIENTRY DosCloseEventSem(HEV hev);
APIRET APIENTRY DosPostEventSem(HEV hev);
APIRET APIENTRY DosResetEventSem(HEV hev, PULONG pulPostCt);
APIRET APIENTRY DosWaitEventSem(HEV hev, ULONG ulTimeout);
APIRET APIENTRY DosQueryEventSem(HEV hev, PULONG pulPostCt);

APIRET APIENTRY DosCreateMutexSem(PCSZ pszName, PHMTX phmtx, ULONG flAttr, BOOL32 fState);
APIRET APIENTRY DosOpenMutexSem(PCSZ pszName, PHMTX phmtx);
APIRET APIENTRY DosCloseMutexSem(HMTX hmtx);
APIRET APIENTRY DosRequestMutexSem(HMTX hmtx, ULONG ulTimeout);
APIRET APIENTRY DosReleaseMutexSem(HMTX hmtx);

// The platform's own: named shared memory and semaphores live in a private
// directory of the user (moved by the environment variable OS2_NAMESPACE).
// Writes its host path to pszDir (cut to cbDir) and tells whether it can be
// used: 0; ERROR_PATH_NOT_FOUND when it cannot be made; ERROR_ACCESS_DENIED
// when it is not a private directory of this user (another user's, open to
// others, a symbolic link). While it cannot be used, every named object
// call fails with ERROR_ACCESS_DENIED.
APIRET APIENTRY Os2QueryNamespace(PSZ pszDir, ULONG cbDir);

// The platform's own: whether a directory (an OS/2 path) is part of an
// installation for all users: it belongs to another user (as the system's
// directories belong to root) and this user cannot write it. A program
// installed there keeps its users' settings elsewhere as a matter of course.
BOOL APIENTRY Os2IsSharedInstallation(PCSZ pszDir);

// ---- Time and sound -------------------------------------------------------

APIRET APIENTRY DosSleep(ULONG msec);
APIRET APIENTRY DosBeep(ULONG frequency, ULONG duration);

// ---- Exception handlers ---------------------------------------------------

#define XCPT_CONTINUE_SEARCH 0x00000000
#define XCPT_CONTINUE_EXECUTION 0xFFFFFFFF
#define XCPT_SIGNAL 0xC0010003
#define XCPT_SIGNAL_INTR 1
#define XCPT_SIGNAL_KILLPROC 3
#define XCPT_SIGNAL_BREAK 4
#define EXCEPTION_MAXIMUM_PARAMETERS 4

typedef struct _EXCEPTIONREPORTRECORD {
  ULONG ExceptionNum;
  ULONG fHandlerFlags;
  struct _EXCEPTIONREPORTRECORD* NestedExceptionReportRecord;
  PVOID ExceptionAddress;
  ULONG cParameters;
  ULONG ExceptionInfo[EXCEPTION_MAXIMUM_PARAMETERS];
} EXCEPTIONREPORTRECORD, *PEXCEPTIONREPORTRECORD;

typedef struct _CONTEXT {
  ULONG ContextFlags;
} CONTEXTRECORD, *PCONTEXTRECORD;

struct _EXCEPTIONREGISTRATIONRECORD;
typedef ULONG APIENTRY _ERR(PEXCEPTIONREPORTRECORD, struct _EXCEPTIONREGISTRATIONRECORD*,
                            PCONTEXTRECORD, PVOID);
typedef _ERR* ERR;

typedef struct _EXCEPTIONREGISTRATIONRECORD {
  struct _EXCEPTIONREGISTRATIONRECORD* prev_structure;
  ERR ExceptionHandler;
} EXCEPTIONREGISTRATIONRECORD, *PEXCEPTIONREGISTRATIONRECORD;

// Signals (SIGINT as XCPT_SIGNAL_INTR, SIGTERM and SIGHUP as
// XCPT_SIGNAL_KILLPROC) reach the handlers registered by the process's main
// thread, on a thread of the platform and never in signal context, so that a
// handler may post window messages. When every handler continues the search,
// the signal takes its default action.
APIRET APIENTRY DosSetExceptionHandler(PEXCEPTIONREGISTRATIONRECORD pERegRec);
APIRET APIENTRY DosUnsetExceptionHandler(PEXCEPTIONREGISTRATIONRECORD pERegRec);

// ---- Drives and directories ------------------------------------------------
// Drive Z: is the root of the file system; other drives are mapped to host
// directories by the environment variables OS2_DRIVE_<letter>.

APIRET APIENTRY DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
APIRET APIENTRY DosSetDefaultDisk(ULONG disknum);
APIRET APIENTRY DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf);
APIRET APIENTRY DosSetCurrentDir(PCSZ pszDir);

// ---- Modules ----------------------------------------------------------------

APIRET APIENTRY DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod);
APIRET APIENTRY DosFreeModule(HMODULE hmod);
APIRET APIENTRY DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn);
APIRET APIENTRY DosQueryModuleHandle(PCSZ pszModname, PHMODULE phmod);
APIRET APIENTRY DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch);

// ---- Resources ----------------------------------------------------------------
// Resources of a module's resource directory (OS2_RESOURCES in os2/module.h);
// module 0 is the executable. The data is read-only and stays valid while
// the module is loaded. A module without the resource gives
// ERROR_INVALID_PARAMETER, an unknown module handle ERROR_INVALID_HANDLE.

APIRET APIENTRY DosGetResource(HMODULE hmod, ULONG idType, ULONG idName, PPVOID ppb);
APIRET APIENTRY DosQueryResourceSize(HMODULE hmod, ULONG idType, ULONG idName, PULONG pcb);
// Gives back what DosGetResource handed out; ERROR_ACCESS_DENIED for any
// other address.
APIRET APIENTRY DosFreeResource(PVOID pb);

// ---- Environment and national language support --------------------------

APIRET APIENTRY DosScanEnv(PCSZ pszName, PCSZ* ppszValue);

typedef struct _COUNTRYCODE {
  ULONG country;
  ULONG codepage;
} COUNTRYCODE, *PCOUNTRYCODE;

APIRET APIENTRY DosMapCase(ULONG cb, const COUNTRYCODE* pcc, PCHAR pch);

}  // extern "C"

// ---- Sessions -------------------------------------------------------------------

extern "C" {

typedef ULONG PID;
typedef PID* PPID;

#define SSF_RELATED_INDEPENDENT 0
#define SSF_RELATED_CHILD 1
#define SSF_FGBG_FORE 0
#define SSF_FGBG_BACK 1
#define SSF_INHERTOPT_SHELL 0
#define SSF_INHERTOPT_PARENT 1
#define SSF_TYPE_DEFAULT 0
#define SSF_TYPE_FULLSCREEN 1
#define SSF_TYPE_WINDOWABLEVIO 2
#define SSF_TYPE_PM 3
#define SSF_TYPE_VDM 4
#define SSF_TYPE_WINDOWEDVDM 7
#define SSF_TRACEOPT_NONE 0

// The session manager's start data, fields in OS/2's order. OS/2's structure
// is 60 bytes with 32-bit pointers; here the pointers are the host's, so the
// structure is larger, and Length 60 (the full OS/2 structure) is accepted
// as meaning all of it.
typedef struct _STARTDATA {
  USHORT Length;
  USHORT Related;
  USHORT FgBg;
  USHORT TraceOpt;
  PSZ PgmTitle;
  PSZ PgmName;
  PBYTE PgmInputs;
  PBYTE TermQ;
  PBYTE Environment;
  USHORT InheritOpt;
  USHORT SessionType;
  PSZ IconFile;
  ULONG PgmHandle;
  USHORT PgmControl;
  USHORT InitXPos;
  USHORT InitYPos;
  USHORT InitXSize;
  USHORT InitYSize;
  USHORT Reserved;
  PSZ ObjectBuffer;
  ULONG ObjectBuffLen;
} STARTDATA, *PSTARTDATA;

// Starts a Presentation Manager program (SessionType SSF_TYPE_PM) by its
// OS/2 path as an independent session (Related 0): a process of its own
// session that outlives its starter and is never its child, in the
// background, without a console (its standard handles are /dev/null) and
// with no other handle of the starter. PgmInputs are its arguments,
// separated by blanks; Environment, when given, is its environment (NAME=VALUE
// strings each ending with a NUL, and a NUL after the last), else it gets the
// starter's. A program that cannot be started fails at once with the error of
// the start (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_BAD_EXE_FORMAT). Other session types and related sessions give
// ERROR_INVALID_PARAMETER. *pidSession and *ppid, when asked for, receive the
// session id and the process id (the same number here).
//
// The text session types (SSF_TYPE_FULLSCREEN, SSF_TYPE_WINDOWABLEVIO,
// SSF_TYPE_VDM, SSF_TYPE_WINDOWEDVDM) start the platform's text session
// window, pmvio, beside the base library, titled PgmTitle, running PgmName
// or, without one, the session's command processor: $SHELL of the session's
// environment, else /bin/sh, with PgmInputs as its arguments; started in the
// background (FgBg 1), its window is shown behind the windows already there
// and not made active. The DOS types run the same shell (there is no DOS);
// the full-screen types open maximised. A command processor that cannot be run fails at once as a
// program that cannot be started does.
APIRET APIENTRY DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid);

}  // extern "C"
