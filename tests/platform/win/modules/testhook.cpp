// A hook module for the tests of system-wide hooks.
#include "testhook.h"

namespace {

// Only observes: sent grows with each counted message, while lastSent keeps just the latest.
void EXPENTRY CountingSendMsgHook(HAB, PSMHSTRUCT psmh, BOOL) {
  if (!IsCountedMessage(psmh->msg)) return;
  TestHookShared()->sent++;
  TestHookShared()->lastSent = psmh->msg;
}

// Counts before deciding, so a consumed message is included in retrieved. Returning TRUE consumes
// it.
BOOL EXPENTRY CountingInputHook(HAB, PQMSG pqmsg, ULONG) {
  if (!IsCountedMessage(pqmsg->msg)) return FALSE;
  TestHookShared()->retrieved++;
  return pqmsg->msg == TestHookShared()->consumeMsg;
}

}  // namespace

OS2_EXPORTS({1, reinterpret_cast<PFN>(CountingSendMsgHook)}, {2, reinterpret_cast<PFN>(CountingInputHook)});
