// The journal line of a desktop dialog the bridge answered: source
// "desktop", the application's name and process, the dialog's title and
// text, the button as the dialog labels it and the action.
#pragma once

#include <atspi/atspi.h>

#include "dialogcontent.h"
#include "journalline.h"

// What the line says of the dialog, read while the dialog is still there:
// a pressed button ends it, and with it what the bus could tell.
JournalEntry DescribeDialogAnswer(AtspiAccessible* dialog, const DialogContent& content, AtspiAccessible* button,
                                  const char* pszAction);

// Appends the line, timed now; a journal that cannot be written leaves the
// answer as it is.
void JournalDialogAnswer(JournalEntry entry);
