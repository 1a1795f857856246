// The control program's operations on its private action profile list, and
// the publishing of that list to the hooks through the named shared block.
//
// A corrupt list (see actionprfwalk.h) is taken as cut at its first record
// that is not whole: the used size ends there, an append or a compaction
// leaves ulCount at the records kept, and a publish writes that count into
// the shared header, so that the published copy is always sound.
#pragma once

#include "actionprf.h"
#include "os2/types.h"

// Empties the list *ppList, with at least cbMin bytes committed and zeroed.
// A null *ppList gets a new 65536-byte object. On failure the object is
// freed and *ppList becomes null. 87 for a null ppList or a cbMin of 0.
APIRET ResetActionPrfList(PActionPrfList* ppList, ULONG cbMin);

// The used size: the offset just behind the last record; 0 for a null list.
ULONG QueryActionPrfListSize(const ActionPrfList* pList);

// Appends a copy of pTemplate (fixed part and text) with room for the
// template's own cb on top, plus 16 spare bytes for a user profile. Returns
// the new record, or null, leaving the list unchanged, when it cannot grow.
PActionPrf AppendActionPrf(PActionPrfList pList, const ActionPrf* pTemplate);

// Drops deleted records and the texts of predefined ones, before the list is
// stored. Returns the used size afterwards; 0 for a null list.
ULONG CompactActionPrfList(PActionPrfList pList);

// The first record with this ulPredefinedId that is not deleted; null if none.
PActionPrf FindPredefinedActionPrf(PActionPrfList pList, ULONG ulPredefinedId);

// Copies the list over the named shared block, creating the block when
// fCreate is set and it does not exist yet. With ppShared, the block's address
// (null without access) is stored there and the access kept for the caller to
// free; otherwise this process's access ends here. Returns 0 or the error
// (640 when another process held the update mutex for UPDATE_MUTEX_TIMEOUT).
APIRET PublishActionPrfList(const ActionPrfList* pList, PActionPrfList* ppShared, BOOL32 fCreate);
// The same with the wait for the update mutex given in milliseconds.
APIRET PublishActionPrfListWithin(const ActionPrfList* pList, PActionPrfList* ppShared, BOOL32 fCreate,
                                  ULONG ulTimeout);
