// The library's data that is one instance for the whole system, the same
// bytes in every process that has the library loaded.
#pragma once

#include "actionprf.h"
#include "os2.h"

struct HookDllData {
  BOOL fInitialized;               // attached: the recognition hook acts only while set
  PActionPrfList pSharedPrfList;   // the hook host's access to the published list (valid there only)
  HMTX hmtxUpdate;                 // the update mutex as the hook host created it (valid there only)
  HWND hwndLastDefault;            // the box whose button was last made the default
};

// This process's view of the shared data; null when it cannot be had.
HookDllData* HookData();
