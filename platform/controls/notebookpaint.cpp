// The look of the notebook: back pages standing out at the bottom right of
// the top page, a solid binding on its left, square major tabs on the right
// (the top page's tab joined to the page) and the two page buttons.
#include <algorithm>

#include "notebook.h"
#include "painting.h"

namespace pm {
namespace {

// The deepest back page also keeps this distance: the page starts at y 10, and a shift of 6 down
// ends at 4.
constexpr LONG kMargin = 4;
constexpr LONG kInset = 4;    // between the page's edge and its window
constexpr LONG kBinding = 6;  // the solid binding on the page's left
constexpr LONG kFirstTabGap = 8;

RECTL Offset(const RECTL& r, LONG dx, LONG dy) {
  return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
}

void PaintBackPages(HPS hps, const NotebookData& data, const RECTL& page) {
  // Offsets 6, 4 and 2, deepest first, so each nearer sheet leaves only a strip of the one behind
  // visible. PM's y axis runs upwards, hence the negative dy.
  for (LONG depth = kNotebookBackPages; depth > 0; depth -= 2) {
    RECTL back = Offset(page, depth, -depth);
    WinFillRect(hps, &back, data.pageColor);
    WinDrawBorder(hps, &back, 1, 1, SYSCLR_BUTTONDARK, 0, DB_STANDARD);
  }
}

void PaintTab(HWND hwnd, HPS hps, const NotebookData& data, ULONG id, RECTL tab, const RECTL& page) {
  const bool top = id == data.top;
  // Stretches the tab across the gap where the back pages stand out and onto the page's last
  // column: with the page ending at 310, from 316 back to 309. The page must already be painted,
  // or it would cover this part.
  if (top) tab.xLeft = page.xRight - 1;  // joined to the page
  WinFillRect(hps, &tab, top ? data.pageColor : data.majorColor);
  DrawEdge(hps, tab, true);
  auto it = std::find_if(data.pages.begin(), data.pages.end(), [id](const NotebookPage& p) { return p.id == id; });
  if (it == data.pages.end()) return;
  RECTL text{tab.xLeft + 3, tab.yBottom + 2, tab.xRight - 3, tab.yTop - 2};
  WinDrawText(hps, -1, const_cast<PCH>(it->tabText.c_str()), &text, SYSCLR_WINDOWTEXT, 0,
              DT_CENTER | DT_VCENTER | DT_MNEMONIC);
  if (top && WinQueryFocus(HWND_DESKTOP) == hwnd) {
    // DT_QUERYEXTENT draws nothing and puts the text's bounding box in the rectangle. The
    // alignment flags must match the call above, or the dots would not surround the drawn text.
    RECTL extent = text;
    WinDrawText(hps, -1, const_cast<PCH>(it->tabText.c_str()), &extent, 0, 0,
                DT_CENTER | DT_VCENTER | DT_MNEMONIC | DT_QUERYEXTENT);
    DrawFocusDots(hps, RECTL{extent.xLeft - 2, extent.yBottom - 1, extent.xRight + 2, extent.yTop + 1});
  }
}

// A page button with a triangle pointing back or on; greyed without a page
// to turn to.
void PaintPageButton(HPS hps, RECTL r, bool forward, bool usable) {
  WinFillRect(hps, &r, SYSCLR_BUTTONMIDDLE);
  DrawEdge(hps, r, true);
  const LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
  // For a 21 by 21 button half is 5: the forward triangle runs from 8 to 13 pels right of r.xLeft,
  // its columns shrinking from 11 pels high to 1.
  const LONG half = std::max<LONG>(2, std::min(cx, cy) / 4);
  const LONG midY = r.yBottom + cy / 2, baseX = r.xLeft + cx / 2 + (forward ? -half / 2 : half / 2);
  const LONG color = usable ? SYSCLR_WINDOWTEXT : SYSCLR_MENUDISABLEDTEXT;
  for (LONG i = 0; i <= half; ++i) {  // columns from the triangle's base to its point
    const LONG x = forward ? baseX + i : baseX - i;
    RECTL column{x, midY - (half - i), x + 1, midY + (half - i) + 1};
    WinFillRect(hps, &column, color);
  }
}

}  // namespace

// In a 400 by 300 window with the default sizes the page spans x 4 to 310 and y 10 to 296, the
// next button x 285 to 306, and the page window x 14 to 306 and y 39 to 292.
NotebookLayout LayOutNotebook(HWND hwnd, const NotebookData& data) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  NotebookLayout layout{};
  RECTL& page = layout.page;
  // The two maxima give a window too small for the parts an empty page instead of one with crossed
  // edges.
  page = RECTL{kMargin, kMargin + kNotebookBackPages,
               std::max(kMargin, r.xRight - kMargin - data.majorTab.x - kNotebookBackPages), r.yTop - kMargin};
  page.yTop = std::max(page.yTop, page.yBottom);
  const POINTL button = data.pageButton;
  layout.nextButton = RECTL{page.xRight - kInset - button.x, page.yBottom + kInset, page.xRight - kInset,
                            page.yBottom + kInset + button.y};
  layout.previousButton = Offset(layout.nextButton, -button.x, 0);
  layout.pageWindow = RECTL{page.xLeft + kBinding + kInset, layout.nextButton.yTop + kInset, page.xRight - kInset,
                            page.yTop - kInset};
  layout.pageWindow.xRight = std::max(layout.pageWindow.xRight, layout.pageWindow.xLeft);
  layout.pageWindow.yTop = std::max(layout.pageWindow.yTop, layout.pageWindow.yBottom);
  LONG tabTop = page.yTop - kFirstTabGap;
  const LONG tabLeft = page.xRight + kNotebookBackPages;
  for (const NotebookPage& p : data.pages) {
    // Pages without BKA_MAJOR take no room in the tab column, but still count for the page buttons
    // in PaintNotebook.
    if (!(p.style & BKA_MAJOR)) continue;
    layout.majorTabs.emplace_back(p.id, RECTL{tabLeft, tabTop - data.majorTab.y, tabLeft + data.majorTab.x, tabTop});
    tabTop -= data.majorTab.y;
  }
  return layout;
}

