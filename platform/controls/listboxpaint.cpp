// The look of a list box: a frame-coloured border round the rows, each row
// its text on the window colour, selected rows in the highlight colours and
// the keyboard's row dotted while the list has the focus. Owner-drawn rows
// are offered to the owner first (WM_DRAWITEM); what it leaves undrawn the
// list draws. The colours are the presentation parameters', else the
// system's.
#include <algorithm>

#include "listbox.h"
#include "os2/listbox.h"
#include "painting.h"

namespace pm {
namespace {

// An RGB colour from the window's presentation parameters (by RGB or by
// index), else the system colour's.
LONG ColorOf(HWND hwnd, ULONG ppRgb, ULONG ppIndex, LONG sysColor) {
  LONG rgb = 0;
  ULONG found = 0;
  if (WinQueryPresParam(hwnd, ppRgb, ppIndex, &found, sizeof rgb, &rgb, QPF_ID2COLORINDEX) == sizeof rgb) return rgb;
  return WinQuerySysColor(HWND_DESKTOP, sysColor, 0);
}

struct RowColors {
  LONG back, fore, hiliteBack, hiliteFore;
};

RowColors ColorsOf(HWND hwnd) {
  return RowColors{ColorOf(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_ENTRYFIELD),
                   ColorOf(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT),
                   ColorOf(hwnd, PP_HILITEBACKGROUNDCOLOR, PP_HILITEBACKGROUNDCOLORINDEX, SYSCLR_HILITEBACKGROUND),
                   ColorOf(hwnd, PP_HILITEFOREGROUNDCOLOR, PP_HILITEFOREGROUNDCOLORINDEX, SYSCLR_HILITEFOREGROUND)};
}

bool OwnerDrew(HWND hwnd, HPS hps, const ListItem& item, LONG row, const RECTL& rect) {
  OWNERITEM oi{hwnd, hps, item.selected, 0, item.selected, 0, rect, row, item.handle};
  return LONGFROMMR(Send(WinQueryWindow(hwnd, QW_OWNER), WM_DRAWITEM,
                         MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), &oi));
}

void DrawRow(HWND hwnd, HPS hps, ListBoxData& data, LONG row, RECTL rect, const RowColors& colors) {
  const ListItem& item = data.items[row];
  WinFillRect(hps, &rect, item.selected ? colors.hiliteBack : colors.back);
  if ((WinQueryWindowULong(hwnd, QWL_STYLE) & LS_OWNERDRAW) && OwnerDrew(hwnd, hps, item, row, rect)) return;
  RECTL text{rect.xLeft + 1 - data.xOffset, rect.yBottom, rect.xRight, rect.yTop};
  if (data.hscroll) {
    RECTL extent = text;
    WinDrawText(hps, static_cast<LONG>(item.text.size()), const_cast<PCH>(item.text.data()), &extent, 0, 0,
                DT_LEFT | DT_VCENTER | DT_QUERYEXTENT);
    data.extent = std::max(data.extent, extent.xRight - extent.xLeft + 2);
  }
  WinDrawText(hps, static_cast<LONG>(item.text.size()), const_cast<PCH>(item.text.data()), &text,
              item.selected ? colors.hiliteFore : colors.fore, 0, DT_LEFT | DT_VCENTER);
}

}  // namespace

void PaintListBox(HWND hwnd, ListBoxData& data) {
  const LONG height = ListItemHeight(hwnd, data);
  const LONG extentBefore = data.extent;
  {
    Paint paint(hwnd);
    const HPS hps = paint.hps();
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    const RowColors colors = ColorsOf(hwnd);
    const RECTL rows = ListRowsRect(hwnd, data);
    RECTL all = paint.rect();
    WinFillRect(hps, &all, colors.back);
    WinDrawBorder(hps, &all, 1, 1, SYSCLR_WINDOWFRAME, 0, DB_STANDARD);
    const bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
    for (LONG row = data.top, y = rows.yTop; row < static_cast<LONG>(data.items.size()) && y > rows.yBottom;
         ++row, y -= height) {
      const RECTL rect{rows.xLeft, std::max(y - height, rows.yBottom), rows.xRight, y};
      DrawRow(hwnd, hps, data, row, rect, colors);
      if (focused && row == data.cursor) DrawFocusDots(hps, rect);
    }
  }
  // A wider text than seen before widens the horizontal scroll range.
  if (data.hscroll && data.extent != extentBefore) {
    const LONG width = ListRowsRect(hwnd, data).xRight - ListRowsRect(hwnd, data).xLeft;
    WinSendMsg(data.hscroll, SBM_SETSCROLLBAR, MPFROMSHORT(data.xOffset),
               MPFROM2SHORT(0, std::max<LONG>(0, data.extent - width)));
    WinSendMsg(data.hscroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(width, std::max(width, data.extent)), nullptr);
  }
}

}  // namespace pm
