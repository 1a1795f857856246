// Resource libraries and the texts of their string and message tables.
#include <cstring>

#include "pm.h"
#include "resourcedata.h"

namespace pm {
namespace {

// Copies the text of a string or message resource, cut to the buffer
// (cchMax - 1 characters and the NUL); the number of characters copied.
LONG LoadText(HMODULE hmod, ULONG idType, ULONG id, LONG cchMax, PSZ pchBuffer) {
  if (!pchBuffer || cchMax < 1) {
    SetLastError(PMERR_INVALID_PARAMETERS);
    return 0;
  }
  ResourceData text(hmod, idType, id);
  if (!text) {
    SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return 0;
  }
  size_t length = strnlen(static_cast<const char*>(text.data()), text.size());
  if (length > static_cast<size_t>(cchMax - 1)) length = cchMax - 1;
  std::memcpy(pchBuffer, text.data(), length);
  pchBuffer[length] = '\0';
  return static_cast<LONG>(length);
}

}  // namespace
}  // namespace pm

using namespace pm;

extern "C" {

HLIB APIENTRY WinLoadLibrary(HAB, PCSZ pszLibName) {
  HMODULE hmod = NULLHANDLE;
  if (!pszLibName || DosLoadModule(nullptr, 0, pszLibName, &hmod) != NO_ERROR) {
    SetLastError(PMERR_LIBRARY_LOAD_FAILED);
    return NULLHANDLE;
  }
  return hmod;
}

BOOL APIENTRY WinDeleteLibrary(HAB, HLIB libhandle) {
  if (DosFreeModule(libhandle) != NO_ERROR) {
    SetLastError(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  return TRUE;
}

LONG APIENTRY WinLoadString(HAB, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
  return LoadText(hmod, RT_STRING, id, cchMax, pchBuffer);
}

ULONG APIENTRY WinLoadMessage(HAB, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
  return static_cast<ULONG>(LoadText(hmod, RT_MESSAGE, id, cchMax, pchBuffer));
}

}  // extern "C"
