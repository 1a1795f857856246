// The OS/2 profile API (PMSHAPI) subset that this platform implements:
// profile files of named binary values, grouped by application name.
//
// Application and key names are compared case-sensitively, as OS/2 does.
// Errors are reported through WinGetLastError of the calling thread.
//
// File format (text, readable in an editor; every value keeps its exact
// length):
//   ["application"]
//   "key"="value"
// Names and values are quoted; inside the quotes a byte stands for itself
// when it is printable ASCII (0x20 to 0x7E) other than '"' and '\', and is
// written as \xHH otherwise ('"' as \", '\' as \\). Blank lines are allowed;
// anything else makes the file malformed, and a malformed file does not open.
// Every change rewrites the whole file atomically (a new file in the same
// directory, flushed to disk, then renamed over the old one).
//
// A profile is a regular file of at most 16 MiB (PMERR_INI_FILE_CORRUPT when
// larger; a pipe or device does not open, PMERR_OPENING_INI_FILE). A symbolic
// link stands for the file it names, which is replaced in its own directory;
// a link to no file or to no regular file cannot be written. A file whose
// mode allows no write, or none for the caller, refuses every change with
// PMERR_INI_READ_ONLY, for root as well. A new file gets the mode the umask
// leaves of 0666; a replaced one keeps its mode.
#pragma once

#include "os2/types.h"
#include "os2/win.h"

extern "C" {

typedef LHANDLE HINI;
typedef HINI* PHINI;

// Opens a profile file by OS/2 path. A file that does not exist opens empty
// when its directory exists and is created by the first write. So does one in
// the directory of the user's profile (that of USER_INI when the variable is
// not set) on a new account: the first write makes that directory, mode 0700,
// when the directory above it exists.
HINI APIENTRY PrfOpenProfile(HAB hab, PCSZ pszFileName);
BOOL APIENTRY PrfCloseProfile(HINI hini);

// The length of a value; FALSE (PMERR_NOT_IN_IDX) when there is none.
BOOL APIENTRY PrfQueryProfileSize(HINI hini, PCSZ pszAppName, PCSZ pszKeyName, PULONG pcb);
// Copies a value, cut to *pcb bytes; *pcb receives the number copied.
BOOL APIENTRY PrfQueryProfileData(HINI hini, PCSZ pszAppName, PCSZ pszKeyName, PVOID pBuffer,
                                  PULONG pcb);
// Stores a value of cb bytes. Null data of length 0 deletes the key; a null
// key deletes the application with all its keys.
BOOL APIENTRY PrfWriteProfileData(HINI hini, PCSZ pszAppName, PCSZ pszKeyName, const void* pData,
                                  ULONG cb);

}  // extern "C"
