/*
 * Formats an ended message box as a single line, escaping title and text alike so neither can
 * break it.
 */
#include "msgboxrecord.h"

#include <cstdio>

namespace pm {

std::string EscapeRecordText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      // Doubled so that a typed backslash and n stay distinct from an escaped line feed.
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string MessageBoxRecordLine(ULONG style, ULONG result, std::string_view title, std::string_view text) {
  // Holds only the two numbers; texts of unbounded length are appended as strings.
  char head[64];
  std::snprintf(head, sizeof head, "WinMessageBox style=0x%lx result=%lu", static_cast<unsigned long>(style),
                static_cast<unsigned long>(result));
  return std::string(head) + " title=" + EscapeRecordText(title) + " text=" + EscapeRecordText(text);
}

}  // namespace pm
