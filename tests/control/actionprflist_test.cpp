/*
 * Checks the profile list down to the byte: a header of committed size and record count, followed
 * by records of varying length, packed one behind the other. The tests build lists with the
 * helpers of list_bytes.h, run one operation on them and compare raw memory with bytes put
 * together independently. Private lists cover reset, append, compact and the searches, and heap
 * blocks of exact size cover the walk over corrupt lists. The publish tests use a named shared
 * block and a named mutex, with a child process as second holder, reader or mutex owner. That
 * block exists as long as some process holds it, so a test must give up its access for the next
 * one to start without a block.
 */
#include "actionprflist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "actionprfwalk.h"
#include "child_process.h"
#include "list_bytes.h"
#include "moltrax_names.h"
#include "os2.h"
#include "test_env.h"

namespace {

// Gives a view of the bytes, not a copy, so the vector must live as long as the pointer is used.
const ActionPrf* AsPrf(const Bytes& bytes) { return reinterpret_cast<const ActionPrf*>(bytes.data()); }

// Copies memory into a vector so that a comparison still works after the original changes. The
// caller must know that the cb bytes are committed.
Bytes Snapshot(const void* pv, size_t cb) {
  const BYTE* pb = static_cast<const BYTE*>(pv);
  return Bytes(pb, pb + cb);
}

// ---- Private lists ------------------------------------------------------------

class PrivateList {
 public:
  // The smallest list: asking for 1 byte commits one whole page. EXPECT is used because an ASSERT
  // returns from the function, which a constructor does not permit.
  PrivateList() { EXPECT_EQ(ResetActionPrfList(&pList_, 1), NO_ERROR); }
  // A list holding exactly these bytes, in a private object committed as far
  // as the bytes reach; cbCommitted says what the bytes say.
  explicit PrivateList(const Bytes& bytes) {
    // The reset commits enough whole pages for the bytes, then the copy overwrites the header it
    // wrote. From then on the operations see the header from the bytes, even one that does not fit
    // the records.
    EXPECT_EQ(ResetActionPrfList(&pList_, static_cast<ULONG>(bytes.size())), NO_ERROR);
    std::memcpy(pList_, bytes.data(), bytes.size());
  }
  // The pointer may be null here: a reset that fails frees the object and sets the pointer to null
  // through address().
  ~PrivateList() {
    if (pList_) DosFreeMem(pList_);
  }
  // A copy would hold the same memory object, and both destructors would free it.
  PrivateList(const PrivateList&) = delete;
  PrivateList& operator=(const PrivateList&) = delete;

  PActionPrfList get() const { return pList_; }
  PActionPrfList* address() { return &pList_; }
  BYTE* bytes() const { return reinterpret_cast<BYTE*>(pList_); }
  // The template bytes are a temporary that lives until the end of this full expression, thus
  // through the call. The returned pointer lies inside the list, not in the template.
  PActionPrf Append(const Rec& rec) { return AppendActionPrf(pList_, AsPrf(TemplateBytes(rec))); }
  // The length comes from the list's own records, so bytes behind the last sound record are left
  // out.
  Bytes Used() const { return Snapshot(pList_, QueryActionPrfListSize(pList_)); }

  // Appends user profiles until the used size is exactly cbUsed.
  void FillTo(ULONG cbUsed) {
    // An empty user record already takes 45 bytes (29 and 16 spare), so a rest of 1 to 44 bytes
    // could never be filled. A piece of 4045 is therefore taken only while at least 45 remain
    // behind it. For 5000 from an empty list, 4992 are left: first 4045, then 947. For 4093, the
    // 4085 left go into one record. cbUsed must be the present size or at least 45 more.
    for (ULONG cbLeft; (cbLeft = cbUsed - QueryActionPrfListSize(pList_)) != 0;) {
      const ULONG cb = cbLeft >= 4045 + 45 ? 4045 : cbLeft;
      ASSERT_GE(cb, 45u);
      // The text is 45 shorter than the record, so the record comes out at exactly cb bytes: 29 +
      // (cb - 45) + 16.
      ASSERT_NE(Append(User(std::string(cb - 45, 'f'))), nullptr);
    }
  }

