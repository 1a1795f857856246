/*
 * Swaps a dialog template's placeholder for a multi-column list box built from a table of columns.
 */
#include "columnlist.h"

#include <cstring>
#include <string>
#include <vector>

#include "mclb.h"
#include "resourceids.h"
#include "resourcelib.h"

namespace {

constexpr ULONG kTitleSize = 128;

}  // namespace

HWND ReplaceByColumnList(HWND hwndDlg, HMODULE hmodResource, USHORT usId, ULONG flStyle, HWND hwndInsertBehind,
                         const ColumnOfList* pColumns, USHORT usColumns, CHAR chSeparator) {
  const HWND hwndPlaceholder = WinWindowFromID(hwndDlg, usId);
  if (!hwndPlaceholder) return NULLHANDLE;
  SWP swp;
  // Place and size are read now because the placeholder is destroyed before the list is created.
  WinQueryWindowPos(hwndPlaceholder, &swp);
  std::string titles;
  std::vector<LONG> widths;
  for (USHORT i = 0; i < usColumns; ++i) {
    CHAR szTitle[kTitleSize] = "";
    LoadResText(pColumns[i].ulKind, WinQueryAnchorBlock(hwndDlg), hmodResource, pColumns[i].ulTitleId, szTitle,
                sizeof szTitle);
    // The separator follows the last title too: two columns give title, separator, title,
    // separator.
    titles += szTitle;
    titles += chSeparator;
    widths.push_back(pColumns[i].lWidth);
  }
  MCLBCDATA cdata{};
  cdata.cb = sizeof cdata;
  // cdata only points into titles and widths, so neither may change or go before MclbCreate
  // returns.
  cdata.pszTitles = titles.data();
  std::strcpy(cdata.szTitleFont, "8.Helv");
  std::strcpy(cdata.szListFont, "8.Helv");
  cdata.plWidths = widths.data();
  cdata.usColumns = usColumns;
  cdata.chSeparator = chSeparator;
  WinDestroyWindow(hwndPlaceholder);
  return MclbCreate(hwndDlg, hwndDlg, flStyle, swp.x, swp.y, swp.cx, swp.cy, hwndInsertBehind, usId, &cdata);
}
