/*
 * Keeps the screen of a session in libvterm and hands it out as plain Cells in RGB. Feed passes
 * the program's output to libvterm, which calls the static callbacks with the Terminal as self;
 * they record damage, the cursor, properties and the lines that scroll off or come back. CellAt
 * joins the live screen and the scrollback in one row numbering, and Text reads through it. Typed
 * keys and libvterm's own replies leave through Write and output_.
 */
#include "terminal.h"

#include <algorithm>

namespace pmvio {
namespace {

constexpr size_t kScrollbackLines = 1000;
// A VIO window's colours: light grey on black.
constexpr uint8_t kDefaultFg[3] = {0xCC, 0xCC, 0xCC};
constexpr uint8_t kDefaultBg[3] = {0x00, 0x00, 0x00};

// U+00E9, for example, takes the two-byte branch and gives C3 A9, from 0xE9 >> 6 = 3 and 0xE9 &
// 0x3F = 0x29.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Reads the rgb member, so an indexed colour has to be converted first, as CellOf does.
unsigned long RgbOf(const VTermColor& color) {
  return (static_cast<unsigned long>(color.rgb.red) << 16) | (color.rgb.green << 8) | color.rgb.blue;
}

// A blank cell in the colours of the end of a line, for the columns that a
// line kept from a narrower screen lacks.
VTermScreenCell BlankAfter(const std::vector<VTermScreenCell>& line) {
  VTermScreenCell blank{};
  blank.width = 1;
  if (!line.empty()) {
    blank.fg = line.back().fg;
    blank.bg = line.back().bg;
  }
  return blank;
}

}  // namespace

Terminal::Terminal(int rows, int cols, Output output)
    : vt_(vterm_new(rows, cols)), screen_(vterm_obtain_screen(vt_)), output_(std::move(output)), rows_(rows),
      cols_(cols) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &Terminal::Write, this);
  VTermState* state = vterm_obtain_state(vt_);
  VTermColor fg, bg;
  vterm_color_rgb(&fg, kDefaultFg[0], kDefaultFg[1], kDefaultFg[2]);
  vterm_color_rgb(&bg, kDefaultBg[0], kDefaultBg[1], kDefaultBg[2]);
  vterm_state_set_default_colors(state, &fg, &bg);
  // Bold text in one of the eight basic palette colours takes the bright version of that colour.
  vterm_state_set_bold_highbright(state, 1);
  static const VTermScreenCallbacks callbacks = {
      .damage = &Terminal::Damage,
      .moverect = nullptr,
      .movecursor = &Terminal::MoveCursor,
      .settermprop = &Terminal::SetProperty,
      .bell = &Terminal::Bell,
      .resize = nullptr,
      .sb_pushline = &Terminal::PushLine,
      .sb_popline = &Terminal::PopLine,
  };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // libvterm may hold merged damage back until it is flushed, which is why Feed and Resize flush
  // after their work.
  vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_SCROLL);
  vterm_screen_reset(screen_, 1);
}

Terminal::~Terminal() { vterm_free(vt_); }

bool Terminal::Feed(std::string_view bytes) {
  // The callbacks run inside the next two calls and set the flag again. Damage noted earlier, as
  // by Resize, is forgotten here, so the caller of Resize has to repaint by itself.
  damaged_ = false;
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
  return damaged_;
}

void Terminal::Resize(int rows, int cols) {
  rows = std::max(rows, 1);
  cols = std::max(cols, 1);
  if (rows == rows_ && cols == cols_) return;
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  vterm_screen_flush_damage(screen_);
}

Cell Terminal::CellOf(VTermScreenCell cell) const {
  vterm_screen_convert_color_to_rgb(screen_, &cell.fg);
  vterm_screen_convert_color_to_rgb(screen_, &cell.bg);
  Cell out;
  // libvterm marks the right half of a wide character with -1 in chars[0]; that half and an empty
  // cell both come out as a blank.
  out.ch = cell.chars[0] && cell.chars[0] != static_cast<uint32_t>(-1) ? cell.chars[0] : U' ';
  out.wide = cell.width > 1;
  out.fg = RgbOf(cell.fg);
  out.bg = RgbOf(cell.bg);
  out.bold = cell.attrs.bold;
  out.underline = cell.attrs.underline != VTERM_UNDERLINE_OFF;
  out.reverse = cell.attrs.reverse;
  return out;
}

