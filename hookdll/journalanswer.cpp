// The record goes into the host's ring in named shared memory, and the
// host's event semaphore is posted: both are opened by name, as the
// recognition hook opens the profile list, and neither call waits. Without a
// host (no ring) the box goes unrecorded, as it goes unanswered then.
#include "journalanswer.h"

#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string_view>

#include "journalring.h"
#include "lookupguards.h"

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

// An opened named event semaphore, closed on every way out.
class EventHandle {
 public:
  explicit EventHandle(PCSZ pszName) : rc_(DosOpenEventSem(pszName, &hev_)) {}
  ~EventHandle() {
    if (rc_ == NO_ERROR) DosCloseEventSem(hev_);
  }
  EventHandle(const EventHandle&) = delete;
  EventHandle& operator=(const EventHandle&) = delete;
  void Post() const {
    if (rc_ == NO_ERROR) DosPostEventSem(hev_);
  }

 private:
  HEV hev_ = NULLHANDLE;
  APIRET rc_;
};

}  // namespace

void JournalAnswer(HWND hwndBox, HWND hwndButton, USHORT usButtonId, USHORT usAction) {
  SharedBlockAccess ring(SHAREMEM_JOURNAL);
  if (!ring.ok()) return;
  JournalRecord record{};
  Fill(record, hwndBox, hwndButton, usButtonId, usAction);
  PutJournalRecord(static_cast<JournalRing*>(ring.block()), record);
  // Posted also when the record was lost: the host's next line counts it.
  EventHandle(SEM_JOURNAL).Post();
}
