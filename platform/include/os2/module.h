// How a module (an ELF shared object loaded by OS/2 name) declares what the
// platform's module loader finds in it.
#pragma once

#include "os2/types.h"

extern "C" {

// One entry of a module's export table; the table ends with ordinal 0.
typedef struct _OS2EXPORT {
  ULONG ulOrdinal;
  PFN pfn;
} OS2EXPORT;

// The data segment of a module that is one instance for all processes (as the
// data of a DLL built with a shared data segment): created zero-filled at the
// first load anywhere, the same bytes in every process that loads the module,
// gone when the last of them ends. Returns null when it cannot be had.
PVOID APIENTRY Os2QueryModuleSharedData(PCSZ pszModname, ULONG cb);

}  // extern "C"

// Declares the export table of a module:
//   OS2_EXPORTS({1, (PFN)InitHookDll}, {2, (PFN)TermHookDll});
#define OS2_EXPORTS(...)                                                       \
  extern "C" __attribute__((visibility("protected"), used)) const OS2EXPORT      \
      Os2ExportTable[] = {__VA_ARGS__, {0, nullptr}}
