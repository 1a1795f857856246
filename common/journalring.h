// The records of answered boxes on their way from the hooks to the hook
// host, which writes them to the journal file. The ring lives in named shared
// memory that the host creates; a hook puts a record into a free slot and
// posts the host's event semaphore, and never waits for either: when no slot
// is free the record is only counted, and the host's next line tells how
// many were lost.
//
// A slot goes free -> writing (claimed by one compare-and-swap) -> ready
// (filled) -> free (taken by the host). The host puts the ready records in
// the order in which they were claimed.
#pragma once

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "os2.h"

// The ring and the host's wake-up.
inline constexpr char SHAREMEM_JOURNAL[] = "\\SHAREMEM\\MOLTRAX\\JOURNAL";
inline constexpr char SEM_JOURNAL[] = "\\SEM32\\MOLTRAX\\JOURNAL";

enum : ULONG { JOURNALSLOT_FREE = 0, JOURNALSLOT_WRITING = 1, JOURNALSLOT_READY = 2 };

// Texts are the box's own, code page 437, cut to their field and ending with
// a NUL.
struct JournalRecord {
  ULONG ulState;
  ULONG pid;          // the process that answered the box (and writes the slot)
  ULONG ulSequence;   // the order of the claims
  ULONG ulAction;     // ACTION_PRESS, ACTION_DEFAULT or ACTION_DISABLE
  std::int64_t llSeconds;  // when, as the system clock counts (UTC)
  ULONG ulNanoseconds;
  ULONG ulButtonId;
  CHAR szProgram[64];
  CHAR szTitle[128];
  CHAR szButton[64];
  CHAR szText[736];
};
static_assert(sizeof(JournalRecord) == 1024);

inline constexpr ULONG JOURNALRING_SLOTS = 63;

struct JournalRing {
  ULONG ulNextSequence;
  ULONG cLost;  // records that found no free slot since the host last looked
  ULONG aulReserved[14];
  JournalRecord aSlots[JOURNALRING_SLOTS];
};
static_assert(offsetof(JournalRing, aSlots) == 64);
static_assert(sizeof(JournalRing) <= 65536);

// A hook's side: copies the record into a free slot, or counts it as lost.
inline bool PutJournalRecord(JournalRing* pRing, const JournalRecord& record) {
  const ULONG ulSequence = std::atomic_ref(pRing->ulNextSequence).fetch_add(1, std::memory_order_relaxed);
  for (ULONG i = 0; i < JOURNALRING_SLOTS; ++i) {
    JournalRecord& slot = pRing->aSlots[(ulSequence + i) % JOURNALRING_SLOTS];
    ULONG ulFree = JOURNALSLOT_FREE;
    if (!std::atomic_ref(slot.ulState).compare_exchange_strong(ulFree, JOURNALSLOT_WRITING, std::memory_order_acquire))
      continue;
    std::atomic_ref(slot.pid).store(record.pid, std::memory_order_relaxed);
    std::memcpy(reinterpret_cast<char*>(&slot) + offsetof(JournalRecord, ulSequence),
                reinterpret_cast<const char*>(&record) + offsetof(JournalRecord, ulSequence),
                sizeof record - offsetof(JournalRecord, ulSequence));
    slot.ulSequence = ulSequence;
    std::atomic_ref(slot.ulState).store(JOURNALSLOT_READY, std::memory_order_release);
    return true;
  }
  std::atomic_ref(pRing->cLost).fetch_add(1, std::memory_order_relaxed);
  return false;
}

// The host's side: the ready records in the order of their claims, each slot
// given back; *pcLost receives the records lost since the last call. A slot
// whose writer died while filling it is given back and counted as lost.
inline void TakeJournalRecords(JournalRing* pRing, std::vector<JournalRecord>& records, ULONG* pcLost) {
  ULONG cAbandoned = 0;
  for (JournalRecord& slot : pRing->aSlots) {
    const ULONG ulState = std::atomic_ref(slot.ulState).load(std::memory_order_acquire);
    if (ulState == JOURNALSLOT_WRITING) {
      // The writer's pid goes before the slot does: a new writer can claim
      // the slot only once it is free, so its own pid is never wiped.
      ULONG pid = std::atomic_ref(slot.pid).load(std::memory_order_relaxed);
      if (pid == 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
      if (!std::atomic_ref(slot.pid).compare_exchange_strong(pid, 0)) continue;
      std::atomic_ref(slot.ulState).store(JOURNALSLOT_FREE, std::memory_order_release);
      ++cAbandoned;
      continue;
    }
    if (ulState != JOURNALSLOT_READY) continue;
    records.push_back(slot);
    std::atomic_ref(slot.pid).store(0, std::memory_order_relaxed);
    std::atomic_ref(slot.ulState).store(JOURNALSLOT_FREE, std::memory_order_release);
  }
  std::sort(records.begin(), records.end(), [](const JournalRecord& a, const JournalRecord& b) {
    return static_cast<LONG>(a.ulSequence - b.ulSequence) < 0;
  });
  *pcLost = std::atomic_ref(pRing->cLost).exchange(0, std::memory_order_relaxed) + cAbandoned;
}
