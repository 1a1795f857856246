// The help window's page as it is shown: its words placed on lines of the
// window's width, and the painting of the lines in view.
#pragma once

#include <string>
#include <vector>

#include "helpfile.h"
#include "os2.h"

namespace pm::helpmgr {

enum class PieceStyle { kText, kTitle, kHeading, kBullet };

// A word (or the bullet of a list item) at its place.
struct Piece {
  std::string text;
  LONG x = 0;     // from the left of the text area
  LONG line = 0;  // from the top of the page
  LONG cx = 0;
  int link = -1;  // index into PageLayout::links, -1 for none
  PieceStyle style = PieceStyle::kText;
};

struct PageLayout {
  std::vector<Piece> pieces;
  std::vector<USHORT> links;  // the panel each link opens, in reading order
  LONG lines = 0;
  LONG lineHeight = 1;
};

// Lays the page out for a text area of the given width in the font of hps:
// its title, then its blocks, words wrapped at the width.
PageLayout LayOutPage(HPS hps, const ::help::Panel& page, LONG width);

// Paints the lines from topLine on into the area, the focused link
// highlighted.
void PaintPage(HPS hps, const PageLayout& layout, const RECTL& area, LONG topLine, int focusLink);

// The link under a point of the area; -1 for none.
int LinkAt(const PageLayout& layout, const RECTL& area, LONG topLine, POINTL point);

// The line a link starts on.
LONG LineOfLink(const PageLayout& layout, int link);

}  // namespace pm::helpmgr
