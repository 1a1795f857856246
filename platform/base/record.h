// A log of what a process shows and sounds (beeps, later alarms and message
// boxes), for the tests that watch a process from outside.
#pragma once

#include <string_view>

namespace os2 {

// Appends line and a newline to the file named by OS2_RECORD, in one write so
// that the lines of several processes never interleave; nothing when
// OS2_RECORD is not set.
void RecordEvent(std::string_view line);

}  // namespace os2