Cell Terminal::CellAt(int row, int col) const {
  if (row < 0) {
    // With 30 lines kept, row -1 is index 29 and row -30 is index 0; row -31 yields a default
    // Cell.
    const int index = static_cast<int>(scrollback_.size()) + row;
    if (index < 0 || col < 0) return Cell{};
    const Line& line = scrollback_[static_cast<size_t>(index)];
    return CellOf(col < static_cast<int>(line.size()) ? line[static_cast<size_t>(col)] : BlankAfter(line));
  }
  VTermScreenCell cell{};
  if (row >= rows_ || col < 0 || col >= cols_ || !vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell))
    return Cell{};
  return CellOf(cell);
}

std::string Terminal::RowText(int row) const {
  return Text(Position{row, 0}, Position{row, cols_ - 1});
}

std::string Terminal::Text(Position from, Position to) const {
  if (to < from) std::swap(from, to);
  std::string text;
  for (int row = from.row; row <= to.row; ++row) {
    std::string part;
    const int first = row == from.row ? from.col : 0, last = row == to.row ? to.col : cols_ - 1;
    for (int col = first; col <= last && col < cols_; ++col) {
      if (col > 0 && CellAt(row, col - 1).wide) continue;  // the right half of a wide character
      AppendUtf8(part, CellAt(row, col).ch);
    }
    // A selection to the end of a row takes no blanks that only fill it.
    if (row != to.row || last >= cols_ - 1) {
      // In a row of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
      // part is erased.
      part.erase(part.find_last_not_of(' ') + 1);
      if (row != to.row) part += '\n';
    }
    text += part;
  }
  return text;
}

void Terminal::TypeChar(char32_t ch, int modifiers) {
  vterm_keyboard_unichar(vt_, ch, static_cast<VTermModifier>(modifiers));
}

void Terminal::TypeKey(int vtermKey, int modifiers) {
  vterm_keyboard_key(vt_, static_cast<VTermKey>(vtermKey), static_cast<VTermModifier>(modifiers));
}

void Terminal::Paste(std::string_view utf8) {
  // The marks around the text reach output_ through Write, so the order of these three calls is
  // the order of the bytes the program reads.
  vterm_keyboard_start_paste(vt_);
  output_(utf8);
  vterm_keyboard_end_paste(vt_);
}

// Copies the cells, since libvterm's array is good only during the call. The oldest line is at the
// front and is dropped first.
int Terminal::PushLine(int cols, const VTermScreenCell* cells, void* self) {
  auto* terminal = static_cast<Terminal*>(self);
  terminal->scrollback_.emplace_back(cells, cells + cols);
  if (terminal->scrollback_.size() > kScrollbackLines) terminal->scrollback_.pop_front();
  return 1;
}

// Gives the newest line back to libvterm, cut or padded to the present width; 0 says that there is
// none. The line is a reference into the deque, so pop_back has to follow the copying.
int Terminal::PopLine(int cols, VTermScreenCell* cells, void* self) {
  auto* terminal = static_cast<Terminal*>(self);
  if (terminal->scrollback_.empty()) return 0;
  const Line& line = terminal->scrollback_.back();
  for (int col = 0; col < cols; ++col)
    cells[col] = col < static_cast<int>(line.size()) ? line[static_cast<size_t>(col)] : BlankAfter(line);
  terminal->scrollback_.pop_back();
  return 1;
}

int Terminal::Damage(VTermRect, void* self) {
  static_cast<Terminal*>(self)->damaged_ = true;
  return 1;
}

// The cursor is drawn as a reversed cell, so a move alone calls for a repaint.
int Terminal::MoveCursor(VTermPos pos, VTermPos, int visible, void* self) {
  auto* terminal = static_cast<Terminal*>(self);
  terminal->cursor_ = Position{pos.row, pos.col};
  terminal->cursorVisible_ = visible;
  terminal->damaged_ = true;
  return 1;
}

int Terminal::SetProperty(VTermProp prop, VTermValue* value, void* self) {
  auto* terminal = static_cast<Terminal*>(self);
  if (prop == VTERM_PROP_CURSORVISIBLE) terminal->cursorVisible_ = value->boolean;
  if (prop == VTERM_PROP_ALTSCREEN) terminal->altScreen_ = value->boolean;
  terminal->damaged_ = true;
  return 1;
}

int Terminal::Bell(void* self) {
  auto* terminal = static_cast<Terminal*>(self);
  if (terminal->onBell) terminal->onBell();
  return 1;
}

void Terminal::Write(const char* bytes, size_t len, void* self) {
  static_cast<Terminal*>(self)->output_(std::string_view(bytes, len));
}

}  // namespace pmvio
