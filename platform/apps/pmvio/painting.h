// How a text session's screen is drawn: character cells of a monospaced
// face through the platform's drawing calls, in the colours the program
// chose, with the cursor and the selection shown reversed.
#pragma once

#include <optional>
#include <utility>

#include "os2.h"
#include "terminal.h"

namespace pmvio {

// The face the window draws in: a VIO window's own.
inline constexpr char kFontNameSize[] = "10.System VIO";

struct CellSize {
  LONG cx = 8, cy = 16, descent = 4;
};

// The size of a cell of the presentation space's font.
CellSize MeasureCell(HPS hps);

struct View {
  int top = 0;  // the terminal row shown at the top (negative: scrolled back)
  std::optional<std::pair<Position, Position>> selection;  // ordered, inclusive
  bool showCursor = true;
};

// Paints the rows of the view that meet the rectangle of a client window
// cyClient pixels high.
void PaintTerminal(HPS hps, const Terminal& terminal, const View& view, const CellSize& cell, const RECTL& update,
                   LONG cxClient, LONG cyClient);

}  // namespace pmvio
