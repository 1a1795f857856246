#include "dialogjournal.h"

#include <ctime>
#include <string>

#include "glibguards.h"
#include "journalfile.h"

JournalEntry DescribeDialogAnswer(AtspiAccessible* dialog, const DialogContent& content, AtspiAccessible* button,
                                  const char* pszAction) {
  GErrorSlot error;
  GRef<AtspiAccessible> application(atspi_accessible_get_application(dialog, error.out()));
  const guint pid = atspi_accessible_get_process_id(dialog, error.out());
  const bool fPidKnown = !*error.message();
  JournalEntry entry;
  entry.source = "desktop";
  entry.program = application ? AccessibleName(application.get()) : std::string();
  entry.pid = fPidKnown ? std::to_string(pid) : std::string();
  entry.title = AccessibleName(dialog);
  entry.text = content.text;
  entry.button = AccessibleName(button);
  entry.action = pszAction;
  return entry;
}

void JournalDialogAnswer(JournalEntry entry) {
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  entry.time = JournalTime(now);
  AppendJournal(FormatJournalLine(entry));
}
