// WinDrawText: one line of text in a rectangle, aligned by the DT_* flags.
// With DT_WORDBREAK the line ends after the last word that fits and the
// count of characters used tells the caller where the next line starts.
#include <cstring>
#include <string>

#include "../gpi/text.h"
#include "os2/gpi.h"

using namespace gpi;

namespace {

bool EndsLine(char c) { return c == '\r' || c == '\n'; }

// The characters of the first line (what is drawn) and how many of the text
// it uses up, the line's end and the blanks after a break included.
struct Line {
  std::string_view shown;
  LONG used;
};

std::string Displayed(std::string_view text, bool mnemonic) {
  std::string out(text);
  if (mnemonic) std::erase(out, '~');
  return out;
}

Line FirstLine(const PresSpace& ps, std::string_view text, LONG width, bool wordBreak, bool mnemonic) {
  size_t end = 0;
  while (end < text.size() && !EndsLine(text[end])) ++end;
  size_t shown = end;
  if (wordBreak && TextWidth(ps, Displayed(text.substr(0, end), mnemonic)) > width) {
    size_t fits = 0;  // the end of the last word that fits
    for (size_t i = 0; i <= end; ++i) {
      if (i < end && text[i] != ' ') continue;
      if (TextWidth(ps, Displayed(text.substr(0, i), mnemonic)) > width) break;
      fits = i;
    }
    if (fits == 0)  // a word longer than the line: it is cut
      while (fits < end && text[fits] != ' ') ++fits;
    shown = end = fits;
    while (end < text.size() && text[end] == ' ') ++end;
  }
  if (end < text.size() && text[end] == '\r') ++end;
  if (end < text.size() && text[end] == '\n') ++end;
  return Line{text.substr(0, shown), static_cast<LONG>(end)};
}

LONG Baseline(const RECTL& rect, const FontMetrics& m, ULONG fl) {
  if (fl & DT_BOTTOM) return rect.yBottom + m.descent;
  if (fl & DT_VCENTER) return rect.yBottom + (rect.yTop - rect.yBottom - m.ascent - m.descent) / 2 + m.descent;
  return rect.yTop - m.ascent;
}

LONG StartX(const RECTL& rect, LONG width, ULONG fl) {
  if (fl & DT_CENTER) return rect.xLeft + (rect.xRight - rect.xLeft - width) / 2;
  if (fl & DT_RIGHT) return rect.xRight - width;
  return rect.xLeft;
}

// The character after the first '~' is underlined.
void UnderlineMnemonic(const PresSpace& ps, std::string_view line, POINTL start) {
  const size_t tilde = line.find('~');
  if (tilde == std::string_view::npos || tilde + 1 >= line.size()) return;
  const std::string before = Displayed(line.substr(0, tilde), true);
  const LONG x = start.x + TextWidth(ps, before);
  const LONG cx = TextWidth(ps, line.substr(tilde + 1, 1));
  ps.FillRect(RECTL{x, start.y - 2, x + cx, start.y - 1});
}

}  // namespace

extern "C" LONG APIENTRY WinDrawText(HPS hps, LONG cchText, PCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                                     ULONG flCmd) {
  PresSpace* ps = PresSpaceOf(hps);
  if (!ps || !lpchText || !prcl) return 0;
  const std::string_view text(lpchText, cchText < 0 ? std::strlen(lpchText) : static_cast<size_t>(cchText));
  if (flCmd & DT_TEXTATTRS) {
    clrFore = ps->color;
    clrBack = ps->backColor;
  }
  const bool mnemonic = flCmd & DT_MNEMONIC;
  const Line line = FirstLine(*ps, text, prcl->xRight - prcl->xLeft, flCmd & DT_WORDBREAK, mnemonic);
  const std::string shown = Displayed(line.shown, mnemonic);
  const LONG width = TextWidth(*ps, shown);
  const FontMetrics m = Metrics(*ps);
  const POINTL start{StartX(*prcl, width, flCmd), Baseline(*prcl, m, flCmd)};
  if (flCmd & DT_QUERYEXTENT) {
    *prcl = RECTL{start.x, start.y - m.descent, start.x + width, start.y + m.ascent};
    return line.used;
  }
  cairo_t* cr = ps->cr.get();
  gpi::Cairo().save(cr);  // text stays inside its rectangle
  gpi::Cairo().rectangle(cr, ps->ImageX(prcl->xLeft), ps->ImageY(prcl->yTop - 1), prcl->xRight - prcl->xLeft,
                         prcl->yTop - prcl->yBottom);
  gpi::Cairo().clip(cr);
  if ((flCmd & DT_ERASERECT) && ps->UseColor(clrBack)) ps->FillRect(*prcl);
  if (ps->UseColor(clrFore)) {
    ShowText(*ps, start, shown);
    if (mnemonic) UnderlineMnemonic(*ps, line.shown, start);
  }
  gpi::Cairo().restore(cr);
  return line.used;
}
