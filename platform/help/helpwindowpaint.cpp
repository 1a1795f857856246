// The help window's page: words wrapped into lines, and their painting.
#include <algorithm>

#include "helplayout.h"

namespace pm::helpmgr {
namespace {

// The text of a list item starts here on all its lines, which leaves the bullet alone at the left.
constexpr LONG kListIndent = 18;
constexpr char kBullet[] = "\x07";  // code page 437's bullet

LONG WidthOf(HPS hps, std::string_view text) {
  if (text.empty()) return 0;
  POINTL box[TXTBOX_COUNT];
  GpiQueryTextBox(hps, static_cast<LONG>(text.size()), const_cast<PCH>(text.data()), TXTBOX_COUNT, box);
  // The concatenation point is where following text would start, so blanks count in the width and
  // words can be set one after another.
  return box[TXTBOX_CONCAT].x;
}

// Fills the layout with one piece per word. x_ is the end of the last word on the current line,
// and x_ > indent_ means that the line already has one. The layout is held by reference and must
// outlive the wrapper.
class Wrapper {
 public:
  Wrapper(HPS hps, LONG width, PageLayout& layout)
      : hps_(hps), width_(std::max<LONG>(width, 1)), space_(WidthOf(hps, " ")), layout_(layout) {}

  // Words of a block run from the indent on, a new line when a word does
  // not fit (a word longer than the line stands alone).
  void Block(const std::vector<::help::Span>& spans, LONG indent, PieceStyle style) {
    x_ = indent_ = indent;
    bool blankBefore = true;  // the text so far ends with a blank (or there is none)
    for (const ::help::Span& span : spans) {
      // The link's index is its place in layout.links, taken before the push below. Two spans
      // linking to the same panel get different indexes, so they are focused and highlighted
      // separately.
      const int link = span.link ? static_cast<int>(layout_.links.size()) : -1;
      if (span.link) layout_.links.push_back(span.link);
      std::string_view text = span.text;
      // Text that runs on from the span before, without a blank, stays glued.
      bool glued = !blankBefore && !text.empty() && text.front() != ' ';
      // Set here for the next span; an empty span leaves it as it was. After "see ", "Keys" and
      // ".", the full stop is glued to "Keys", while "Keys" keeps the blank before it.
      if (!text.empty()) blankBefore = text.back() == ' ';
      while (!text.empty()) {
        const size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        if (start > 0) glued = false;
        text.remove_prefix(start);
        // find gives npos for the last word, and min turns that into the rest of the text.
        const size_t end = std::min(text.find(' '), text.size());
        Word(text.substr(0, end), link, style, glued);
        text.remove_prefix(end);
        glued = false;
      }
    }
    EndLine();
  }
  // Leaves x_ and line_ alone, so the Block call that follows starts its text on the bullet's
  // line.
  void Bullet() { layout_.pieces.push_back(Piece{kBullet, 4, line_, WidthOf(hps_, kBullet), -1, PieceStyle::kBullet}); }
  void BlankLine() { ++line_; }
  LONG lines() const { return line_; }

 private:
  // With a width of 100, a blank of 5 and the line filled to 60, a word of 40 would end at 105 and
  // moves to the next line; filled to 55, it ends at exactly 100 and stays. A glued word gets no
  // blank before it but may still move down.
  void Word(std::string_view word, int link, PieceStyle style, bool glued) {
    const LONG cx = WidthOf(hps_, word);
    LONG x = x_ > indent_ && !glued ? x_ + space_ : x_;
    // The first word of a line is placed however long it is; moving it down would not make it fit.
    if (x > indent_ && x + cx > width_) {
      EndLine();
      x = indent_;
    }
    layout_.pieces.push_back(Piece{std::string(word), x, line_, cx, link, style});
    x_ = x + cx;
  }
  void EndLine() {
    // A line without words is not counted, so an empty block takes no line of its own.
    if (x_ > indent_) ++line_;
    x_ = indent_;
  }

