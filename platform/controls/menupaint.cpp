// The look and layout of a menu: a raised box of items one below the other,
// the highlighted item inverted in the menu's highlight colours, a check mark
// left of a checked item, disabled items grey, separators as a sunken line.
// The text after a tab (an item's key, "Alt+F4") stands right-aligned in a
// column of its own.
#include "menu.h"
#include "painting.h"

namespace pm {
namespace {

constexpr LONG kBorder = 2;
constexpr LONG kCheckWidth = 16;  // the column of the check marks
constexpr LONG kRightMargin = 16;
constexpr LONG kItemPadding = 4;  // above and below the text
constexpr LONG kSeparatorHeight = 8;
constexpr LONG kKeyGap = 16;  // between an item's text and its key

// An item's text and its key, the parts before and after the tab.
struct ItemParts {
  std::string text;
  std::string key;
};

ItemParts PartsOf(const std::string& text) {
  const size_t tab = text.find('\t');
  if (tab == std::string::npos) return ItemParts{text, {}};
  return ItemParts{text.substr(0, tab), text.substr(tab + 1)};
}

struct TextSize {
  LONG cx;
  LONG cy;
};

TextSize Measure(HPS hps, const std::string& text) {
  std::string shown = text;
  std::erase(shown, '~');
  POINTL box[TXTBOX_COUNT];
  GpiQueryTextBox(hps, shown.empty() ? 1 : static_cast<LONG>(shown.size()),
                  const_cast<PCH>(shown.empty() ? "M" : shown.c_str()), TXTBOX_COUNT, box);
  return TextSize{shown.empty() ? 0 : box[TXTBOX_CONCAT].x, box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y};
}

void DrawCheckMark(HPS hps, const RECTL& item, LONG color) {
  GpiSetColor(hps, color);
  const LONG y = (item.yBottom + item.yTop) / 2;
  for (LONG dy = 0; dy < 2; ++dy) {
    POINTL a{item.xLeft + 4, y + dy}, b{item.xLeft + 6, y - 3 + dy}, c{item.xLeft + 11, y + 3 + dy};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
    GpiLine(hps, &c);
  }
}

}  // namespace

void LayOutMenu(HWND hwnd, MenuData& data) {
  HPS hps = WinGetPS(hwnd);
  LONG widest = 0, widestKey = 0;
  std::vector<LONG> heights;
  for (const MenuItem& item : data.items) {
    if (item.style & MIS_SEPARATOR) {
      heights.push_back(kSeparatorHeight);
      continue;
    }
    const ItemParts parts = PartsOf(item.text);
    const TextSize size = Measure(hps, parts.text);
    widest = std::max(widest, size.cx);
    if (!parts.key.empty()) widestKey = std::max(widestKey, Measure(hps, parts.key).cx);
    heights.push_back(size.cy + 2 * kItemPadding);
  }
  WinReleasePS(hps);
  LONG cy = 2 * kBorder;
  for (LONG h : heights) cy += h;
  const LONG cx = 2 * kBorder + kCheckWidth + widest + (widestKey ? kKeyGap + widestKey : 0) + kRightMargin;
  LONG top = cy - kBorder;
  for (size_t i = 0; i < data.items.size(); ++i) {
    data.items[i].rect = RECTL{kBorder, top - heights[i], cx - kBorder, top};
    top -= heights[i];
  }
  WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, cx, cy, SWP_SIZE);
}

void PaintMenu(HWND hwnd, const MenuData& data) {
  Paint paint(hwnd);
  RECTL all = paint.rect();
  WinFillRect(paint.hps(), &all, SYSCLR_MENU);
  DrawEdge(paint.hps(), all, true);
  for (size_t i = 0; i < data.items.size(); ++i) {
    const MenuItem& item = data.items[i];
    RECTL r = item.rect;
    if (item.style & MIS_SEPARATOR) {
      const LONG y = (r.yBottom + r.yTop) / 2;
      DrawEdge(paint.hps(), RECTL{r.xLeft + 2, y - 1, r.xRight - 2, y + 1}, false);
      continue;
    }
    const bool hilited = static_cast<LONG>(i) == data.hilite;
    if (hilited) WinFillRect(paint.hps(), &r, SYSCLR_MENUHILITEBGND);
    const LONG color = item.attribute & MIA_DISABLED ? SYSCLR_MENUDISABLEDTEXT
                       : hilited                     ? SYSCLR_MENUHILITE
                                                     : SYSCLR_MENUTEXT;
    if (item.attribute & MIA_CHECKED) DrawCheckMark(paint.hps(), r, color);
    const ItemParts parts = PartsOf(item.text);
    RECTL text{r.xLeft + kCheckWidth, r.yBottom, r.xRight, r.yTop};
    WinDrawText(paint.hps(), -1, const_cast<PCH>(parts.text.c_str()), &text, color, 0,
                DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    RECTL key{r.xLeft + kCheckWidth, r.yBottom, r.xRight - kRightMargin, r.yTop};
    if (!parts.key.empty())
      WinDrawText(paint.hps(), -1, const_cast<PCH>(parts.key.c_str()), &key, color, 0, DT_RIGHT | DT_VCENTER);
  }
}

}  // namespace pm
