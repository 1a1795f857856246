// The action profile record and the list that holds the records back to back.
// The same bytes are the control program's working copy, the value stored in
// the settings file and the block published to the hooks, so the layout is
// fixed here to the byte.
#pragma once

#include <cstddef>

#include "os2/types.h"

// What is done with the named push button of a matching message box.
#define ACTION_PRESS 0
#define ACTION_DEFAULT 1
#define ACTION_DISABLE 2

// Posted by the recognition hook to a matching message box; the value is also
// the marker carried in mp1.
#define WM_BUTTONACTION 0xFEDC

// A list lives in one memory object of this many reserved bytes, committed
// from its start in pages as it grows; it can never grow beyond the object.
#define ACTIONPRFLIST_MAXCB 65536
#define ACTIONPRFLIST_PAGECB 4096

// How much of a PM message box's text the recognition hook reads and
// compares: a longer text matches only a profile of its first this many
// characters.
#define ACTIONPRF_BOXTEXT_CCH 255

// Longest wait for the mutex that guards the published list, in milliseconds.
#define UPDATE_MUTEX_TIMEOUT 2000

// Records follow each other with any cb, so they sit at any address: packing
// makes every field access an unaligned access the compiler knows about.
#pragma pack(push, 1)

typedef struct _ActionPrf {
  ULONG cb;              // the whole record: fixed part, text, NUL and spare bytes
  ULONG ulButtonId;      // window id of the push button
  ULONG ulAction;        // ACTION_PRESS, ACTION_DEFAULT or ACTION_DISABLE
  ULONG fActive;         // takes part in matching only when non-zero
  ULONG fPredefined;     // the text comes from a system library
  ULONG ulPredefinedId;  // the resource string id of a predefined profile's label
  ULONG fDeleted;        // logically removed; skipped by matching, dropped by compaction
  CHAR szMessage[1];     // the message box text, NUL-terminated, then spare bytes up to cb
} ActionPrf, *PActionPrf;

typedef struct _ActionPrfList {
  ULONG cbCommitted;  // committed bytes of the object holding the list
  ULONG ulCount;      // records that follow the header, deleted ones included
} ActionPrfList, *PActionPrfList;

#pragma pack(pop)

// The fixed part of a record, before its text.
#define ACTIONPRF_FIXEDCB 28
// The smallest record: the fixed part and the NUL of an empty text.
#define ACTIONPRF_MINCB 29

static_assert(offsetof(ActionPrf, cb) == 0);
static_assert(offsetof(ActionPrf, ulButtonId) == 4);
static_assert(offsetof(ActionPrf, ulAction) == 8);
static_assert(offsetof(ActionPrf, fActive) == 12);
static_assert(offsetof(ActionPrf, fPredefined) == 16);
static_assert(offsetof(ActionPrf, ulPredefinedId) == 20);
static_assert(offsetof(ActionPrf, fDeleted) == 24);
static_assert(offsetof(ActionPrf, szMessage) == ACTIONPRF_FIXEDCB);
static_assert(sizeof(ActionPrf) == ACTIONPRF_MINCB);
static_assert(alignof(ActionPrf) == 1);
static_assert(offsetof(ActionPrfList, cbCommitted) == 0);
static_assert(offsetof(ActionPrfList, ulCount) == 4);
static_assert(sizeof(ActionPrfList) == 8);
