// The record goes into the host's ring in named shared memory, and the
// host's event semaphore is posted; neither waits. Both are opened by name
// at this process's first answer and kept for the next ones, so that a box
// costs a copy and a post: a box is answered in some 50 us, and an open of a
// named object by name is a good part of that. A host that starts later
// takes over the ring and the semaphore the processes keep. Without a host
// ever started (no ring) the box goes unrecorded, as it goes unanswered.
#include "journalanswer.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "journalring.h"

namespace {

// The file name of this process's program, asked once.
const char* ProgramName() {
  static const std::string name = [] {
    CHAR szPath[CCHMAXPATH];
    if (DosQueryModuleName(NULLHANDLE, sizeof szPath, szPath) != NO_ERROR) return std::string();
    const std::string_view path(szPath);
    return std::string(path.substr(path.find_last_of('\\') + 1));
  }();
  return name.c_str();
}

// The button's label as the box shows it, its mnemonic marker left out.
void ButtonLabel(HWND hwndButton, PSZ pszLabel, LONG cbLabel) {
  CHAR szText[64];
  WinQueryWindowText(hwndButton, sizeof szText, szText);
  LONG cch = 0;
  for (const char* p = szText; *p && cch + 1 < cbLabel; ++p)
    if (*p != '~') pszLabel[cch++] = *p;
  pszLabel[cch] = '\0';
}

void Fill(JournalRecord& record, HWND hwndBox, HWND hwndButton, USHORT usButtonId, USHORT usAction) {
  std::timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  record.pid = static_cast<ULONG>(getpid());
  record.ulAction = usAction;
  record.llSeconds = now.tv_sec;
  record.ulNanoseconds = static_cast<ULONG>(now.tv_nsec);
  record.ulButtonId = usButtonId;
  std::strncpy(record.szProgram, ProgramName(), sizeof record.szProgram - 1);
  WinQueryWindowText(hwndBox, sizeof record.szTitle, record.szTitle);
  WinQueryWindowText(WinWindowFromID(hwndBox, MBID_TEXT_CHILD), sizeof record.szText, record.szText);
  ButtonLabel(hwndButton, record.szButton, sizeof record.szButton);
}

// This process's access to the ring, kept once had; null until a host made it.
JournalRing* Ring() {
  static std::atomic<JournalRing*> pKept{nullptr};
  if (JournalRing* pRing = pKept.load(std::memory_order_acquire)) return pRing;
  PVOID pBlock = nullptr;
  if (DosGetNamedSharedMem(&pBlock, SHAREMEM_JOURNAL, PAG_READ | PAG_WRITE) != NO_ERROR) return nullptr;
  // Two threads answering their first boxes at once: one access is kept.
  JournalRing* pExpected = nullptr;
  if (!pKept.compare_exchange_strong(pExpected, static_cast<JournalRing*>(pBlock))) {
    DosFreeMem(pBlock);
    return pExpected;
  }
  return static_cast<JournalRing*>(pBlock);
}

// The host's event semaphore, kept once opened.
HEV Wakeup() {
  static std::atomic<HEV> hevKept{NULLHANDLE};
  if (HEV hev = hevKept.load(std::memory_order_acquire)) return hev;
  HEV hev = NULLHANDLE;
  if (DosOpenEventSem(SEM_JOURNAL, &hev) != NO_ERROR) return NULLHANDLE;
  HEV hevExpected = NULLHANDLE;
  if (!hevKept.compare_exchange_strong(hevExpected, hev)) {
    DosCloseEventSem(hev);
    return hevExpected;
  }
  return hev;
}

}  // namespace

void JournalAnswer(HWND hwndBox, HWND hwndButton, USHORT usButtonId, USHORT usAction) {
  JournalRing* pRing = Ring();
  if (!pRing) return;
  JournalRecord record{};
  Fill(record, hwndBox, hwndButton, usButtonId, usAction);
  PutJournalRecord(pRing, record);
  // Posted also when the record was lost: the host's next line counts it.
  if (HEV hev = Wakeup()) DosPostEventSem(hev);
}
