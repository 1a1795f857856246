// The look-up of a box's text in the published action profile list, shared
// by the recognition hook and the desktop bridge: the block and the update
// mutex are reached by name for this one look-up, the mutex is held only for
// the walk, and everything is given back on every way out.
#pragma once

#include "actionprfwalk.h"
#include "lookupguards.h"
#include "moltrax_names.h"

// Hands the first active profile whose text matches pszText to
// act(const ActionPrf*), while the mutex is held. False when the block or
// the mutex could not be had (within UPDATE_MUTEX_TIMEOUT) or no profile
// matched.
template <typename Act>
bool LookUpPublishedActionPrf(PCSZ pszText, LineBreaks lineBreaks, Act&& act) {
  SharedBlockAccess block(SHAREMEM_ACTIONPRFLIST);
  if (!block.ok()) return false;
  MutexHandle mutex(SEM_UPDATE);
  if (!mutex.ok()) return false;
  MutexOwnership ownership(mutex.handle(), UPDATE_MUTEX_TIMEOUT);
  if (!ownership.owned()) return false;
  const ActionPrf* pPrf = FindActiveActionPrf(block.list(), pszText, lineBreaks);
  if (!pPrf) return false;
  act(pPrf);
  return true;
}
