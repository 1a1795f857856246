// The source of a help library: plain text, one panel after another.
//
//   # a comment line
//   @panel 128 session-page      starts a panel: its resource id (1 to 65535)
//                                and its name (letters, digits, '-', '_')
//   @title The Session page      the panel's title, once per panel
//   @heading Options             a heading inside the panel
//   Lines of text form a paragraph; a blank line ends it.
//   - A line that starts with "- " is a list item; the lines after it that
//     are indented with spaces continue it.
//   Anywhere in text: [[actions-page]] links to a panel by its name and shows
//   its title; [[actions-page|the Actions page]] shows the given words.
//
// Texts are printable ASCII. The panels keep the order of the source, which
// is the order of the library's contents.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "helpfile.h"

namespace help {

struct SourceError {
  int line = 0;  // 1-based: the faulty line; for a fault in a link, the first line of its paragraph
  std::string message;
};

// The library of a source text; nothing, with the first fault in *error,
// when the source is malformed.
std::optional<Library> ParseHelpSource(std::string_view source, SourceError* error);

}  // namespace help
