// The lines of the Journal page's list: one line per journal entry in five
// columns (time, program, text, button, action), in the list's code page
// 437.
#pragma once

#include <string>

#include "journalline.h"
#include "os2.h"

// The columns' separator, given to the list at its creation.
inline constexpr CHAR kJournalListSeparator = 0x7F;

std::string JournalListLine(const JournalEntry& entry);
