/*
 * Turns X key symbols into PM virtual keys and Unicode characters, and UTF-8 text into code
 * points. The virtual key and the character of a symbol are looked up separately, so a key may
 * have both, as Tab does, or just one, as a letter or an arrow does. A result of 0 means none. The
 * functions share constant tables and keep no state.
 */
#include "keys.h"

#include <X11/keysym.h>

namespace display::x11 {
namespace {

struct KeyOfSym {
  KeySym sym;
  USHORT vk;
};

// Keypad navigation symbols give the same virtual keys as the separate navigation keys, but the
// two Enter keys stay distinct: VK_NEWLINE for the main one, VK_ENTER for the keypad's.
constexpr KeyOfSym kVirtualKeys[] = {
    {XK_BackSpace, VK_BACKSPACE}, {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_BACKTAB},
    {XK_Return, VK_NEWLINE},      {XK_KP_Enter, VK_ENTER},    {XK_Escape, VK_ESC},
    {XK_space, VK_SPACE},         {XK_Prior, VK_PAGEUP},      {XK_Next, VK_PAGEDOWN},
    {XK_End, VK_END},             {XK_Home, VK_HOME},         {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},               {XK_Right, VK_RIGHT},       {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},       {XK_Delete, VK_DELETE},     {XK_KP_Prior, VK_PAGEUP},
    {XK_KP_Next, VK_PAGEDOWN},    {XK_KP_End, VK_END},        {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},        {XK_KP_Up, VK_UP},          {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},        {XK_KP_Insert, VK_INSERT},  {XK_KP_Delete, VK_DELETE},
    {XK_Shift_L, VK_SHIFT},       {XK_Shift_R, VK_SHIFT},     {XK_Control_L, VK_CTRL},
    {XK_Control_R, VK_CTRL},      {XK_Alt_L, VK_ALT},         {XK_Meta_L, VK_ALT},
    {XK_Alt_R, VK_ALTGRAF},       {XK_ISO_Level3_Shift, VK_ALTGRAF},
    {XK_Caps_Lock, VK_CAPSLOCK},  {XK_Num_Lock, VK_NUMLOCK},  {XK_Scroll_Lock, VK_SCRLLOCK},
    {XK_Pause, VK_PAUSE},         {XK_Break, VK_BREAK},       {XK_Print, VK_PRINTSCRN},
    {XK_Sys_Req, VK_SYSRQ},
};

// The keys whose character is a control character.
struct CharOfSym {
  KeySym sym;
  char32_t ch;
};

constexpr CharOfSym kControlCharacters[] = {
    {XK_BackSpace, 0x08}, {XK_Tab, 0x09}, {XK_ISO_Left_Tab, 0x09}, {XK_Return, 0x0D},
    {XK_KP_Enter, 0x0D},  {XK_Escape, 0x1B},
};

// How many continuation bytes follow a UTF-8 lead byte; -1 for a byte that
// leads none.
int ContinuationsOf(unsigned char lead) {
  if (lead < 0x80) return 0;
  if ((lead & 0xE0) == 0xC0) return 1;
  if ((lead & 0xF0) == 0xE0) return 2;
  if ((lead & 0xF8) == 0xF0) return 3;
  return -1;
}

}  // namespace

USHORT VirtualKeyOf(KeySym sym) {
  // Relies on both ranges being consecutive: XK_F5 gives VK_F1 + 4.
  if (sym >= XK_F1 && sym <= XK_F24) return static_cast<USHORT>(VK_F1 + (sym - XK_F1));
  for (const KeyOfSym& key : kVirtualKeys)
    if (key.sym == sym) return key.vk;
  return 0;
}

char32_t CharacterOf(KeySym sym) {
  if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return static_cast<char32_t>(sym);  // Latin-1
  // The low 24 bits are the code point: 0x010020AC gives U+20AC.
  if ((sym & 0xFF000000) == 0x01000000) return static_cast<char32_t>(sym & 0x00FFFFFF);        // Unicode keysyms
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return U'0' + static_cast<char32_t>(sym - XK_KP_0);
  for (const CharOfSym& key : kControlCharacters)
    if (key.sym == sym) return key.ch;
  return 0;
}

std::u32string CharactersOfUtf8(std::string_view utf8) {
  std::u32string text;
  for (size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const int more = ContinuationsOf(lead);
    // The last continuation byte would be at at + more, so a sequence cut off by the end of the
    // text loses its lead here, and its remaining bytes are then skipped one by one as leading
    // none.
    if (more < 0 || at + more >= utf8.size()) {
      ++at;
      continue;
    }
    // The shift leaves the lead's payload bits, and each continuation byte adds six. For E2 82 AC,
    // more is 2 and the mask 0x0F: 0x2, then 0x82, then 0x20AC.
    char32_t ch = more ? lead & (0x3F >> more) : lead;
    bool whole = true;
    for (int i = 1; i <= more; ++i) {
      const auto next = static_cast<unsigned char>(utf8[at + i]);
      whole = whole && (next & 0xC0) == 0x80;
      ch = (ch << 6) | (next & 0x3F);
    }
    // After a broken sequence only the lead is skipped, so a good character behind it survives: C3
    // 41 drops C3 and still yields "A".
    at += whole ? more + 1 : 1;
    if (whole) text.push_back(ch);
  }
  return text;
}

}  // namespace display::x11
