// A toolkit's text (UTF-8) in the code page of the profiles' texts (437).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text in code page 437; nothing when the code page cannot hold one of
// its characters, or it is no valid UTF-8: such a text matches no profile.
std::optional<std::string> Cp437FromUtf8(std::string_view utf8);

// The text in code page 437 to be shown (a title in a list): a character
// the code page lacks becomes "?".
std::string Cp437Shown(std::string_view utf8);
