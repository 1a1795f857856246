// X key events as PM keys: the virtual key and the character of a keysym.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <string_view>

#include "os2.h"

namespace display::x11 {

// PM's virtual key of a keysym; 0 for a key that has none.
USHORT VirtualKeyOf(KeySym sym);
// The character a keysym types (Unicode); 0 for none.
char32_t CharacterOf(KeySym sym);
// The characters of an input method's UTF-8 text; a malformed sequence is
// left out.
std::u32string CharactersOfUtf8(std::string_view utf8);

}  // namespace display::x11
