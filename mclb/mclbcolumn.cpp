// A column of the multi-column list box: its list box, subclassed so that
// the control sees what matters to all columns (fonts and colours dropped
// on one column, the focus, Alt and Ctrl with the arrows, the click of
// MCLS_CLICKSELECT, drags and context menus), and its separator.
#include <cstring>

#include "mclbdata.h"
#include "os2/pmlistitemheight.h"

namespace {

MRESULT Own(MclbColumn* pColumn, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return pColumn->pfnwpList(hwnd, msg, mp1, mp2);
}

void NotifyPresParam(MclbInstance* pInst, USHORT usColumn, USHORT usKind) {
  MclbNotifyOwner(pInst, MCLN_PRESPARAMCHANGED, MPFROM2SHORT(usColumn, usKind));
}

// A font dropped on one column goes to all of them; a colour too, unless
// each column keeps its own (MCLS_COLUMNCOLORS).
void PresParamChanged(MclbColumn* pColumn, ULONG ulId) {
  MclbInstance* pInst = pColumn->pInstance;
  if (pInst->fCreating || pInst->fPropagating) return;
  if (ulId == PP_FONTNAMESIZE) {
    CHAR szFont[MCLB_FONTSIZE] = "";
    ULONG ulFound = 0;
    const ULONG cb = WinQueryPresParam(pColumn->hwndList, PP_FONTNAMESIZE, 0, &ulFound, sizeof szFont - 1, szFont,
                                       QPF_NOINHERIT);
    szFont[cb] = '\0';
    std::memcpy(pInst->szListFont, szFont, sizeof szFont);
    pInst->fPropagating = TRUE;
    for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn)
      if (szFont[0]) WinSetPresParam(p->hwndList, PP_FONTNAMESIZE, std::strlen(szFont) + 1, szFont);
      else WinRemovePresParam(p->hwndList, PP_FONTNAMESIZE);
    pInst->fPropagating = FALSE;
    MclbLayoutNow(pInst);
    NotifyPresParam(pInst, pColumn->usColumn, MCLPP_FONT);
    return;
  }
  if (ulId != PP_BACKGROUNDCOLOR && ulId != PP_FOREGROUNDCOLOR) return;
  pInst->fPropagating = TRUE;
  LONG rgb = 0;
  ULONG ulFound = 0;
  WinQueryPresParam(pColumn->hwndList, ulId, 0, &ulFound, sizeof rgb, &rgb, 0);
  (ulId == PP_BACKGROUNDCOLOR ? pInst->rgbListBack : pInst->rgbListFore) = rgb;
  if (!(pInst->flStyle & MCLS_COLUMNCOLORS))
    for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) WinSetPresParam(p->hwndList, ulId, sizeof rgb, &rgb);
  pInst->fPropagating = FALSE;
  NotifyPresParam(pInst, pColumn->usColumn, ulId == PP_BACKGROUNDCOLOR ? MCLPP_BACKGROUND : MCLPP_FOREGROUND);
}

// MCLS_CLICKSELECT: a plain click leaves only the clicked row selected.
void ClickSelect(MclbColumn* pColumn, HWND hwnd, MPARAM mp1) {
  if (!(pColumn->pInstance->flStyle & MCLS_CLICKSELECT)) return;
  if ((WinGetKeyState(HWND_DESKTOP, VK_CTRL) | WinGetKeyState(HWND_DESKTOP, VK_SHIFT)) & 0x8000) return;
  const SHORT row = MclbItemFromY(hwnd, static_cast<SHORT>(SHORT2FROMMP(mp1)));
  const SHORT count = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYITEMCOUNT, nullptr, nullptr)));
  for (SHORT i = 0; i < count; ++i)
    if (i != row) WinSendMsg(hwnd, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(FALSE));
}

// Alt+Left and Alt+Right move the focus between the columns; Ctrl+Left and
// Ctrl+Right belong to the separator. Either is consumed even where there
// is nothing to do.
bool ColumnKey(MclbColumn* pColumn, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
  if (!(fs & KC_VIRTUALKEY) || (fs & KC_KEYUP) || (vk != VK_LEFT && vk != VK_RIGHT)) return false;
  if (fs & KC_ALT) {
    MclbColumn* pTo = vk == VK_RIGHT ? pColumn->pNextColumn
                      : pColumn->usColumn > 1 ? MclbColumnOf(pColumn->pInstance, pColumn->usColumn - 1)
                                              : nullptr;
    if (pTo) WinSetFocus(HWND_DESKTOP, pTo->hwndList);
    return true;
  }
  if (!(fs & KC_CTRL)) return false;
  if (pColumn->hwndSeparator) MclbTrackSeparator(pColumn, TF_SETPOINTERPOS);
  return true;
}

}  // namespace

MRESULT EXPENTRY MclbColumnWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MclbColumn* pColumn = MclbPartRecord<MclbColumn>(hwnd);
  switch (msg) {
    case WM_PRESPARAMCHANGED:
      PresParamChanged(pColumn, LONGFROMMP(mp1));
      break;
    case WM_FOCUSCHANGE:
      pColumn->pInstance->hwndFocusColumn = hwnd;
      break;
    case WM_BUTTON1DOWN:
      ClickSelect(pColumn, hwnd, mp1);
      break;
    case WM_CHAR:
      if (ColumnKey(pColumn, mp1, mp2)) return MRFROMLONG(TRUE);
      break;
    case WM_BEGINDRAG:
    case WM_ENDDRAG:
    case WM_CONTEXTMENU:
    case WM_BEGINSELECT:
    case WM_ENDSELECT:
      return WinSendMsg(pColumn->pInstance->hwndControl, msg, mp1, mp2);
  }
  return Own(pColumn, hwnd, msg, mp1, mp2);
}

BOOL MclbCreateColumnWindows(HWND hwndControl, ULONG flStyle, MclbColumn* pColumn) {
  const ULONG flList = (flStyle & ~static_cast<ULONG>(MCLS_OWNSTYLES)) | WS_VISIBLE | WS_CLIPSIBLINGS;
  pColumn->hwndList = WinCreateWindow(hwndControl, WC_LISTBOX, "", flList, 0, 0, 0, 0, hwndControl, HWND_TOP,
                                      pColumn->usColumn, nullptr, nullptr);
  if (!pColumn->hwndList) return FALSE;
  WinSetWindowPtr(pColumn->hwndList, kMclbPartWord, pColumn);
  pColumn->pfnwpList = WinSubclassWindow(pColumn->hwndList, MclbColumnWndProc);
  if (pColumn->usColumn < pColumn->pInstance->usColumns && !(flStyle & MCLS_NOSEPARATORS)) {
    pColumn->hwndSeparator = WinCreateWindow(hwndControl, kMclbSeparatorClass, "", WS_VISIBLE | WS_CLIPSIBLINGS, 0,
                                             0, 0, 0, hwndControl, HWND_TOP, 0, pColumn, nullptr);
    if (!pColumn->hwndSeparator) return FALSE;
  }
  return TRUE;
}

SHORT MclbItemFromY(HWND hwndList, SHORT y) {
  const LONG cy = PmQueryListItemHeight(hwndList);
  if (cy <= 0) return LIT_NONE;
  RECTL rcl;
  WinQueryWindowRect(hwndList, &rcl);
  const LONG top = rcl.yTop - 2;
  const SHORT topIndex = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYTOPINDEX, nullptr, nullptr)));
  return static_cast<SHORT>((top - y) / cy + topIndex);
}
