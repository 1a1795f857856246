/*
 * Exercises memory that is reserved first and committed page by page: DosAllocMem hands out the
 * range, DosSetMem commits or decommits pages in it, and DosFreeMem gives it back by its base
 * address. Query sits between these steps and reports the state at an address. A write to a page
 * never committed kills the process, so that case runs as a death test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "os2.h"

namespace {

struct CommitState {
  ULONG cb;
  ULONG flags;
};

// The size goes in as the limit to look at and comes back as the length of the run of like pages:
// 65536 asked at p gives 4096 once the first page is committed.
CommitState Query(void* p, ULONG cb = 65536) {
  CommitState state{cb, 0};
  EXPECT_EQ(DosQueryMem(p, &state.cb, &state.flags), 0u);
  return state;
}

TEST(Memory, ReserveThenCommitPageByPage) {
  char* p = nullptr;
  ASSERT_EQ(DosAllocMem(reinterpret_cast<PPVOID>(&p), 65536, PAG_READ | PAG_WRITE), 0u);
  CommitState reserved = Query(p);
  EXPECT_EQ(reserved.cb, 65536u);
  EXPECT_EQ(reserved.flags & (PAG_COMMIT | PAG_BASE), ULONG{PAG_BASE});

  ASSERT_EQ(DosSetMem(p, 4096, PAG_DEFAULT | PAG_COMMIT), 0u);
  EXPECT_EQ(Query(p).cb, 4096u);
  EXPECT_TRUE(Query(p).flags & PAG_COMMIT);
  EXPECT_FALSE(Query(p + 4096).flags & PAG_COMMIT);
  EXPECT_EQ(p[4095], 0);
  std::memset(p, 'x', 4096);

  // A range that touches a committed page cannot be committed again.
  EXPECT_EQ(DosSetMem(p + 100, 8000, PAG_DEFAULT | PAG_COMMIT), ULONG{ERROR_ACCESS_DENIED});
  // Commits work in whole pages: 4096 + 8000 = 12096 is rounded up to 12288, which joins the first
  // page in one run.
  ASSERT_EQ(DosSetMem(p + 4096, 8000, PAG_DEFAULT | PAG_COMMIT), 0u);
  EXPECT_EQ(Query(p).cb, 12288u);
  // 61440 + 8192 = 69632, past the end of the 65536 reserved bytes.
  EXPECT_EQ(DosSetMem(p + 61440, 8192, PAG_DEFAULT | PAG_COMMIT), ULONG{ERROR_INVALID_ADDRESS});

  ASSERT_EQ(DosSetMem(p, 4096, PAG_DECOMMIT), 0u);
  ASSERT_EQ(DosSetMem(p, 4096, PAG_DEFAULT | PAG_COMMIT), 0u);
  EXPECT_EQ(p[0], 0) << "a page committed again comes back zeroed";

  EXPECT_EQ(DosFreeMem(p + 4096), ULONG{ERROR_INVALID_ADDRESS});
  EXPECT_EQ(DosFreeMem(p), 0u);
  EXPECT_EQ(DosFreeMem(p), ULONG{ERROR_INVALID_ADDRESS});
}

TEST(Memory, InvalidRequests) {
  void* p = nullptr;
  EXPECT_EQ(DosAllocMem(&p, 0, PAG_READ | PAG_WRITE), ULONG{ERROR_INVALID_PARAMETER});
  EXPECT_EQ(DosAllocMem(&p, 4096, PAG_COMMIT), ULONG{ERROR_INVALID_PARAMETER});
  EXPECT_EQ(DosAllocMem(nullptr, 4096, PAG_READ), ULONG{ERROR_INVALID_PARAMETER});
  char local = 0;
  EXPECT_EQ(DosSetMem(&local, 1, PAG_DEFAULT | PAG_COMMIT), ULONG{ERROR_INVALID_ADDRESS});
  ASSERT_EQ(DosAllocMem(&p, 4096, PAG_READ | PAG_WRITE), 0u);
  EXPECT_EQ(DosSetMem(p, 4096, PAG_COMMIT | PAG_DECOMMIT), ULONG{ERROR_INVALID_PARAMETER});
  EXPECT_EQ(DosFreeMem(p), 0u);
}

TEST(MemoryDeathTest, UncommittedPageFaults) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char* p = nullptr;
  ASSERT_EQ(DosAllocMem(reinterpret_cast<PPVOID>(&p), 8192, PAG_READ | PAG_WRITE), 0u);
  ASSERT_EQ(DosSetMem(p, 4096, PAG_DEFAULT | PAG_COMMIT), 0u);
  p[0] = 1;
  EXPECT_DEATH(p[4096] = 1, "");
  DosFreeMem(p);
}

}  // namespace
