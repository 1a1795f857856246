#include "journaldrain.h"

#include <string>
#include <vector>

#include "journalfile.h"
#include "journalline.h"
#include "recordline.h"

namespace {

// How long the records of a burst gather before they are written; the ring
// takes JOURNALRING_SLOTS of them in that time, and counts the rest as lost.
constexpr ULONG kGatherMs = 5;

}  // namespace

JournalDrain::JournalDrain() {
  // The processes that answered boxes under an earlier host keep its ring
  // and semaphore: this host takes them over, with what is in the ring.
  PVOID pBlock = nullptr;
  if (DosAllocSharedMem(&pBlock, SHAREMEM_JOURNAL, sizeof(JournalRing), PAG_READ | PAG_WRITE | PAG_COMMIT) !=
          NO_ERROR &&
      DosGetNamedSharedMem(&pBlock, SHAREMEM_JOURNAL, PAG_READ | PAG_WRITE) != NO_ERROR)
    return;
  pRing_ = static_cast<JournalRing*>(pBlock);
  if (DosCreateEventSem(SEM_JOURNAL, &hev_, 0, FALSE) != NO_ERROR && DosOpenEventSem(SEM_JOURNAL, &hev_) != NO_ERROR) {
    hev_ = NULLHANDLE;
    return;
  }
  thread_ = std::thread(&JournalDrain::Run, this);
}

JournalDrain::~JournalDrain() {
  if (thread_.joinable()) {
    fStop_.store(true);
    DosPostEventSem(hev_);
    thread_.join();
  }
  if (hev_) DosCloseEventSem(hev_);
  if (pRing_) DosFreeMem(pRing_);
}

void JournalDrain::Run() {
  for (;;) {
    DosWaitEventSem(hev_, SEM_INDEFINITE_WAIT);
    // A box seldom comes alone: the others of a burst gather in the ring
    // meanwhile, and their hooks' posts find the semaphore posted and cost
    // them nothing, while the host wakes once and writes them in one go.
    if (!fStop_.load()) DosSleep(kGatherMs);
    // Reset before looking, so that a post after the look wakes the next wait.
    ULONG cPosts = 0;
    DosResetEventSem(hev_, &cPosts);
    while (WriteReady()) {
    }
    if (fStop_.load()) return;
  }
}

bool JournalDrain::WriteReady() {
  std::vector<JournalRecord> records;
  ULONG cLost = 0;
  TakeJournalRecords(pRing_, records, &cLost);
  cUnwritten_ += cLost;
  if (records.empty() && cUnwritten_ == 0) return false;
  std::string lines;
  for (const JournalRecord& record : records) lines += JournalLineOfRecord(record);
  if (cUnwritten_) lines += LostRecordsLine(cUnwritten_);
  // A journal that cannot be written loses these lines too; the next
  // line that can be written tells how many.
  if (AppendJournal(lines) == 0)
    cUnwritten_ = 0;
  else
    cUnwritten_ += static_cast<ULONG>(records.size());
  return !records.empty();
}
