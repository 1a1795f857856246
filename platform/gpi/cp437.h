// Code page 437, the PC's character set, in which the platform's texts are.
#pragma once

#include <string>
#include <string_view>

namespace gpi {

// The text as UTF-8, every byte shown as its code page 437 glyph (the
// control range included: 0x10 is the right-pointing triangle).
std::string Cp437ToUtf8(std::string_view text);
// The code page 437 byte of a character typed on a keyboard; 0 when the
// code page has none.
unsigned char Cp437FromUnicode(char32_t c);

}  // namespace gpi