void PaintNotebook(HWND hwnd) {
  Paint paint(hwnd);
  RECTL all = paint.rect();
  WinFillRect(paint.hps(), &all, SYSCLR_DIALOGBACKGROUND);
  const NotebookData* data = NotebookDataOf(hwnd);
  if (!data) return;
  const NotebookLayout layout = LayOutNotebook(hwnd, *data);
  PaintBackPages(paint.hps(), *data, layout.page);
  // These tabs go below the page; the top page's tab has to follow it, because it overlaps the
  // page's right edge.
  for (const auto& [id, tab] : layout.majorTabs)
    if (id != data->top) PaintTab(hwnd, paint.hps(), *data, id, tab, layout.page);
  RECTL page = layout.page;
  WinFillRect(paint.hps(), &page, data->pageColor);
  DrawEdge(paint.hps(), page, true);
  RECTL binding{page.xLeft + 1, page.yBottom + 1, page.xLeft + 1 + kBinding, page.yTop - 1};
  WinFillRect(paint.hps(), &binding, SYSCLR_BUTTONDARK);
  for (const auto& [id, tab] : layout.majorTabs)
    if (id == data->top) PaintTab(hwnd, paint.hps(), *data, id, tab, layout.page);
  // With no pages, or a top that matches none, this is end() and both buttons are greyed. The
  // end() test comes first below because at + 1 is not valid there.
  auto at = std::find_if(data->pages.begin(), data->pages.end(),
                         [data](const NotebookPage& p) { return p.id == data->top; });
  const bool hasPrevious = at != data->pages.end() && at != data->pages.begin();
  const bool hasNext = at != data->pages.end() && at + 1 != data->pages.end();
  PaintPageButton(paint.hps(), layout.previousButton, false, hasPrevious);
  PaintPageButton(paint.hps(), layout.nextButton, true, hasNext);
}

}  // namespace pm
