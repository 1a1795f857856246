/*
 * Tests the ring of fixed slots through which records pass from PutJournalRecord to
 * TakeJournalRecords. Taking empties the finished slots and reports how many records were lost, be
 * it to a full ring or to a writer that died while filling its slot. Each test has a ring of its
 * own, zeroed by make_unique.
 */
#include "journalring.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace {

JournalRecord Record(ULONG pid, const std::string& text) {
  JournalRecord record{};
  record.pid = pid;
  // Longer text is cut to leave the last byte of the zeroed buffer as terminator.
  text.copy(record.szText, sizeof record.szText - 1);
  return record;
}

TEST(JournalRingTest, FullRingCountsTheRecordsItCannotTake) {
  auto ring = std::make_unique<JournalRing>();
  for (ULONG i = 0; i < JOURNALRING_SLOTS; ++i) EXPECT_TRUE(PutJournalRecord(ring.get(), Record(1, std::to_string(i))));
  EXPECT_FALSE(PutJournalRecord(ring.get(), Record(1, "no room")));
  EXPECT_FALSE(PutJournalRecord(ring.get(), Record(1, "no room either")));

  std::vector<JournalRecord> records;
  ULONG cLost = 0;
  TakeJournalRecords(ring.get(), records, &cLost);
  EXPECT_EQ(cLost, 2u);
  ASSERT_EQ(records.size(), JOURNALRING_SLOTS);
  for (ULONG i = 0; i < JOURNALRING_SLOTS; ++i) EXPECT_EQ(std::string(records[i].szText), std::to_string(i));

  // Taken, the slots are free again, and the count starts anew.
  EXPECT_TRUE(PutJournalRecord(ring.get(), Record(1, "after")));
  records.clear();
  TakeJournalRecords(ring.get(), records, &cLost);
  // cLost still held 2 before this call, so it is set and not added to.
  EXPECT_EQ(cLost, 0u);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_STREQ(records[0].szText, "after");
}

TEST(JournalRingTest, SlotOfAWriterThatDiedIsGivenBackAsLost) {
  auto ring = std::make_unique<JournalRing>();
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  // Once waited for, the child is gone entirely; until then its pid would still exist as a zombie.
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  // One slot claimed by the dead writer, one by a living one still filling it.
  ring->aSlots[0].ulState = JOURNALSLOT_WRITING;
  ring->aSlots[0].pid = static_cast<ULONG>(dead);
  ring->aSlots[1].ulState = JOURNALSLOT_WRITING;
  ring->aSlots[1].pid = static_cast<ULONG>(getpid());
  std::vector<JournalRecord> records;
  ULONG cLost = 0;
  TakeJournalRecords(ring.get(), records, &cLost);
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(cLost, 1u);
  EXPECT_EQ(ring->aSlots[0].ulState, JOURNALSLOT_FREE);
  // The living writer keeps its slot, which counts as neither taken nor lost.
  EXPECT_EQ(ring->aSlots[1].ulState, JOURNALSLOT_WRITING);
}

}  // namespace
