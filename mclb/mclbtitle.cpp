// The title area (MCLBFrm) of a multi-column list box: it lies under the
// whole control and paints the strip above the column list boxes, each
// column's title centred over its list box. It keeps the instance's title
// font and colours up to date with what is dropped on it.
#include <cstring>

#include "mclbdata.h"

namespace {

void Line(HPS hps, POINTL from, POINTL to) {
  GpiMove(hps, &from);
  GpiLine(hps, &to);
}

// Needs at least one column, since the first list box's height gives the strip its lower edge; y
// grows upwards from the bottom of the window.
void Paint(HWND hwnd, MclbInstance* pInst) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  RECTL rcl;
  WinQueryWindowRect(hwnd, &rcl);
  const LONG cx = rcl.xRight, cy = rcl.yTop;
  SWP swp;
  WinQueryWindowPos(MclbFirstColumn(pInst)->hwndList, &swp);
  const LONG L = swp.cy;
  RECTL strip{0, L, cx, cy};
  WinFillRect(hps, &strip, MclbColorIndex(hps, pInst->rgbTitleBack));
  GpiSetColor(hps, SYSCLR_WINDOWFRAME);
  // Left, top and right edges only; the strip's lower side is left open towards the list boxes.
  Line(hps, {0, L}, {0, cy - 1});
  Line(hps, {0, cy - 1}, {cx - 1, cy - 1});
  Line(hps, {cx - 1, cy - 1}, {cx - 1, L});
  const LONG vs = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  const LONG fore = MclbColorIndex(hps, pInst->rgbTitleFore);
  for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) {
    WinQueryWindowPos(p->hwndList, &swp);
    // Set again for each column, because the line drawn below for the style without separators
    // changes the colour.
    GpiSetColor(hps, fore);
    // The list box is wider than its column by the scroll bar, which is taken off so that the
    // title is centred over the column. With x 100, width 120 and a bar of 16, the title runs from
    // 101 to 202.
    RECTL title{swp.x + 1, L, swp.x + swp.cx - vs - 2, cy - 1};
    WinDrawText(hps, -1, p->pszTitle, &title, 0, 0, DT_CENTER | DT_VCENTER | DT_TEXTATTRS);
    if (pInst->flStyle & MCLS_NOSEPARATORS) {
      GpiSetColor(hps, SYSCLR_WINDOWFRAME);
      Line(hps, {swp.x, L - 1}, {swp.x, cy - 1});
    }
  }
  WinEndPaint(hps);
}

// Inherited colours count here, unlike the font below; the result stays 0, black, when none is
// found.
LONG QueryColor(HWND hwnd, ULONG ulId) {
  LONG rgb = 0;
  ULONG ulFound = 0;
  WinQueryPresParam(hwnd, ulId, 0, &ulFound, sizeof rgb, &rgb, 0);
  return rgb;
}

void PresParamChanged(HWND hwnd, MclbInstance* pInst, ULONG ulId) {
  // Settings made while the control is being created neither lay it out nor reach the owner.
  if (pInst->fCreating) return;
  USHORT usKind;
  if (ulId == PP_FONTNAMESIZE) {
    CHAR szFont[MCLB_FONTSIZE] = "";
    ULONG ulFound = 0;
    // One byte is held back for the terminator, and a length of 0 gives an empty font name.
    const ULONG cb = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &ulFound, sizeof szFont - 1, szFont, QPF_NOINHERIT);
    szFont[cb] = '\0';
    std::memcpy(pInst->szTitleFont, szFont, sizeof szFont);
    // The strip's height follows the title font, so a new font needs a new layout; a colour needs
    // only the repaint.
    MclbLayoutNow(pInst);
    usKind = MCLPP_FONT;
  } else if (ulId == PP_BACKGROUNDCOLOR) {
    pInst->rgbTitleBack = QueryColor(hwnd, ulId);
    usKind = MCLPP_BACKGROUND;
  } else if (ulId == PP_FOREGROUNDCOLOR) {
    pInst->rgbTitleFore = QueryColor(hwnd, ulId);
    usKind = MCLPP_FOREGROUND;
  } else {
    return;
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
  MclbNotifyOwner(pInst, MCLN_PRESPARAMCHANGED, MPFROM2SHORT(0, usKind));
}

}  // namespace

// Adds the colour after the highest index in the table of this presentation space, so indexes
// handed out earlier stay valid: if the highest is 15, the colour gets 16. The index means nothing
// in another presentation space.
LONG MclbColorIndex(HPS hps, LONG rgb) {
  LONG alData[4] = {};
  GpiQueryColorData(hps, 4, alData);
  const LONG lIndex = alData[QCD_LCT_HIINDEX] + 1;
  GpiCreateLogColorTable(hps, 0, LCOLF_CONSECRGB, lIndex, 1, &rgb);
  return lIndex;
}

MRESULT EXPENTRY MclbTitleWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    WinSetWindowPtr(hwnd, kMclbPartWord, mp1);
    return nullptr;
  }
  MclbInstance* pInst = MclbPartRecord<MclbInstance>(hwnd);
  // Messages that come before WM_CREATE has stored the instance find none and get the default
  // handling.
  if (!pInst) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, pInst);
      return nullptr;
    case WM_PRESPARAMCHANGED:
      PresParamChanged(hwnd, pInst, LONGFROMMP(mp1));
      return nullptr;
    case WM_BUTTON1DOWN:
      WinSetFocus(HWND_DESKTOP, pInst->hwndControl);
      return MRFROMLONG(TRUE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
