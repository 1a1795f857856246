// The layout of a multi-column list box: the title strip's height from the
// title font, the content width shared by the columns, the width rule of
// the style, and the places of the columns, separators and title area.
#include <algorithm>
#include <vector>

#include "mclbdata.h"

namespace {

// Widths scaled to the content width by their share of the sum; widths
// that sum to nothing share it equally.
void Proportional(LONG cxContent, LONG* pl, USHORT n) {
  LONG sum = 0;
  for (USHORT i = 0; i < n; ++i) sum += pl[i];
  if (sum <= 0) {
    for (USHORT i = 0; i < n; ++i) pl[i] = cxContent / n;
    return;
  }
  const LONG f = static_cast<LONG>(static_cast<long long>(cxContent) * 1000 / sum);
  LONG running = 0;
  for (USHORT i = 0; i < n; ++i) {
    pl[i] = static_cast<LONG>(static_cast<long long>(f) * pl[i] / 1000);
    if (running + pl[i] > cxContent) pl[i] = cxContent - running;
    running += pl[i];
  }
}

void First(LONG cxContent, LONG* pl, USHORT n) {
  LONG d = cxContent;
  for (USHORT i = 0; i < n; ++i) d -= pl[i];
  if (d >= 0) {
    pl[0] += d;
    return;
  }
  for (USHORT i = 0; i < n && d < 0; ++i) {
    const LONG t = std::min(pl[i], -d);
    pl[i] -= t;
    d += t;
  }
}

LONG TitleTextHeight(HWND hwndTitle) {
  HPS hps = WinGetPS(hwndTitle);
  RECTL r{0, 0, 0x7FFF, 0x7FFF};
  WinDrawText(hps, 1, const_cast<PCH>(" "), &r, 0, 0, DT_QUERYEXTENT | DT_BOTTOM);
  WinReleasePS(hps);
  return r.yTop - r.yBottom;
}

std::vector<LONG> Widths(const MclbInstance* pInst) {
  std::vector<LONG> widths;
  for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) widths.push_back(p->cx);
  return widths;
}

void SetWidths(MclbInstance* pInst, const LONG* pl) {
  for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) p->cx = *pl++;
}

// The owner fits the widths (entry 0 is the content width) or, declining,
// leaves them to the proportional rule.
void OwnerFits(MclbInstance* pInst, std::vector<LONG>& widths) {
  std::vector<LONG> offer(widths.size() + 1);
  offer[0] = pInst->cxContent;
  std::copy(widths.begin(), widths.end(), offer.begin() + 1);
  if (LONGFROMMR(MclbNotifyOwner(pInst, MCLN_FITWIDTHS, offer.data())))
    std::copy(offer.begin() + 1, offer.end(), widths.begin());
  else
    Proportional(pInst->cxContent, widths.data(), static_cast<USHORT>(widths.size()));
}

void Place(MclbInstance* pInst, LONG cx, LONG cy, LONG sw, LONG vs) {
  const bool noSeparators = pInst->flStyle & MCLS_NOSEPARATORS;
  const LONG dx = pInst->flStyle & LS_NOADJUSTPOS ? 0 : 1, shrink = dx ? 4 : 0;
  LONG x = 1;
  for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) {
    if (!p->pNextColumn) p->cx = cx - vs - x;
    WinSetWindowPos(p->hwndList, NULLHANDLE, x - 1 + dx, dx, p->cx + vs + 1 - shrink, pInst->cyList,
                    SWP_MOVE | SWP_SIZE);
    x += p->cx;
    if (p->hwndSeparator) {
      WinSetWindowPos(p->hwndSeparator, HWND_TOP, x, 0, sw, cy, SWP_MOVE | SWP_SIZE | SWP_ZORDER);
      x += sw;
    }
    if (noSeparators) x += 1;
  }
}

}  // namespace

void MclbFitWidths(ULONG flStyle, LONG cxContent, LONG* pl, USHORT n) {
  switch (flStyle & MCLS_WIDTHMODE) {
    case MCLS_WIDTHKEEP: return;
    case MCLS_WIDTHFIRST: return First(cxContent, pl, n);
    default: return Proportional(cxContent, pl, n);
  }
}

void MclbLayout(MclbInstance* pInst, LONG cx, LONG cy) {
  WinSetWindowPos(pInst->hwndTitle, HWND_BOTTOM, 0, 0, cx, cy, SWP_MOVE | SWP_SIZE | SWP_ZORDER);
  const LONG sw = pInst->flStyle & MCLS_NOSEPARATORS ? 1 : WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  const LONG vs = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  const LONG h = TitleTextHeight(pInst->hwndTitle);
  pInst->cyList = cy - (h + h / 2) - 1;
  pInst->cxContent = cx - vs - (pInst->usColumns - 1) * sw - 1;
  // A control with no room for content (sized to nothing on its way to its
  // size) shows none: its columns keep their widths and places, which fitted
  // to nothing would lose their shares for good.
  if (pInst->cxContent <= 0) return;

  std::vector<LONG> widths = Widths(pInst);
  LONG sum = 0;
  for (LONG w : widths) sum += w;
  if (sum != pInst->cxContent) {
    if ((pInst->flStyle & MCLS_WIDTHMODE) == MCLS_WIDTHOWNER)
      OwnerFits(pInst, widths);
    else
      MclbFitWidths(pInst->flStyle, pInst->cxContent, widths.data(), pInst->usColumns);
    SetWidths(pInst, widths.data());
  }

  const bool hide = WinIsWindowVisible(pInst->hwndControl);
  if (hide) WinEnableWindowUpdate(pInst->hwndControl, FALSE);
  Place(pInst, cx, cy, sw, vs);
  if (hide) {
    WinEnableWindowUpdate(pInst->hwndControl, TRUE);
    WinInvalidateRect(pInst->hwndControl, nullptr, TRUE);
  }
}

void MclbLayoutNow(MclbInstance* pInst) {
  SWP swp;
  WinQueryWindowPos(pInst->hwndControl, &swp);
  MclbLayout(pInst, swp.cx, swp.cy);
}
