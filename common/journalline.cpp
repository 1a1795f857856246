/*
 * Turns answered-box entries into tab-separated journal lines and back, with the time stamp and
 * the lost-count comment that go with them. Formatting escapes the fields and parsing unescapes
 * them, both through one field table, so a written entry reads back unchanged. No state is kept
 * between calls.
 */
#include "journalline.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr char kSeparator = '\t';
constexpr size_t kFields = 8;

// The order here is the column order of the file, for writing and reading alike, and must match
// kJournalHeader. The pointers reach into entry and are valid only as long as it lives.
std::array<std::string*, kFields> FieldsOf(JournalEntry& entry) {
  return {&entry.time,  &entry.source, &entry.program, &entry.pid,
          &entry.title, &entry.text,   &entry.button,  &entry.action};
}

}  // namespace

std::string JournalTime(const std::timespec& when) {
  std::tm local{};
  localtime_r(&when.tv_sec, &local);
  char szTime[32];
  std::strftime(szTime, sizeof szTime, "%Y-%m-%dT%H:%M:%S", &local);
  // strftime's %z has no colon in the offset; ISO 8601's extended form has.
  const long lOffset = local.tm_gmtoff;
  // Taken from the absolute offset, as the sign is printed apart: -12600 seconds give 210 minutes,
  // hence "-03:30".
  const int iMinutes = static_cast<int>((lOffset < 0 ? -lOffset : lOffset) / 60);
  char szZone[16];
  std::snprintf(szZone, sizeof szZone, "%c%02d:%02d", lOffset < 0 ? '-' : '+', iMinutes / 60 % 100, iMinutes % 60);
  return std::string(szTime) + szZone;
}

std::string EscapeJournalField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (char c : field) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string UnescapeJournalField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    // Stepping past the escaped character keeps an escaped backslash followed by t from being read
    // as a tab.
    switch (field[++i]) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: out += field[i]; break;  // \\ and anything a writer did not mean
    }
  }
  return out;
}

std::string FormatJournalLine(const JournalEntry& entry) {
  // FieldsOf needs a mutable entry, hence the copy.
  JournalEntry copy = entry;
  std::string line;
  for (const std::string* field : FieldsOf(copy)) line += EscapeJournalField(*field) + kSeparator;
  // The separator behind the last field becomes the line feed.
  line.back() = '\n';
  return line;
}

std::optional<JournalEntry> ParseJournalLine(std::string_view line) {
  if (line.empty() || line.front() == '#') return std::nullopt;
  JournalEntry entry;
  const auto fields = FieldsOf(entry);
  size_t at = 0;
  for (size_t i = 0; i < kFields; ++i) {
    // Without a further tab the field runs to the end of the line, so exactly seven tabs are
    // accepted; empty fields are valid.
    const size_t end = std::min(line.find(kSeparator, at), line.size());
    // Every field but the last ends at a separator; the last ends the line.
    if ((end == line.size()) != (i + 1 == kFields)) return std::nullopt;
    *fields[i] = UnescapeJournalField(line.substr(at, end - at));
    at = end + 1;
  }
  return entry;
}

// The leading '#' makes ParseJournalLine pass over this line.
std::string LostRecordsLine(unsigned long cLost) {
  return "# " + std::to_string(cLost) + " answered box(es) could not be journalled here\n";
}
