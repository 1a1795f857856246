/*
 * Journalling is split in two: DescribeDialogAnswer fills an entry from the live dialog, and
 * JournalDialogAnswer later stamps and appends it without touching the bus.
 */
#include "dialogjournal.h"

#include <ctime>
#include <string>

#include "glibguards.h"
#include "journalfile.h"

JournalEntry DescribeDialogAnswer(AtspiAccessible* dialog, const DialogContent& content, AtspiAccessible* button,
                                  const char* pszAction) {
  const DialogOrigin origin = OriginOf(dialog);
  JournalEntry entry;
  entry.source = "desktop";
  entry.program = origin.program;
  // An unknown process leaves the field empty rather than showing a pid of 0.
  entry.pid = origin.pid ? std::to_string(*origin.pid) : std::string();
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