  HPS hps_;
  LONG width_, space_;
  PageLayout& layout_;
  LONG line_ = 0, x_ = 0, indent_ = 0;
};

LONG ColorOf(const Piece& piece, bool focused) {
  // The focus comes before the link colour, as the text then stands on the highlight background.
  if (focused) return SYSCLR_HILITEFOREGROUND;
  if (piece.link >= 0) return CLR_BLUE;
  return piece.style == PieceStyle::kText || piece.style == PieceStyle::kBullet ? SYSCLR_WINDOWTEXT
                                                                                 : SYSCLR_HELPHILITE;
}

}  // namespace

PageLayout LayOutPage(HPS hps, const ::help::Panel& page, LONG width) {
  PageLayout layout;
  POINTL box[TXTBOX_COUNT];
  GpiQueryTextBox(hps, 1, const_cast<PCH>("M"), TXTBOX_COUNT, box);
  // The height of an M plus 2, so an M 16 high gives lines of 18. It is at least 1 because
  // VisibleLines divides by it.
  layout.lineHeight = std::max<LONG>(1, box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y + 2);
  Wrapper wrapper(hps, width, layout);
  wrapper.Block({::help::Span{page.title, 0}}, 0, PieceStyle::kTitle);
  wrapper.BlankLine();
  for (size_t i = 0; i < page.blocks.size(); ++i) {
    const ::help::Block& block = page.blocks[i];
    switch (block.kind) {
      case ::help::BlockKind::kHeading:
        wrapper.Block(block.spans, 0, PieceStyle::kHeading);
        break;
      case ::help::BlockKind::kListItem:
        wrapper.Bullet();
        wrapper.Block(block.spans, kListIndent, PieceStyle::kText);
        break;
      case ::help::BlockKind::kParagraph:
        wrapper.Block(block.spans, 0, PieceStyle::kText);
        break;
    }
    // The items of a list stand together; a blank line ends the list.
    const bool listGoesOn = block.kind == ::help::BlockKind::kListItem && i + 1 < page.blocks.size() &&
                            page.blocks[i + 1].kind == ::help::BlockKind::kListItem;
    // The last block gets a blank line too, and it counts in layout.lines. A title of one line and
    // a paragraph of two make 5 lines: title, blank, two of text, blank.
    if (!listGoesOn) wrapper.BlankLine();
  }
  layout.lines = wrapper.lines();
  return layout;
}

void PaintPage(HPS hps, const PageLayout& layout, const RECTL& area, LONG topLine, int focusLink) {
  for (size_t i = 0; i < layout.pieces.size(); ++i) {
    const Piece& piece = layout.pieces[i];
    const LONG top = area.yTop - (piece.line - topLine) * layout.lineHeight;
    // A line that would only partly fit at the bottom is left out, in keeping with VisibleLines,
    // which counts whole lines.
    if (piece.line < topLine || top - layout.lineHeight < area.yBottom) continue;
    const bool focused = piece.link >= 0 && piece.link == focusLink;
    RECTL rect{area.xLeft + piece.x, top - layout.lineHeight, area.xLeft + piece.x + piece.cx + 1, top};
    // A link's words on one line are marked as one, the blanks between them too.
    RECTL mark = rect;
    if (i + 1 < layout.pieces.size() && piece.link >= 0 && layout.pieces[i + 1].link == piece.link &&
        layout.pieces[i + 1].line == piece.line)
      mark.xRight = area.xLeft + layout.pieces[i + 1].x;
    if (focused) WinFillRect(hps, &mark, SYSCLR_HILITEBACKGROUND);
    WinDrawText(hps, static_cast<LONG>(piece.text.size()), const_cast<PCH>(piece.text.data()), &rect,
                ColorOf(piece, focused), 0, DT_LEFT | DT_VCENTER);
    if (piece.link >= 0) {
      // One unit high, just above the line's lower edge. It follows the mark, so it also runs
      // under the blanks between the link's words.
      RECTL underline{mark.xLeft, mark.yBottom + 1, mark.xRight - 1, mark.yBottom + 2};
      WinFillRect(hps, &underline, ColorOf(piece, focused));
    }
  }
}

// Returns an index into layout.links, or -1. The place of a piece is worked out as in PaintPage,
// so a change to one must be made in the other, or clicks will miss the words on the screen.
int LinkAt(const PageLayout& layout, const RECTL& area, LONG topLine, POINTL point) {
  for (const Piece& piece : layout.pieces) {
    if (piece.link < 0) continue;
    const LONG top = area.yTop - (piece.line - topLine) * layout.lineHeight;
    // The upper and right edges are left out, so a point on the border between two lines belongs
    // to one of them only.
    if (point.x >= area.xLeft + piece.x && point.x < area.xLeft + piece.x + piece.cx && point.y < top &&
        point.y >= top - layout.lineHeight && point.y >= area.yBottom && piece.line >= topLine)
      return piece.link;
  }
  return -1;
}

// The line of the link's first word, even when the link wraps over several. A link whose text has
// no words has no piece and gives 0.
LONG LineOfLink(const PageLayout& layout, int link) {
  for (const Piece& piece : layout.pieces)
    if (piece.link == link) return piece.line;
  return 0;
}

}  // namespace pm::helpmgr