 private:
  PActionPrfList pList_ = nullptr;
};

// Tells whether the page at this address is committed. An address the query rejects counts as not
// committed, so the function can also be asked about an object that has been freed.
bool IsCommitted(const void* pv) {
  ULONG cb = 4096, flags = 0;
  return DosQueryMem(const_cast<void*>(pv), &cb, &flags) == NO_ERROR && (flags & PAG_COMMIT) != 0;
}

// ---- Reset ------------------------------------------------------------------

TEST(ResetActionPrfList, RejectsNullAddressAndZeroSize) {
  // Neither bad argument may allocate anything: with a size of 0 the caller's pointer is still
  // null afterwards.
  EXPECT_EQ(ResetActionPrfList(nullptr, 100), ERROR_INVALID_PARAMETER);
  PActionPrfList pList = nullptr;
  EXPECT_EQ(ResetActionPrfList(&pList, 0), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(pList, nullptr);
}

// Sizes are rounded up to pages of 4096 bytes: 1 and 4096 give one page, 4097 gives two, and 65536
// is the whole object. Each size is tried on a null pointer, where the list is allocated, and on a
// list already in use.
TEST(ResetActionPrfList, CommitsWholePagesAndEmptiesThem) {
  struct Case {
    ULONG cbMin;
    ULONG cbCommitted;
  };
  for (Case c : {Case{1, 4096}, Case{4096, 4096}, Case{4097, 8192}, Case{65536, 65536}}) {
    SCOPED_TRACE(c.cbMin);
    // ListBytes yields just the 8 header bytes here. The resize adds the zeros expected in the
    // rest of the committed pages.
    Bytes expected = ListBytes(c.cbCommitted, 0, {});
    expected.resize(c.cbCommitted, 0);

    PActionPrfList pNew = nullptr;
    ASSERT_EQ(ResetActionPrfList(&pNew, c.cbMin), NO_ERROR);
    EXPECT_EQ(Snapshot(pNew, c.cbCommitted), expected);
    // With 65536 bytes committed the object has no further page, so there is nothing behind it to
    // ask about.
    if (c.cbCommitted < 65536) {
      EXPECT_FALSE(IsCommitted(reinterpret_cast<BYTE*>(pNew) + c.cbCommitted));
    }
    DosFreeMem(pNew);

    PrivateList used;
    std::memset(used.bytes(), 0xAB, 4096);
    // The fill has overwritten the header too. The committed size is put back to the one page this
    // list really has, while the record count and the contents stay rubbish that the reset must
    // clear.
    used.get()->cbCommitted = 4096;
    ASSERT_EQ(ResetActionPrfList(used.address(), c.cbMin), NO_ERROR);
    EXPECT_EQ(Snapshot(used.get(), c.cbCommitted), expected);
  }
}

// A reset to a smaller size does not give pages back: 100 bytes would need one page, but the
// header goes on saying 8192. The comparison covers the first page, where the header and the
// cleared bytes are.
TEST(ResetActionPrfList, KeepsLargerCommitOfAnExistingList) {
  PrivateList list;
  ASSERT_EQ(ResetActionPrfList(list.address(), 8192), NO_ERROR);
  std::memset(list.bytes(), 0xAB, 8192);
  list.get()->cbCommitted = 8192;
  ASSERT_EQ(ResetActionPrfList(list.address(), 100), NO_ERROR);
  Bytes expected = ListBytes(8192, 0, {});
  expected.resize(4096, 0);
  EXPECT_EQ(Snapshot(list.get(), 4096), expected);
  EXPECT_EQ(QueryActionPrfListSize(list.get()), 8u);
}

// 65537 is one byte more than the object holds. The other two sizes wrap when rounded up to pages
// in 32 bits: 0xFFFFF001 + 4095 is exactly 2^32, which would leave 0 and look like a request that
// fits.
TEST(ResetActionPrfList, SizeBeyondTheObjectFailsAndFreesIt) {
  for (ULONG cbMin : {65537u, 0xFFFFF001u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(cbMin);
    PActionPrfList pNew = nullptr;
    EXPECT_NE(ResetActionPrfList(&pNew, cbMin), NO_ERROR);
    EXPECT_EQ(pNew, nullptr);

    PActionPrfList pOld = nullptr;
    ASSERT_EQ(ResetActionPrfList(&pOld, 1), NO_ERROR);
    // The failed reset sets the pointer it is given to null, so pOld keeps the address for asking
    // afterwards whether the memory is gone.
    PActionPrfList pList = pOld;
    EXPECT_NE(ResetActionPrfList(&pList, cbMin), NO_ERROR);
    EXPECT_EQ(pList, nullptr);
    EXPECT_FALSE(IsCommitted(pOld));
  }
}

// ---- Append -------------------------------------------------------------------

TEST(AppendActionPrf, WritesTheRecordLayoutToTheByte) {
  PrivateList list;
  // The values stand in the order of the record's fields: cb, button id, action, active,
  // predefined, predefined id, deleted, text. A cb of 0 is a fresh template, which adds nothing to
  // the size of the new record.
  const Rec tmpl{0, 7, ACTION_DISABLE, 1, 0, 0, 0, "Hi"};
  PActionPrf pPrf = list.Append(tmpl);
  ASSERT_EQ(reinterpret_cast<BYTE*>(pPrf), list.bytes() + 8);
  const Bytes expected = {
      0x00, 0x10, 0x00, 0x00,  // cbCommitted 4096
      0x01, 0x00, 0x00, 0x00,  // ulCount 1
      0x2F, 0x00, 0x00, 0x00,  // cb 29 + 2 + 16 = 47
      0x07, 0x00, 0x00, 0x00,  // ulButtonId
      0x02, 0x00, 0x00, 0x00,  // ulAction ACTION_DISABLE
      0x01, 0x00, 0x00, 0x00,  // fActive
      0x00, 0x00, 0x00, 0x00,  // fPredefined
      0x00, 0x00, 0x00, 0x00,  // ulPredefinedId
      0x00, 0x00, 0x00, 0x00,  // fDeleted
      'H',  'i',  0x00,        // szMessage
  };
  EXPECT_EQ(Snapshot(list.get(), expected.size()), expected);
  EXPECT_EQ(QueryActionPrfListSize(list.get()), 8u + 47u);
}

// The new size is 29 plus the text length plus the template's own cb, and 16 more for a user
// profile. A copy therefore grows by the size of its source: from a user record of 47 bytes with
// the text "Hi" comes one of 29 + 2 + 47 + 16 = 94.
TEST(AppendActionPrf, SizesRecordsFromTextTemplateCbAndKind) {
  struct Case {
    const char* what;
    Rec tmpl;
    ULONG cb;
  };
  const Case cases[] = {
      {"fresh user profile", User("Hi"), 29 + 2 + 16},
      {"fresh user profile, empty text", User(""), 29 + 16},
      {"fresh predefined profile", Predefined(0x800, "Hi"), 29 + 2},
      {"fresh predefined profile, empty text", Predefined(0x800, ""), 29},
      {"copy of a user record", {47, 6, ACTION_PRESS, 1, 0, 0, 0, "Hi"}, 29 + 2 + 47 + 16},
      {"copy of a predefined record", {31, 6, ACTION_PRESS, 1, 1, 0x801, 0, "Hi"}, 29 + 2 + 31},
  };
  PrivateList list;
  std::vector<Bytes> records;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The size before the append is the offset at which the new record must start, because records
    // follow each other without gaps.
    const ULONG off = QueryActionPrfListSize(list.get());
    PActionPrf pPrf = list.Append(c.tmpl);
    ASSERT_EQ(reinterpret_cast<BYTE*>(pPrf), list.bytes() + off);
    // Apart from cb, the stored record must equal its template. The whole list is compared after
    // each append, so a change to an earlier record or to the zeros in the spare bytes would show
    // as well.
    Rec stored = c.tmpl;
    stored.cb = c.cb;
    records.push_back(RecordBytes(stored));
    EXPECT_EQ(list.Used(), ListBytes(4096, static_cast<ULONG>(records.size()), records));
  }
}

// Pages are committed by the end of the new record: 4093 + 47 = 4140 needs a second page, while
// 4067 + 29 = 4096 just fits into the first. Committing one page too early would fail the second
// case.
TEST(AppendActionPrf, CommitsTheNextPageWhenTheRecordCrossesIt) {
  struct Case {
    ULONG cbUsedBefore;
    Rec tmpl;
    ULONG cbCommitted;
  };
  // 47 bytes from 4093 cross into the second page; 29 from 4067 end exactly on the first.
  for (Case c : {Case{4093, User("Hi"), 8192}, Case{4067, Predefined(0x800, ""), 4096}}) {
    SCOPED_TRACE(c.cbUsedBefore);
    PrivateList list;
    list.FillTo(c.cbUsedBefore);
    const Bytes before = list.Used();
    ASSERT_NE(list.Append(c.tmpl), nullptr);
    EXPECT_EQ(list.get()->cbCommitted, c.cbCommitted);
    EXPECT_EQ(IsCommitted(list.bytes() + 4096), c.cbCommitted == 8192);
    EXPECT_FALSE(IsCommitted(list.bytes() + 8192));
    Rec stored = c.tmpl;
    // The record's cb is taken from the growth of the list, 47 or 29 here, and then checked
    // against the cb field in the stored bytes.
    stored.cb = QueryActionPrfListSize(list.get()) - c.cbUsedBefore;
    Bytes expected(before.begin() + 8, before.end());
    const Bytes record = RecordBytes(stored);
    expected.insert(expected.end(), record.begin(), record.end());
    // The comparison starts behind the 8 header bytes, since the append changes the count there
    // and may change the committed size.
    const Bytes used = list.Used();
    EXPECT_EQ(Bytes(used.begin() + 8, used.end()), expected);
  }
}

// The list is filled to 65507 bytes, so exactly 29 are free and the limit can be tested to the
// byte. A rejected append must leave all 65536 bytes as they were, header included.
TEST(AppendActionPrf, CannotGrowBeyond65536BytesAndLeavesTheListUnchanged) {
  PrivateList list;
  list.FillTo(65536 - 29);
  const Bytes before = Snapshot(list.get(), 65536);
  const Rec tooLarge[] = {
      User(""),                                       // 45 bytes, 16 too many
      Predefined(0x800, "x"),                         // 30 bytes, one too many
      {0xFFFFFFF0, 6, ACTION_PRESS, 1, 0, 0, 0, ""},  // cb sum wraps in 32 bits
      {0xFFFFFFE3, 6, ACTION_PRESS, 1, 1, 0, 0, ""},  // 29 + cb is exactly 2^32
  };
  // The last two templates are the reason for the overflow check. 0xFFFFFFF0 + 29 + 16 wraps to
  // 29, which would seem to fit the free space exactly, and 0xFFFFFFE3 + 29 wraps to 0.
  for (const Rec& tmpl : tooLarge) {
    EXPECT_EQ(AppendActionPrf(list.get(), AsPrf(TemplateBytes(tmpl))), nullptr);
    EXPECT_EQ(Snapshot(list.get(), 65536), before);
  }
  // The last 29 bytes still take an empty predefined record.
  ASSERT_NE(list.Append(Predefined(0x802, "")), nullptr);
  EXPECT_EQ(QueryActionPrfListSize(list.get()), 65536u);
  EXPECT_EQ(list.Append(Predefined(0x802, "")), nullptr);
}

// The template may lie in the list being extended, because the list grows in place and pFirst
// stays valid. The copy takes 29 + 7 + 52 + 16 = 104 bytes, and the source record must come out
// unchanged.
TEST(AppendActionPrf, TakesARecordOfTheSameListAsTemplate) {
  PrivateList list;
  PActionPrf pFirst = list.Append(User("Copy me"));
  ASSERT_NE(pFirst, nullptr);
  PActionPrf pCopy = AppendActionPrf(list.get(), pFirst);
  ASSERT_NE(pCopy, nullptr);
  Rec first = User("Copy me");
  first.cb = 29 + 7 + 16;
  Rec copy = User("Copy me");
  copy.cb = 29 + 7 + first.cb + 16;
  EXPECT_EQ(list.Used(), ListBytes(4096, 2, {RecordBytes(first), RecordBytes(copy)}));
}

// A missing list counts as size 0 and as having no records. This differs from an empty list, which
// still uses the 8 bytes of its header.
TEST(ActionPrfList, NullListsGiveNothing) {
  EXPECT_EQ(QueryActionPrfListSize(nullptr), 0u);
  EXPECT_EQ(CompactActionPrfList(nullptr), 0u);
  EXPECT_EQ(FindPredefinedActionPrf(nullptr, 0x800), nullptr);
  EXPECT_EQ(AppendActionPrf(nullptr, AsPrf(TemplateBytes(User("x")))), nullptr);
  PrivateList list;
  EXPECT_EQ(AppendActionPrf(list.get(), nullptr), nullptr);
  EXPECT_EQ(QueryActionPrfListSize(list.get()), 8u);
}

// ---- Compact and find ---------------------------------------------------------

TEST(CompactActionPrfList, DropsDeletedRecordsAndPredefinedTexts) {
  const std::string text60(60, 'P');
  const Rec deletedUser{48, 6, ACTION_PRESS, 1, 0, 0, 1, "Old", 0xEE};
  const Rec predefined{89, 6, ACTION_DEFAULT, 1, 1, 0x800, 0, text60};
  const Rec user{52, 2, ACTION_PRESS, 0, 0, 0, 0, "Keep me", 0xEE};
  // The records start at 8, 56 and 145. Once the first is dropped and the second shrinks from 89
  // to 29 bytes, they start at 8 and 37, so the user record moves down by 108 bytes. Its fActive
  // of 0 does not matter: only deleted records go.
  PrivateList list(ListBytes(4096, 3, {RecordBytes(deletedUser), RecordBytes(predefined), RecordBytes(user)}));

  EXPECT_EQ(CompactActionPrfList(list.get()), 8u + 29u + 52u);
  const Bytes expected = {
      0x00, 0x10, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // header: 4096, two records
      // the predefined record, cb 29 and an empty text
      0x1D, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      // the user record unchanged, its 16 spare bytes included
      0x34, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      'K', 'e', 'e', 'p', ' ', 'm', 'e', 0x00,
      0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
  };
  EXPECT_EQ(Snapshot(list.get(), expected.size()), expected);
  EXPECT_EQ(QueryActionPrfListSize(list.get()), expected.size());
}

// A deleted record is shown nowhere, so the user is never asked about it.
TEST(FindPredefinedActionPrf, FindsTheFirstRecordWithTheIdThatIsNotDeleted) {
  const Rec user = {45, 6, ACTION_PRESS, 1, 0, 0, 0, ""};
  const Rec deleted = {31, 6, ACTION_PRESS, 1, 1, 0x801, 1, "Hi"};
  const Rec live = {31, 7, ACTION_PRESS, 1, 1, 0x801, 0, "Hi"};
  const Rec other = {29, 6, ACTION_PRESS, 1, 1, 0x800, 0, ""};
  // The records start at 8, 53, 84 and 115. The search for 0x801 must pass the deleted record at
  // 53 and return the one at 84.
  PrivateList list(ListBytes(4096, 4, {RecordBytes(user), RecordBytes(deleted), RecordBytes(live), RecordBytes(other)}));
  EXPECT_EQ(reinterpret_cast<BYTE*>(FindPredefinedActionPrf(list.get(), 0x801)), list.bytes() + 8 + 45 + 31);
  EXPECT_EQ(reinterpret_cast<BYTE*>(FindPredefinedActionPrf(list.get(), 0x800)), list.bytes() + 8 + 45 + 31 + 31);
  // With the deleted record alone the search finds nothing: a deleted match is no fallback for a
  // missing live one.
  PrivateList onlyDeleted(ListBytes(4096, 1, {RecordBytes(deleted)}));
  EXPECT_EQ(FindPredefinedActionPrf(onlyDeleted.get(), 0x801), nullptr);
  EXPECT_EQ(FindPredefinedActionPrf(list.get(), 0x802), nullptr);
}

// ---- Corrupt lists --------------------------------------------------------------

// A list in a heap block of exactly its bytes, so that any read outside them
// is caught by the address sanitizer.
class ExactBlock {
 public:
  // The memory comes from the heap without rounding to pages, so the byte behind the last one
  // already lies outside the block. A private list has the rest of its page there, where a read
  // too far would go unnoticed.
  explicit ExactBlock(const Bytes& bytes) : pb_(new BYTE[bytes.size()]) {
    std::memcpy(pb_.get(), bytes.data(), bytes.size());
  }
  const ActionPrfList* list() const { return reinterpret_cast<const ActionPrfList*>(pb_.get()); }

 private:
  std::unique_ptr<BYTE[]> pb_;
};

// Fills the list with zeros up to the block size, or cuts it there. Without cbBlock the block is
// as large as the header claims; a separate cbBlock lets the header claim more or less than there
// is.
Bytes Corrupt(ULONG cbCommitted, ULONG ulCount, const std::vector<Bytes>& records, size_t cbBlock = 0) {
  Bytes bytes = ListBytes(cbCommitted, ulCount, records);
  bytes.resize(cbBlock ? cbBlock : cbCommitted, 0);
  return bytes;
}

// A damaged list together with the result the walk must give: the number of sound records and the
// offset behind the last of them.
struct CorruptCase {
  const char* what;
  Bytes bytes;
  ActionPrfWalk end;
};

std::vector<CorruptCase> CorruptCases() {
  // A sound record of 46 bytes: 29, one letter and 16 spare. One such record ends at offset 54 and
  // two at 100, which explains most of the expected ends below.
  const Bytes good = RecordBytes({46, 6, ACTION_PRESS, 1, 0, 0, 0, "A"});
  const auto withCb = [](ULONG cb, const std::string& text) { return RecordBytes({cb, 6, 0, 1, 0, 0, 0, text}); };
  // Just the fixed part and text of a record whose cb runs far past the list.
  const auto head = [](ULONG cb, const std::string& text) { return TemplateBytes({cb, 6, 0, 1, 0, 0, 0, text}); };
  // The fixed fields take 28 bytes and the text 3, so a cb of 31 ends right behind the "C" and the
  // NUL would be byte 32.
  const Bytes noNul = withCb(31, "ABC");  // its NUL lies just behind its cb
  // Records that fill a 65536-byte block up to 40 bytes before its end; the
  // last one claims 100 bytes, within the 0x20000 its header claims.
  std::vector<Bytes> filling(15, withCb(4096, "X"));
  // 8 + 15 * 4096 + 4048 = 65496, the end expected for this list. Another 100 bytes would reach
  // 65596, which the claimed 0x20000 allows but the object's limit of 65536 does not. Trusting the
  // header alone would read past the block.
  filling.push_back(withCb(4048, "X"));
  filling.push_back(withCb(100, "X"));
  return {
      {"sound list", Corrupt(100, 2, {good, good}), {2, 100}},
      {"cb below 29", Corrupt(200, 3, {good, withCb(28, ""), good}), {1, 54}},
      {"cb 0", Corrupt(200, 3, {good, withCb(0, "")}), {1, 54}},
      {"cb past the end", Corrupt(200, 2, {good, head(147, "B")}), {1, 54}},
      {"cb 0xFFFFFFFF", Corrupt(200, 2, {good, head(0xFFFFFFFF, "B")}), {1, 54}},
      {"no NUL inside cb", Corrupt(200, 2, {good, noNul}), {1, 54}},
      {"spare bytes in use behind the NUL", Corrupt(200, 2, {good, RecordBytes({46, 6, 0, 1, 0, 0, 0, "B", 'x'})}),
       {2, 100}},
      {"ulCount beyond the records", Corrupt(200, 5, {good, good}), {2, 100}},
      {"ulCount beyond the bound", Corrupt(100, 5, {good, good}), {2, 100}},
      {"cbCommitted 0", Corrupt(0, 1, {good}, 54), {0, 8}},
      {"cbCommitted beyond 65536", Corrupt(0x20000, 0xFFFFFFFF, filling, 65536), {16, 65496}},
  };
}

// The walk stops at a record whose cb is below 29, runs past the bound or has no NUL within it.
// The bound comes from the header but never exceeds 65536. In the case "cb past the end", 54 + 147
// = 201 misses the bound of 200 by one byte, and a cb of 0xFFFFFFFF would wrap to 53 if simply
// added.
TEST(WalkActionPrfList, EndsAtTheFirstBrokenRecordWithinTheBound) {
  for (const CorruptCase& c : CorruptCases()) {
    SCOPED_TRACE(c.what);
    ExactBlock block(c.bytes);
    ULONG offExpected = 8;
    ULONG cVisited = 0;
    // The visitor adds up the sizes itself, so each offset it is given is checked against the
    // records seen before it. A broken record must not reach the visitor at all.
    const ActionPrfWalk walk = WalkActionPrfList(block.list(), [&](const ActionPrf* pPrf, ULONG off) {
      EXPECT_EQ(off, offExpected);
      EXPECT_EQ(reinterpret_cast<const BYTE*>(pPrf), reinterpret_cast<const BYTE*>(block.list()) + off);
      offExpected += pPrf->cb;
      ++cVisited;
      return true;
    });
    EXPECT_EQ(walk.ulCount, c.end.ulCount);
    EXPECT_EQ(walk.cbUsed, c.end.cbUsed);
    EXPECT_EQ(cVisited, c.end.ulCount);
  }
}

TEST(WalkActionPrfList, StopsWhenTheVisitSaysSo) {
  const Bytes good = RecordBytes({46, 6, ACTION_PRESS, 1, 0, 0, 0, "A"});
  ExactBlock block(Corrupt(200, 3, {good, good, good}));
  // The visit returns true at offset 8 and false at 54. The record at which it stops still counts,
  // hence 2 records and an end at 100, although a third sound one follows.
  const ActionPrfWalk walk = WalkActionPrfList(block.list(), [](const ActionPrf*, ULONG off) { return off < 54; });
  EXPECT_EQ(walk.ulCount, 2u);
  EXPECT_EQ(walk.cbUsed, 100u);
}

// A match needs an active record that is not deleted and whose text is equal up to its NUL; the
// first one in list order wins. That is why "AB" gives offset 68 and not the later record with the
// same text at 164.
TEST(FindActiveActionPrf, MatchesTheWholeTextOfTheFirstActiveRecord) {
  const auto rec = [](ULONG cb, ULONG fActive, ULONG fDeleted, const std::string& text, BYTE spare = 0) {
    return RecordBytes({cb, 6, ACTION_PRESS, fActive, 0, 0, fDeleted, text, spare});
  };
  // Offsets 8, 38, 68, 99, 131, 164, 196 and 226.
  ExactBlock block(Corrupt(300, 8,
                           {rec(30, 0, 0, "A"), rec(30, 1, 1, "A"), rec(31, 1, 0, "AB"), rec(32, 1, 0, "ABC"),
                            rec(33, 1, 0, "A", 'x'), rec(32, 1, 0, "AB", 'y'), rec(30, 1, 0, "B"),
                            rec(29, 1, 0, "")}));
  const struct {
    const char* text;
    LONG offMatch;  // -1: none
  } cases[] = {
      {"A", 131},   // skips the inactive and the deleted record; spare bytes behind the NUL do not matter
      {"AB", 68},   // a longer record text starting alike is no match, nor a shorter one
      {"ABC", 99},
      {"B", 196},
      {"ABCD", -1},  // longer than every record's text area
      {"", -1},  // a profile without a text (a predefined one whose library is missing) answers no box
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ActionPrf* pPrf = FindActiveActionPrf(block.list(), c.text);
    // The result is turned into an offset from the start of the list, so a failure shows which
    // record was found. The value -1 stands for no match.
    const LONG off = pPrf ? static_cast<LONG>(reinterpret_cast<const BYTE*>(pPrf) -
                                              reinterpret_cast<const BYTE*>(block.list()))
                          : -1;
    EXPECT_EQ(off, c.offMatch);
  }
}

// Texts around the lengths where the compare changes its way (the word of
// eight bytes, two words), and long texts that differ only in their middle.
// Each record's button id names it; the last one ends where the block ends.
TEST(FindActiveActionPrf, MatchesTextsOfEveryLengthWhole) {
  const auto rec = [](ULONG ulButtonId, const std::string& text, ULONG cbSpare = 0) {
    return RecordBytes({static_cast<ULONG>(ACTIONPRF_MINCB + text.size() + cbSpare), ulButtonId, ACTION_PRESS, 1, 0, 0,
                        0, text, 'x'});
  };
  const std::vector<Bytes> records = {rec(1, "1234567"),          rec(2, "12345678", 3),
                                      rec(3, "123456789012345"),  rec(4, "1234567890123456"),
                                      rec(5, "Close window 1 of the session now?"),
                                      rec(6, "Close window 2 of the session now?")};
  // The size is counted from the 8 header bytes and used as the committed size, so the block has
  // no zero padding. A compare that reads in larger steps past the last record would leave the
  // block.
  size_t cb = 8;
  for (const Bytes& record : records) cb += record.size();
  ExactBlock block(Corrupt(static_cast<ULONG>(cb), static_cast<ULONG>(records.size()), records));
  const struct {
    const char* text;
    ULONG ulButtonId;  // 0: none
  } cases[] = {
      {"1234567", 1},
      {"123456", 0},
      {"12345678", 2},  // spare bytes behind the NUL
      {"123456789", 0},
      {"123456789012345", 3},
      {"12345678901234", 0},
      {"1234567890123456", 4},
      {"12345678901234567", 0},
      {"Close window 2 of the session now?", 6},
      {"Close window 1 of the session now?", 5},
      {"Close window 3 of the session now?", 0},
      {"Close window 1 of the session now!", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ActionPrf* pPrf = FindActiveActionPrf(block.list(), c.text);
    EXPECT_EQ(pPrf ? pPrf->ulButtonId : 0, c.ulButtonId);
  }
}

// A desktop dialog's LF matches the system's CR, and any form any other;
// a PM box still compares its line breaks byte for byte.
TEST(FindActiveActionPrf, ComparesLineBreaksOfAnyFormOnlyWhenAsked) {
  // Three spare bytes of 'x' follow the NUL. Text and record can match here with different
  // lengths, such as "A\nB" against "A\r\nB", so the compare must find the end of each on its own
  // and not run into the spare bytes.
  const auto rec = [](ULONG ulButtonId, const std::string& text) {
    return RecordBytes({static_cast<ULONG>(ACTIONPRF_MINCB + text.size() + 3), ulButtonId, ACTION_PRESS, 1, 0, 0, 0,
                        text, 'x'});
  };
  const std::vector<Bytes> records = {rec(1, "Close the window?\rThe program is still running."),
                                      rec(2, "A\r\nB"), rec(3, "C\n\nD"), rec(4, "E\r")};
  size_t cb = 8;
  for (const Bytes& record : records) cb += record.size();
  ExactBlock block(Corrupt(static_cast<ULONG>(cb), static_cast<ULONG>(records.size()), records));
  const struct {
    const char* text;
    ULONG ulExact;    // 0: none
    ULONG ulAnyForm;  // 0: none
  } cases[] = {
      {"Close the window?\rThe program is still running.", 1, 1},
      {"Close the window?\nThe program is still running.", 0, 1},
      {"Close the window?\r\nThe program is still running.", 0, 1},
      {"Close the window? The program is still running.", 0, 0},
      {"Close the window?\n\nThe program is still running.", 0, 0},  // two breaks are not one
      {"A\nB", 0, 2},
      {"A\rB", 0, 2},
      {"A\r\nB", 2, 2},
      {"AB", 0, 0},
      {"C\r\rD", 0, 3},
      {"C\r\nD", 0, 0},  // CR LF is one break, the record has two
      {"E\n", 0, 4},
      {"E", 0, 0},
      {"E\n\n", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Both searches use the same list and text, so a difference between the two expected ids is
    // due to the line break mode alone.
    const ActionPrf* pExact = FindActiveActionPrf(block.list(), c.text, LineBreaks::kExact);
    EXPECT_EQ(pExact ? pExact->ulButtonId : 0, c.ulExact);
    const ActionPrf* pAnyForm = FindActiveActionPrf(block.list(), c.text, LineBreaks::kAnyForm);
    EXPECT_EQ(pAnyForm ? pAnyForm->ulButtonId : 0, c.ulAnyForm);
  }
}

TEST(ActionPrfList, OperationsCutACorruptListAtItsFirstBrokenRecord) {
  const Bytes good = RecordBytes({46, 6, ACTION_PRESS, 1, 0, 0, 0, "A"});
  const Bytes broken = RecordBytes({28, 6, ACTION_PRESS, 1, 0, 0, 0, ""});
  // The second record claims 28 bytes, one below the minimum. The sound record behind it is lost
  // as well, because without a valid cb there is no way to tell where the next one starts.
  const Bytes corrupt = ListBytes(4096, 3, {good, broken, good});

  PrivateList appended(corrupt);
  EXPECT_EQ(QueryActionPrfListSize(appended.get()), 54u);
  // The new record goes to offset 54, over the broken one, and the count becomes 2 instead of
  // rising from 3 to 4. Otherwise the old count would take in the remains behind the new record.
  EXPECT_EQ(reinterpret_cast<BYTE*>(appended.Append(User("B"))), appended.bytes() + 54);
  // Behind the new record's text lie its spare bytes, left as they were.
  const Bytes expected = ListBytes(4096, 2, {good, TemplateBytes({46, 6, ACTION_PRESS, 1, 0, 0, 0, "B"})});
  EXPECT_EQ(Snapshot(appended.get(), expected.size()), expected);
  EXPECT_EQ(QueryActionPrfListSize(appended.get()), 54u + 46u);

  PrivateList compacted(corrupt);
  EXPECT_EQ(CompactActionPrfList(compacted.get()), 54u);
  // Compacting must also lower the count in the header from 3 to 1, not just return the shorter
  // size.
  EXPECT_EQ(compacted.Used(), ListBytes(4096, 1, {good}));

  PrivateList found(corrupt);
  // The sound record is a user profile whose predefined id is 0, and a search for 0 returns it.
  // The search thus goes by the id and does not look at fPredefined.
  EXPECT_EQ(FindPredefinedActionPrf(found.get(), 0), reinterpret_cast<PActionPrf>(found.bytes() + 8));
}

// ---- Publish -------------------------------------------------------------------

// This process's access to the shared block, given up on the way out.
struct SharedAccess {
  // A null p means that the access was already given up. Tests that free the block early set p to
  // null so that it is not freed a second time here.
  ~SharedAccess() {
    if (p) DosFreeMem(p);
  }
  PActionPrfList p = nullptr;
};

// The update mutex as the hook host creates it, closed on the way out.
class UpdateMutex {
 public:
  // The mutex is created unowned, so a publish or a child can take it at once. It must exist
  // before a list is published into an existing block; creating the block does not need it.
  UpdateMutex() { EXPECT_EQ(DosCreateMutexSem(SEM_UPDATE, &hmtx_, 0, FALSE), NO_ERROR); }
  ~UpdateMutex() { DosCloseMutexSem(hmtx_); }

 private:
  HMTX hmtx_ = NULLHANDLE;
};

// Whether the shared block exists, from a fresh look-up.
APIRET LookUpBlock() {
  PVOID pv = nullptr;
  const APIRET rc = DosGetNamedSharedMem(&pv, SHAREMEM_ACTIONPRFLIST, PAG_READ | PAG_WRITE);
  // The access is given back at once. If the look-up kept it, the block would live on and the
  // tests that wait for it to vanish could not succeed.
  if (rc == NO_ERROR) DosFreeMem(pv);
  return rc;
}

// Sends one command and waits for its one line of answer, so the child has dealt with the command
// before the test goes on. If the child gives no answer, the returned text names the command in
// the failure message.
std::string Ask(ChildProcess& child, const std::string& command) {
  child.WriteLine(command);
  return child.ReadLine().value_or("no answer to " + command);
}

std::unique_ptr<ChildProcess> StartChild() {
  return std::make_unique<ChildProcess>(std::vector<std::string>{BinPath("prflist_child")});
}

TEST(PublishActionPrfList, NullListGives87AndNoBlock) {
  // The pointer starts with a value that is not null, so the test shows that a failed publish sets
  // it to null and does not merely leave it alone.
  PActionPrfList pShared = reinterpret_cast<PActionPrfList>(&pShared);
  EXPECT_EQ(PublishActionPrfList(nullptr, &pShared, TRUE), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(pShared, nullptr);
  EXPECT_EQ(LookUpBlock(), ERROR_FILE_NOT_FOUND);
}

TEST(PublishActionPrfList, WithoutCreateFlagNeedsAnExistingBlock) {
  PrivateList list;
  PActionPrfList pShared = reinterpret_cast<PActionPrfList>(&pShared);
  EXPECT_EQ(PublishActionPrfList(list.get(), &pShared, FALSE), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(pShared, nullptr);
  // The result pointer may be null when the caller wants no access of its own; the error code
  // stays the same.
  EXPECT_EQ(PublishActionPrfList(list.get(), nullptr, FALSE), ERROR_FILE_NOT_FOUND);
}

TEST(PublishActionPrfList, CreatesTheBlockCommittedToTheUsedSize) {
  PrivateList list;
  // The private list has three pages committed but uses 5000 bytes. The shared block is sized by
  // the use, so it gets two pages.
  ASSERT_EQ(ResetActionPrfList(list.address(), 12288), NO_ERROR);
  list.FillTo(5000);
  SharedAccess shared;
  ASSERT_EQ(PublishActionPrfList(list.get(), &shared.p, TRUE), NO_ERROR);
  ASSERT_NE(shared.p, nullptr);
  Bytes expected = list.Used();
  // The shared header must state the block's own 8192 bytes, not the 12288 of the private list, so
  // the header in the expected bytes is replaced. The record count stays.
  std::copy_n(ListBytes(8192, list.get()->ulCount, {}).begin(), 8, expected.begin());
  EXPECT_EQ(Snapshot(shared.p, 5000), expected);
  EXPECT_TRUE(IsCommitted(reinterpret_cast<BYTE*>(shared.p) + 4096));
  EXPECT_FALSE(IsCommitted(reinterpret_cast<BYTE*>(shared.p) + 8192));
}

TEST(PublishActionPrfList, EmptyListCopiesItsEightBytes) {
  PrivateList empty;
  SharedAccess created;
  ASSERT_EQ(PublishActionPrfList(empty.get(), &created.p, TRUE), NO_ERROR);
  EXPECT_EQ(Snapshot(created.p, 8), ListBytes(4096, 0, {}));

  PrivateList one;
  one.Append(User("Stays"));
  // The mutex is created only now because the first publish made the block and did not need it.
  // The next two copy into the existing block and would fail without it.
  UpdateMutex mutex;
  ASSERT_EQ(PublishActionPrfList(one.get(), nullptr, FALSE), NO_ERROR);
  ASSERT_EQ(PublishActionPrfList(empty.get(), nullptr, FALSE), NO_ERROR);
  // Publishing the empty list writes the 8 header bytes and nothing more. The earlier record's
  // bytes stay behind them, and the count of 0 keeps readers from seeing it.
  Bytes expected = one.Used();
  std::copy_n(ListBytes(4096, 0, {}).begin(), 8, expected.begin());
  EXPECT_EQ(Snapshot(created.p, expected.size()), expected);
}

TEST(PublishActionPrfList, ExistingBlockWithoutMutexGets187AndKeepsItsContent) {
  PrivateList first;
  first.Append(User("First"));
  SharedAccess shared;
  ASSERT_EQ(PublishActionPrfList(first.get(), &shared.p, TRUE), NO_ERROR);
  PrivateList second;
  second.Append(User("Second"));
  // The create flag makes no difference once the block exists: either way the copy needs the
  // mutex, and without it the old content must stay complete.
  for (BOOL32 fCreate : {TRUE, FALSE}) {
    EXPECT_EQ(PublishActionPrfList(second.get(), nullptr, fCreate), ERROR_SEM_NOT_FOUND);
    EXPECT_EQ(Snapshot(shared.p, first.Used().size()), first.Used());
  }
}

TEST(PublishActionPrfList, CorruptListIsPublishedCutAtItsFirstBrokenRecord) {
  const Bytes good = RecordBytes({46, 6, ACTION_PRESS, 1, 0, 0, 0, "A"});
  const Bytes broken = RecordBytes({46, 6, ACTION_PRESS, 1, 0, 0, 0, std::string(18, 'B')});  // NUL behind its cb
  // The header says three records, but the second has no NUL within its 46 bytes. The published
  // copy must say one record and 54 bytes, so that readers in other processes never meet the
  // broken part.
  PrivateList list(ListBytes(4096, 3, {good, broken, good}));
  SharedAccess shared;
  ASSERT_EQ(PublishActionPrfList(list.get(), &shared.p, TRUE), NO_ERROR);
  EXPECT_EQ(Snapshot(shared.p, 54), ListBytes(4096, 1, {good}));
  EXPECT_EQ(QueryActionPrfListSize(shared.p), 54u);
}

// ---- Publish across processes ----------------------------------------------------

TEST(PublishActionPrfList, AnotherProcessReadsThePublishedBytesAndLaterCopiesInPlace) {
  PrivateList list;
  list.Append(User("First text"));
  list.Append(Predefined(0x801, "Second text"));
  SharedAccess shared;
  ASSERT_EQ(PublishActionPrfList(list.get(), &shared.p, TRUE), NO_ERROR);

  auto child = StartChild();
  ASSERT_EQ(Ask(*child, "open"), "0");
  // The child creates the mutex and keeps it, so the second publish below finds it. It has to
  // exist before that publish, while the first one created the block without it.
  ASSERT_EQ(Ask(*child, "createmutex"), "0");
  EXPECT_EQ(Ask(*child, "read " + std::to_string(list.Used().size())), "0 " + Hex(list.Used()));

  // Without the create flag the same block gets the new list: the child sees
  // it through the access it already holds.
  list.get()->ulCount = 0;
  // With the count set to 0, the append starts again at offset 8 and writes over the old records,
  // while the committed pages stay as they are.
  list.Append(User("Replaced"));
  ASSERT_EQ(PublishActionPrfList(list.get(), nullptr, FALSE), NO_ERROR);
  EXPECT_EQ(Ask(*child, "read " + std::to_string(list.Used().size())), "0 " + Hex(list.Used()));
}

TEST(PublishActionPrfList, BlockVanishesWhenItsLastHolderClosesIt) {
  PrivateList list;
  list.Append(User("Text"));
  SharedAccess shared;
  ASSERT_EQ(PublishActionPrfList(list.get(), &shared.p, TRUE), NO_ERROR);
  auto child = StartChild();
  ASSERT_EQ(Ask(*child, "open"), "0");
  DosFreeMem(shared.p);
  shared.p = nullptr;
  // The child's access alone keeps the block alive after this process has given up its own.
  EXPECT_EQ(LookUpBlock(), NO_ERROR);
  ASSERT_EQ(Ask(*child, "close"), "0");
  EXPECT_EQ(LookUpBlock(), ERROR_FILE_NOT_FOUND);
  // Once the block is gone, a publish without the create flag fails as if there had never been
  // one.
  EXPECT_EQ(PublishActionPrfList(list.get(), nullptr, FALSE), ERROR_FILE_NOT_FOUND);
}

TEST(PublishActionPrfList, BlockVanishesWhenItsOnlyHolderIsKilled) {
  PrivateList list;
  list.Append(User("Text"));
  SharedAccess shared;
  ASSERT_EQ(PublishActionPrfList(list.get(), &shared.p, TRUE), NO_ERROR);
  auto child = StartChild();
  ASSERT_EQ(Ask(*child, "open"), "0");
  DosFreeMem(shared.p);
  shared.p = nullptr;
  child->Kill(SIGKILL);
  // Waiting for the child's end matters: until the killed process is gone it may still count as a
  // holder, and the look-up could find the block.
  ASSERT_EQ(child->Wait(), -SIGKILL);
  EXPECT_EQ(LookUpBlock(), ERROR_FILE_NOT_FOUND);
}

TEST(PublishActionPrfList, CreateFlagOnAnExistingBlockCopiesIntoIt) {
  PrivateList first;
  first.Append(User("First"));
  // Without a result pointer the publish keeps no access for the caller, so the new block
  // disappears as soon as the call returns.
  ASSERT_EQ(PublishActionPrfList(first.get(), nullptr, TRUE), NO_ERROR);
  EXPECT_EQ(LookUpBlock(), ERROR_FILE_NOT_FOUND);  // nobody held it

  SharedAccess shared;
  ASSERT_EQ(PublishActionPrfList(first.get(), &shared.p, TRUE), NO_ERROR);
  auto host = StartChild();
  ASSERT_EQ(Ask(*host, "open"), "0");
  ASSERT_EQ(Ask(*host, "createmutex"), "0");
  PrivateList second;
  second.Append(Predefined(0x800, "Second, a little longer"));
  PActionPrfList pSecond = nullptr;
  // The block exists, so the flag creates nothing: the list is copied into the same block, which
  // the host reads through the access it opened before. pSecond is a further access of this
  // process and is given up separately from shared.
  ASSERT_EQ(PublishActionPrfList(second.get(), &pSecond, TRUE), NO_ERROR);
  EXPECT_EQ(Ask(*host, "read " + std::to_string(second.Used().size())), "0 " + Hex(second.Used()));
  EXPECT_EQ(Snapshot(pSecond, second.Used().size()), second.Used());
  DosFreeMem(pSecond);
}

// A longer list published into the block the hooks already read: the pages
// it needs beyond the block's committed ones are committed first, and the
// reader sees all of it through the access it holds from before.
TEST(PublishActionPrfList, IntoAnExistingBlockCommitsThePagesALongerListNeeds) {
  PrivateList first;
  first.Append(User("First"));
  PrivateList longer;
  longer.FillTo(9000);
  Bytes expected = longer.Used();
  // 9000 bytes take three pages, so the header in the shared block must say 12288.
  std::copy_n(ListBytes(12288, longer.get()->ulCount, {}).begin(), 8, expected.begin());
  for (BOOL32 fCreate : {FALSE, TRUE}) {
    SCOPED_TRACE(fCreate);
    // The access and the child belong to one round of the loop, so the next round starts with a
    // new block of one page. The check on the second page below would fail if the grown block were
    // still there.
    SharedAccess shared;
    ASSERT_EQ(PublishActionPrfList(first.get(), &shared.p, TRUE), NO_ERROR);
    auto host = StartChild();
    ASSERT_EQ(Ask(*host, "open"), "0");
    ASSERT_EQ(Ask(*host, "createmutex"), "0");
    ASSERT_FALSE(IsCommitted(reinterpret_cast<BYTE*>(shared.p) + 4096));

    ASSERT_EQ(PublishActionPrfList(longer.get(), nullptr, fCreate), NO_ERROR);
    EXPECT_EQ(Ask(*host, "read 9000"), "0 " + Hex(expected));
    EXPECT_EQ(Snapshot(shared.p, 9000), expected);
    EXPECT_TRUE(IsCommitted(reinterpret_cast<BYTE*>(shared.p) + 8192));
    EXPECT_FALSE(IsCommitted(reinterpret_cast<BYTE*>(shared.p) + 12288));
  }
}

TEST(PublishActionPrfList, MutexHeldElsewhereBeyondTheTimeOutLeavesTheBlockAlone) {
  PrivateList first;
  first.Append(User("First"));
  SharedAccess shared;
  ASSERT_EQ(PublishActionPrfList(first.get(), &shared.p, TRUE), NO_ERROR);
  UpdateMutex mutex;
  auto holder = StartChild();
  // The answer arrives once the child owns the mutex, so the publishes below are certain to find
  // it taken.
  ASSERT_EQ(Ask(*holder, "hold"), "0");

  PrivateList second;
  second.Append(User("Second"));
  EXPECT_EQ(UPDATE_MUTEX_TIMEOUT, 2000);  // the product's wait; the test waits less
  for (BOOL32 fCreate : {TRUE, FALSE}) {
    SCOPED_TRACE(fCreate);
    // A publish that times out must not have touched the block, whether or not the create flag is
    // set. Writing without the mutex could show a reader a half-copied list.
    EXPECT_EQ(PublishActionPrfListWithin(second.get(), nullptr, fCreate, 100), ERROR_TIMEOUT);
    EXPECT_EQ(Snapshot(shared.p, first.Used().size()), first.Used());
  }
  ASSERT_EQ(Ask(*holder, "release"), "0");
  // After the release the same publish succeeds, so the earlier time-outs left nothing behind that
  // would block it.
  ASSERT_EQ(PublishActionPrfList(second.get(), nullptr, FALSE), NO_ERROR);
  EXPECT_EQ(Snapshot(shared.p, second.Used().size()), second.Used());
}

TEST(PublishActionPrfList, MutexLeftByADeadOwnerIsTakenAndReleased) {
  PrivateList first;
  first.Append(User("First"));
  SharedAccess shared;
  ASSERT_EQ(PublishActionPrfList(first.get(), &shared.p, TRUE), NO_ERROR);
  // This process also holds the mutex open, so it outlives the child that owns it. Otherwise it
  // could vanish with the child, and the publish would meet a missing mutex instead of an
  // abandoned one.
  UpdateMutex mutex;
  auto dying = StartChild();
  ASSERT_EQ(Ask(*dying, "hold"), "0");
  dying->Kill(SIGKILL);
  ASSERT_EQ(dying->Wait(), -SIGKILL);

  PrivateList second;
  second.Append(User("Second"));
  // OS/2 reports a mutex whose owner has died with an error code of its own. The publish must go
  // on in that case and return NO_ERROR; treating it as a failure would leave the old list in the
  // block.
  EXPECT_EQ(PublishActionPrfList(second.get(), nullptr, FALSE), NO_ERROR);
  EXPECT_EQ(Snapshot(shared.p, second.Used().size()), second.Used());
  // A process started afterwards reads the new list, which shows that the copy reached the shared
  // block and not just this process's view of it.
  auto reader = StartChild();
  ASSERT_EQ(Ask(*reader, "open"), "0");
  EXPECT_EQ(Ask(*reader, "read " + std::to_string(second.Used().size())), "0 " + Hex(second.Used()));
}

}  // namespace
