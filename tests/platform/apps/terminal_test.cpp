// The screen state of a text session: what a program writes, interpreted
// as a terminal interprets it, and keys turned into what the program reads.
#include "pmvio/terminal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using pmvio::Position;
using pmvio::Terminal;

// Stands in for the program's end of the session by gathering what the terminal sends it.
struct Typed {
  std::string bytes;
  // The callback keeps a pointer to this object, so a Typed has to outlive its terminal; the tests
  // declare it first, and it is destroyed last.
  Terminal::Output output() {
    return [this](std::string_view b) { bytes.append(b); };
  }
};

TEST(TerminalTest, ColoursAttributesAndTheCursorFollowWhatTheProgramWrites) {
  Typed typed;
  Terminal terminal(5, 20, typed.output());
  EXPECT_TRUE(terminal.Feed("plain \x1b[31;1mred\x1b[0m \x1b[4;7mrev\x1b[0m\r\nnext"));
  EXPECT_EQ(terminal.RowText(0), "plain red rev");
  EXPECT_EQ(terminal.RowText(1), "next");
  // "plain " fills columns 0 to 5, so "red" starts at 6 and, after its blank, "rev" at 10.
  const pmvio::Cell plain = terminal.CellAt(0, 0), red = terminal.CellAt(0, 6), rev = terminal.CellAt(0, 10);
  EXPECT_EQ(plain.fg, 0xCCCCCCu);
  EXPECT_EQ(plain.bg, 0x000000u);
  EXPECT_NE(red.fg, plain.fg);
  // Tests the hue and not one exact shade: 0xCC0000 would pass with 204 > 0, the plain grey
  // 0xCCCCCC fail with 204 > 408.
  EXPECT_GT(red.fg >> 16, 2 * ((red.fg >> 8) & 0xFF)) << std::hex << red.fg;  // a red
  EXPECT_TRUE(red.bold);
  EXPECT_TRUE(rev.underline && rev.reverse);
  EXPECT_EQ(terminal.cursor(), (Position{1, 4}));
  terminal.Feed("\x1b[?25l");
  EXPECT_FALSE(terminal.cursorVisible());
}

TEST(TerminalTest, LinesScrolledOffAreKeptAndTheAlternateScreenLeavesTheMainOneAsItWas) {
  Typed typed;
  Terminal terminal(3, 10, typed.output());
  // No line end follows "five", so five lines on three rows push out exactly two; row -1 is the
  // newest of these.
  terminal.Feed("one\r\ntwo\r\nthree\r\nfour\r\nfive");
  EXPECT_EQ(terminal.scrollback(), 2);
  EXPECT_EQ(terminal.RowText(-2), "one");
  EXPECT_EQ(terminal.RowText(-1), "two");
  EXPECT_EQ(terminal.RowText(0), "three");

  terminal.Feed("\x1b[?1049h\x1b[2J\x1b[Hfull");
  EXPECT_TRUE(terminal.altScreen());
  EXPECT_EQ(terminal.RowText(0), "full");
  EXPECT_EQ(terminal.RowText(2), "");
  terminal.Feed("\x1b[?1049l");
  EXPECT_FALSE(terminal.altScreen());
  EXPECT_EQ(terminal.RowText(2), "five");

  // A taller screen takes the kept lines back.
  terminal.Resize(5, 10);
  // The two added rows use up both kept lines, which leaves the scrollback empty.
  EXPECT_EQ(terminal.RowText(0), "one");
  EXPECT_EQ(terminal.RowText(4), "five");
  EXPECT_EQ(terminal.scrollback(), 0);
}

TEST(TerminalTest, TextOfASelectionSpansRowsWithoutTheirFillingBlanks) {
  Typed typed;
  Terminal terminal(3, 12, typed.output());
  terminal.Feed("first line\r\nsecond\r\n\xe2\x94\x80wide\xe4\xb8\xad!");
  // Both ends are included: columns 6 to 9 of row 0, then 0 to 2 of row 1.
  EXPECT_EQ(terminal.Text({0, 6}, {1, 2}), "line\nsec");
  EXPECT_EQ(terminal.Text({1, 2}, {0, 6}), "line\nsec");  // from either end
  // The ideograph is two cells wide but comes out once.
  EXPECT_EQ(terminal.Text({0, 0}, {2, 11}), "first line\nsecond\n\xe2\x94\x80wide\xe4\xb8\xad!");
}

TEST(TerminalTest, KeysBecomeWhatTheProgramReads) {
  Typed typed;
  Terminal terminal(3, 10, typed.output());
  terminal.TypeChar(U'a', VTERM_MOD_NONE);
  terminal.TypeChar(U'c', VTERM_MOD_CTRL);
  terminal.TypeChar(U'\u00e9', VTERM_MOD_NONE);
  terminal.TypeKey(VTERM_KEY_ENTER, VTERM_MOD_NONE);
  terminal.TypeKey(VTERM_KEY_UP, VTERM_MOD_NONE);
  EXPECT_EQ(typed.bytes, "a\x03\xc3\xa9\r\x1b[A");

  typed.bytes.clear();
  terminal.Paste("pasted");
  EXPECT_EQ(typed.bytes, "pasted");
  terminal.Feed("\x1b[?2004h");  // the program asks for bracketed paste
  // Drops the first paste, so that only the bracketed one is compared.
  typed.bytes.clear();
  terminal.Paste("pasted");
  EXPECT_EQ(typed.bytes, "\x1b[200~pasted\x1b[201~");
}

TEST(TerminalTest, OutputThatIsNoValidTerminalTextLeavesASoundScreen) {
  Typed typed;
  Terminal terminal(24, 80, typed.output());
  // The fixed seed gives the same noise on every run.
  std::mt19937 random(12);
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  terminal.Feed(noise);
  terminal.Feed(std::string(200000, 'x'));  // one huge line
  // Whatever sequence or string the noise left open is cancelled, and a
  // reset puts the terminal back to its start.
  terminal.Feed("\x18\x1b\\\x1b" "csound\r\n");
  // The literal above is split because c is a hex digit and would be read as part of \x1b.
  EXPECT_EQ(terminal.RowText(0), "sound");
  EXPECT_EQ(terminal.rows(), 24);
  EXPECT_EQ(terminal.cols(), 80);
  // At 80 columns the huge line would wrap into 2500 rows, well over this limit.
  EXPECT_LE(terminal.scrollback(), 1000);
  EXPECT_EQ(terminal.cursor(), (Position{1, 0}));
}

}  // namespace
