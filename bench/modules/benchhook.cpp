// A system-wide send-message hook that looks at every message and acts on
// none, as the recognition hook does for everything but a message box's
// focus change: what the benchmark adds to each message.
#include "os2.h"

namespace {

volatile ULONG g_seen = 0;

void EXPENTRY IgnoringSendMsgHook(HAB, PSMHSTRUCT psmh, BOOL) {
  if (psmh->msg == WM_FOCUSCHANGE && SHORT1FROMMP(psmh->mp2) == TRUE) g_seen = g_seen + 1;
}

}  // namespace

OS2_EXPORTS({1, reinterpret_cast<PFN>(IgnoringSendMsgHook)});
