/*
 * Checks named shared memory between this process and a helper process that carries out text
 * commands and answers with a return code followed by data. Most tests use the same block name, so
 * each must end with no holder left, or the next allocation under that name would fail. Together
 * they cover shared contents and commit state, how long a block lives as holders come and go, and
 * which requests are refused.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "named_objects.h"

namespace {

constexpr const char* kBlock = "\\SHAREMEM\\TEST\\BLOCK";

// The pointer starts as null and the return code is handed out only on request, so a caller
// expecting failure passes rc and ignores the result.
char* Get(const char* name, APIRET* rc = nullptr) {
  void* p = nullptr;
  APIRET result = DosGetNamedSharedMem(&p, name, PAG_READ | PAG_WRITE);
  if (rc) *rc = result;
  return static_cast<char*>(p);
}

TEST(SharedMem, SameBytesInEveryProcess) {
  char* p = nullptr;
  ASSERT_EQ(DosAllocSharedMem(reinterpret_cast<PPVOID>(&p), kBlock, 65536, PAG_READ | PAG_WRITE | PAG_COMMIT), 0u);
  // Offset 60000 lies in the fifteenth 4096-byte page, so the test reaches well past the start of
  // the block. The text is 18 characters long, the count read back below.
  std::strcpy(p + 60000, "written-by-creator");

  OtherProcess other;
  // Names are case-insensitive.
  EXPECT_EQ(other.Do("get-shared \\sharemem\\test\\Block"), "0");
  EXPECT_EQ(other.Do("read-shared \\sharemem\\test\\Block 60000 18"), "0 written-by-creator");
  EXPECT_EQ(other.Do("write-shared \\sharemem\\test\\Block 100 written-by-other"), "0");
  EXPECT_STREQ(p + 100, "written-by-other");
  // 183 is ERROR_ALREADY_EXISTS: the name is taken across processes, even for a smaller size.
  EXPECT_EQ(other.Do("alloc-shared \\SHAREMEM\\TEST\\BLOCK 4096"), "183");
  EXPECT_EQ(DosFreeMem(p), 0u);
}

TEST(SharedMem, CommittedPagesAreCommittedForAll) {
  char* p = nullptr;
  ASSERT_EQ(DosAllocSharedMem(reinterpret_cast<PPVOID>(&p), kBlock, 65536, PAG_READ | PAG_WRITE), 0u);
  ASSERT_EQ(DosSetMem(p, 8192, PAG_DEFAULT | PAG_COMMIT), 0u);
  OtherProcess other;
  ASSERT_EQ(other.Do(std::string("get-shared ") + kBlock), "0");
  // A query covers the run of pages with equal attributes from the given offset. The 8192
  // committed bytes form the first run and alone carry PAG_BASE; the other 65536 - 8192 = 57344
  // bytes form the second.
  EXPECT_EQ(other.Do(std::string("query-shared ") + kBlock + " 0"),
            "0 8192 " + std::to_string(PAG_READ | PAG_WRITE | PAG_COMMIT | PAG_SHARED | PAG_BASE));
  EXPECT_EQ(other.Do(std::string("query-shared ") + kBlock + " 8192"),
            "0 57344 " + std::to_string(PAG_READ | PAG_WRITE | PAG_SHARED));
  EXPECT_EQ(DosFreeMem(p), 0u);
}

TEST(SharedMem, LivesWhileAnyProcessHoldsIt) {
  char* p = nullptr;
  ASSERT_EQ(DosAllocSharedMem(reinterpret_cast<PPVOID>(&p), kBlock, 4096, PAG_READ | PAG_WRITE | PAG_COMMIT), 0u);
  std::strcpy(p, "kept");
  OtherProcess other;
  ASSERT_EQ(other.Do(std::string("get-shared ") + kBlock), "0");
  ASSERT_EQ(DosFreeMem(p), 0u);

  APIRET rc;
  char* again = Get(kBlock, &rc);
  ASSERT_EQ(rc, 0u) << "the other process still holds it";
  EXPECT_STREQ(again, "kept");
  ASSERT_EQ(DosFreeMem(again), 0u);

  EXPECT_EQ(other.Do(std::string("free-shared ") + kBlock), "0");
  Get(kBlock, &rc);
  EXPECT_EQ(rc, ULONG{ERROR_FILE_NOT_FOUND});
}

// A process keeps what it gave back mapped, to get it again cheaply; what
// it gets again is always the object the name has now, never the old one.
TEST(SharedMem, GottenAgainItIsTheObjectTheNameHasNow) {
  const std::string block = kBlock;
  APIRET rc;
  {
    OtherProcess first;
    ASSERT_EQ(first.Do("alloc-shared " + block + " 4096"), "0");
    ASSERT_EQ(first.Do("write-shared " + block + " 0 old"), "0");
    char* p = Get(kBlock, &rc);
    ASSERT_EQ(rc, 0u);
    EXPECT_STREQ(p, "old");
    // Freed here while the helper still holds the block, so the helper's own free below is what
    // ends the old object.
    ASSERT_EQ(DosFreeMem(p), 0u);
    ASSERT_EQ(first.Do("free-shared " + block), "0");
  }
  OtherProcess second;
  ASSERT_EQ(second.Do("alloc-shared " + block + " 4096"), "0");
  ASSERT_EQ(second.Do("write-shared " + block + " 0 new"), "0");
  char* p = Get(kBlock, &rc);
  ASSERT_EQ(rc, 0u);
  EXPECT_STREQ(p, "new");
  ASSERT_EQ(DosFreeMem(p), 0u);
}

TEST(SharedMem, GoneWhenTheOnlyHolderIsKilled) {
  OtherProcess other;
  ASSERT_EQ(other.Do(std::string("alloc-shared ") + kBlock + " 65536"), "0");
  APIRET rc;
  char* p = Get(kBlock, &rc);
  ASSERT_EQ(rc, 0u);
  // Giving the block back leaves the helper as its only holder before the kill.
  ASSERT_EQ(DosFreeMem(p), 0u);

  other.process().Kill(SIGKILL);
  ASSERT_EQ(other.process().Wait(), -SIGKILL);
  Get(kBlock, &rc);
  EXPECT_EQ(rc, ULONG{ERROR_FILE_NOT_FOUND});
  // And the name can be created afresh, with fresh contents.
  ASSERT_EQ(DosAllocSharedMem(reinterpret_cast<PPVOID>(&p), kBlock, 4096, PAG_READ | PAG_WRITE | PAG_COMMIT), 0u);
  EXPECT_EQ(p[0], 0);
  DosFreeMem(p);
}

TEST(SharedMem, AccessesOfOneProcessAreCounted) {
  char* p = nullptr;
  ASSERT_EQ(DosAllocSharedMem(reinterpret_cast<PPVOID>(&p), kBlock, 4096, PAG_READ | PAG_WRITE | PAG_COMMIT), 0u);
  // The second access returns the same address and raises the count to 2. The free lowers it to 1,
  // the next Get raises it to 2 again, and the two frees after that reach 0, when the name
  // disappears.
  EXPECT_EQ(Get(kBlock), p);
  ASSERT_EQ(DosFreeMem(p), 0u);
  APIRET rc;
  EXPECT_EQ(Get(kBlock, &rc), p) << "one access is left";
  ASSERT_EQ(DosFreeMem(p), 0u);
  ASSERT_EQ(DosFreeMem(p), 0u);
  Get(kBlock, &rc);
  EXPECT_EQ(rc, ULONG{ERROR_FILE_NOT_FOUND});
}

TEST(SharedMem, InvalidRequests) {
  void* p = nullptr;
  struct Case {
    const char* name;
    ULONG cb;
    APIRET expected;
  } cases[] = {
      {"\\SEM32\\WRONGPREFIX", 4096, ERROR_INVALID_NAME},
      {"\\SHAREMEM\\", 4096, ERROR_INVALID_NAME},
      {nullptr, 4096, ERROR_INVALID_PARAMETER},
      {"\\SHAREMEM\\X", 0, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DosAllocSharedMem(&p, c.name, c.cb, PAG_READ | PAG_WRITE), c.expected) << (c.name ? c.name : "null");
  APIRET rc;
  Get("\\SHAREMEM\\MISSING", &rc);
  EXPECT_EQ(rc, ULONG{ERROR_FILE_NOT_FOUND});
}

}  // namespace
