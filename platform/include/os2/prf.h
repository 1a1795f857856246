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
#pragma once

#include "os2/types.h"
#include "os2/win.h"

extern "C" {

typedef LHANDLE HINI;
typedef HINI* PHINI;

// Opens a profile file by OS/2 path. A file that does not exist opens empty
// when its directory exists and is created by the first write.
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
