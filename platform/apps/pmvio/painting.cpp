/*
 * Draws the visible rows of a Terminal into a client window whose origin is at the bottom left.
 * PaintTerminal fills the margins and walks the rows that meet the update rectangle, PaintRow cuts
 * a row into runs of cells with equal colours and underline, and PaintRun draws a run in one call.
 * The CellSize passed in has to be measured for the font that is drawn, or text and cell
 * rectangles drift apart.
 */
#include "painting.h"

#include <algorithm>
#include <string>

#include "os2/gpi.h"
#include "../../gpi/cp437.h"

namespace pmvio {
namespace {

// A character the code page lacks is shown as a question mark, as a VIO
// window shows it.
char Cp437Of(char32_t ch) {
  if (ch < 0x20 || ch == 0x7F) return ' ';
  const unsigned char byte = gpi::Cp437FromUnicode(ch);
  return byte ? static_cast<char>(byte) : '?';
}

// Both ends belong to the selection, compared by row and then by column: from {2,70} to {3,5}
// takes in {3,0} but not {2,69}.
bool Selected(const View& view, Position at) {
  return view.selection && !(at < view.selection->first) && !(view.selection->second < at);
}

struct Look {
  LONG fg, bg;
  bool underline;
  bool operator==(const Look&) const = default;
};

Look LookOf(const Terminal& terminal, const View& view, const Cell& cell, Position at) {
  // Selection and cursor each flip the reversal again: a reversed cell inside the selection shows
  // its plain colours, and the cursor stays visible on either.
  bool reverse = cell.reverse != Selected(view, at);
  if (view.showCursor && at == terminal.cursor() && terminal.cursorVisible()) reverse = !reverse;
  const LONG fg = static_cast<LONG>(cell.fg), bg = static_cast<LONG>(cell.bg);
  return reverse ? Look{bg, fg, cell.underline} : Look{fg, bg, cell.underline};
}

// One run of cells that look alike, from x on, in the row whose bottom
// edge is yBottom.
void PaintRun(HPS hps, const Look& look, const std::string& text, LONG x, LONG yBottom, const CellSize& cell) {
  RECTL area{x, yBottom, x + static_cast<LONG>(text.size()) * cell.cx, yBottom + cell.cy};
  WinFillRect(hps, &area, look.bg);
  GpiSetColor(hps, look.fg);
  // The string is placed by its baseline, which lies descent pixels above the cell's bottom edge.
  POINTL at{x, yBottom + cell.descent};
  GpiCharStringAt(hps, &at, static_cast<LONG>(text.size()), const_cast<PCH>(text.c_str()));
  if (look.underline) {
    RECTL line{area.xLeft, yBottom + 1, area.xRight, yBottom + 2};
    WinFillRect(hps, &line, look.fg);
  }
}

void PaintRow(HPS hps, const Terminal& terminal, const View& view, const CellSize& cell, int screenRow, LONG yBottom) {
  const int row = view.top + screenRow;
  std::string run;
  Look runLook{};
  LONG runX = 0;
  for (int col = 0; col < terminal.cols(); ++col) {
    const Cell c = terminal.CellAt(row, col);
    const Look look = LookOf(terminal, view, c, Position{row, col});
    if (!run.empty() && !(look == runLook)) {
      PaintRun(hps, runLook, run, runX, yBottom, cell);
      run.clear();
    }
    if (run.empty()) {
      runLook = look;
      runX = col * cell.cx;
    }
    // The right half of a wide character is the left half's: a blank.
    run += col > 0 && terminal.CellAt(row, col - 1).wide ? ' ' : Cp437Of(c.ch);
  }
  if (!run.empty()) PaintRun(hps, runLook, run, runX, yBottom, cell);
}

}  // namespace

CellSize MeasureCell(HPS hps) {
  constexpr char kSample[] = "MMMMMMMMMM";
  POINTL box[TXTBOX_COUNT];
  if (!GpiQueryTextBox(hps, 10, const_cast<PCH>(kSample), TXTBOX_COUNT, box)) return CellSize{};
  const LONG ascent = box[TXTBOX_TOPLEFT].y, descent = -box[TXTBOX_BOTTOMLEFT].y;
  // Ten characters are measured so that the average rounds to the nearest pixel: a width of 83
  // gives 8, and 87 gives 9. The minimum of 1 keeps divisions by the cell size from dividing by
  // zero.
  return CellSize{std::max<LONG>(1, (box[TXTBOX_CONCAT].x + 5) / 10), std::max<LONG>(1, ascent + descent), descent};
}

void PaintTerminal(HPS hps, const Terminal& terminal, const View& view, const CellSize& cell, const RECTL& update,
                   LONG cxClient, LONG cyClient) {
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  // Row rows() is one past the screen, so CellAt returns a default Cell, whose bg is 0: black.
  const LONG background = static_cast<LONG>(terminal.CellAt(terminal.rows(), 0).bg);
  // Below the last row and right of the last column: the screen's background.
  const LONG cxCells = terminal.cols() * cell.cx, cyCells = terminal.rows() * cell.cy;
  RECTL right{cxCells, 0, std::max(cxClient, cxCells), cyClient};
  RECTL below{0, 0, cxClient, std::max<LONG>(0, cyClient - cyCells)};
  WinFillRect(hps, &right, background);
  WinFillRect(hps, &below, background);
  for (int screenRow = 0; screenRow < terminal.rows(); ++screenRow) {
    const LONG yBottom = cyClient - (screenRow + 1) * cell.cy;
    if (yBottom >= update.yTop || yBottom + cell.cy <= update.yBottom) continue;
    PaintRow(hps, terminal, view, cell, screenRow, yBottom);
  }
}

}  // namespace pmvio
