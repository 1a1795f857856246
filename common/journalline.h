// One line of the journal of answered boxes: the fields of a box that was
// answered, separated by tabs, in UTF-8. A field never holds a tab or a line
// break of its own: backslashes, tabs, line feeds and carriage returns are
// written as \\, \t, \n and \r, so that every line of the file is one box.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

struct JournalEntry {
  std::string time;     // local time, ISO 8601 with its zone
  std::string source;   // "pm" or "desktop"
  std::string program;  // the name of the program that showed the box
  std::string pid;      // its process id
  std::string title;    // the box's title
  std::string text;     // the box's text, line breaks and all
  std::string button;   // the button acted on, as the box labels it
  std::string action;   // "press", "default" or "disable"
};

// The comment that opens every journal file and names the fields.
inline constexpr std::string_view kJournalHeader = "# time\tsource\tprogram\tpid\ttitle\ttext\tbutton\taction\n";

// The time as the journal writes it: 2026-12-18T08:19:13+01:00.
std::string JournalTime(const std::timespec& when);

std::string EscapeJournalField(std::string_view field);
std::string UnescapeJournalField(std::string_view field);

// The entry as one line of the file, its line feed included.
std::string FormatJournalLine(const JournalEntry& entry);
// The entry of a line (without its line feed); nothing for a comment or a
// line without all the fields.
std::optional<JournalEntry> ParseJournalLine(std::string_view line);

// The comment that tells how many answered boxes could not be journalled
// before it.
std::string LostRecordsLine(unsigned long cLost);
