// The line a message box leaves in the record file (OS2_RECORD) when it
// ends, one line per box:
//
//   WinMessageBox style=0x<style> result=<id> title=<title> text=<text>
//
// style is the flStyle given, in lowercase hexadecimal; result is the id of
// the button that ended the box, in decimal; title is the caption shown
// ("Error" for none) and text the message. In title and text a backslash is
// written as \\, a carriage return as \r and a line feed as \n, and nothing
// else is changed, so the line holds the box's whole text and ends at its
// newline.
#pragma once

#include <string>
#include <string_view>

#include "os2.h"

namespace pm {

std::string EscapeRecordText(std::string_view text);
std::string MessageBoxRecordLine(ULONG style, ULONG result, std::string_view title, std::string_view text);

}  // namespace pm
