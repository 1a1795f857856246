/*
 * Resolves the linked module and then its entry points in a chain that stops at the first error
 * and returns it.
 */
#include "hooklibrary.h"

APIRET BindHookLibrary(HookLibrary& lib) {
  PFN pfnInit = nullptr, pfnTerm = nullptr;
  APIRET rc = DosQueryModuleHandle(MLTRXDLL_MODNAME, &lib.hmod);
  if (rc == NO_ERROR) rc = DosQueryProcAddr(lib.hmod, ORD_INITHOOKDLL, nullptr, &pfnInit);
  if (rc == NO_ERROR) rc = DosQueryProcAddr(lib.hmod, ORD_TERMHOOKDLL, nullptr, &pfnTerm);
  if (rc == NO_ERROR) rc = DosQueryProcAddr(lib.hmod, ORD_SENDMSGHOOK, nullptr, &lib.pfnSendMsgHook);
  if (rc == NO_ERROR) rc = DosQueryProcAddr(lib.hmod, ORD_INPUTHOOK, nullptr, &lib.pfnInputHook);
  // A lookup that was not reached leaves its local null, so the field becomes null too.
  lib.pfnInit = reinterpret_cast<PFNINITHOOKDLL>(pfnInit);
  lib.pfnTerm = reinterpret_cast<PFNTERMHOOKDLL>(pfnTerm);
  return rc;
}
