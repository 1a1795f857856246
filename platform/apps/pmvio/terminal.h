// The screen state of a text session: libvterm interprets what the program
// writes (colours, attributes, cursor, alternate screen), and the lines that
// scroll off the top are kept for scrolling back. Keys typed become the
// bytes the program reads, through the output function.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <vterm.h>

namespace pmvio {

// One character cell as it is shown: colours are 0xRRGGBB.
struct Cell {
  char32_t ch = U' ';  // the first character of the cell; a blank for none
  bool wide = false;   // the cell is the left half of a double-width character
  unsigned long fg = 0, bg = 0;
  bool bold = false, underline = false, reverse = false;
};

struct Position {
  int row = 0, col = 0;
  auto operator<=>(const Position&) const = default;
};

class Terminal {
 public:
  using Output = std::function<void(std::string_view)>;

  Terminal(int rows, int cols, Output output);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // What the program wrote; true when the screen changed.
  bool Feed(std::string_view bytes);
  void Resize(int rows, int cols);

  // The cell at row (0 the top of the screen; negative rows are the
  // scrollback, -1 the latest line that scrolled off) and column.
  Cell CellAt(int row, int col) const;
  // The text of a row, trailing blanks removed (UTF-8).
  std::string RowText(int row) const;
  // The text from one position to another, inclusive, rows ending in "\n".
  std::string Text(Position from, Position to) const;
  int scrollback() const { return static_cast<int>(scrollback_.size()); }
  Position cursor() const { return cursor_; }
  bool cursorVisible() const { return cursorVisible_; }
  // The program asked for the alternate screen (a full-screen program runs).
  bool altScreen() const { return altScreen_; }

  // A typed character (Unicode) or key, with the VTERM_MOD_* modifiers.
  void TypeChar(char32_t ch, int modifiers);
  void TypeKey(int vtermKey, int modifiers);
  // Pasted text, bracketed when the program asked for it.
  void Paste(std::string_view utf8);

  // Called when the program rings the bell.
  std::function<void()> onBell;

 private:
  using Line = std::vector<VTermScreenCell>;
  Cell CellOf(VTermScreenCell cell) const;
  static int PushLine(int cols, const VTermScreenCell* cells, void* self);
  static int PopLine(int cols, VTermScreenCell* cells, void* self);
  static int Damage(VTermRect rect, void* self);
  static int MoveCursor(VTermPos pos, VTermPos oldpos, int visible, void* self);
  static int SetProperty(VTermProp prop, VTermValue* value, void* self);
  static int Bell(void* self);
  static void Write(const char* bytes, size_t len, void* self);

  VTerm* vt_;
  VTermScreen* screen_;
  Output output_;
  int rows_, cols_;
  std::deque<Line> scrollback_;
  Position cursor_;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  bool damaged_ = false;
};

}  // namespace pmvio
