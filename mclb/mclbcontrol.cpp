// The multi-column list box's control window (MCLBCls): its creation and
// end, and the list box messages it answers for all its columns at once.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "mclbdata.h"

namespace {

MclbInstance* InstanceOf(HWND hwnd) { return static_cast<MclbInstance*>(WinQueryWindowPtr(hwnd, kMclbInstanceWord)); }

MRESULT ToColumn1(MclbInstance* pInst, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinSendMsg(MclbFirstColumn(pInst)->hwndList, msg, mp1, mp2);
}

MRESULT ToEveryColumn(MclbInstance* pInst, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT mr = nullptr;
  for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) mr = WinSendMsg(p->hwndList, msg, mp1, mp2);
  return mr;
}

PSZ CopyText(std::string_view text) {
  PSZ psz = static_cast<PSZ>(std::malloc(text.size() + 1));
  if (!psz) return nullptr;
  if (!text.empty()) std::memcpy(psz, text.data(), text.size());
  psz[text.size()] = '\0';
  return psz;
}

void CopyFont(CHAR* pszTo, PCSZ pszFrom) {
  const size_t cch = strnlen(pszFrom, MCLB_FONTSIZE - 1);
  std::memmove(pszTo, pszFrom, cch);
  pszTo[cch] = '\0';
}

void SetColors(HWND hwnd, LONG rgbFore, LONG rgbBack) {
  WinSetPresParam(hwnd, PP_FOREGROUNDCOLOR, sizeof rgbFore, &rgbFore);
  WinSetPresParam(hwnd, PP_BACKGROUNDCOLOR, sizeof rgbBack, &rgbBack);
}

BOOL AddColumn(MclbInstance* pInst, MclbColumn* pPrev, USHORT k, const MCLBCDATA* pCData) {
  MclbColumn* p = MclbInsertRecord(pPrev);
  if (!p) return FALSE;
  p->cx = pCData->plWidths ? pCData->plWidths[k - 1] : 100;
  p->usColumn = k;
  p->pInstance = pInst;
  p->pszTitle = CopyText(MclbField(pCData->pszTitles, k, pCData->chSeparator));
  pPrev->pNextColumn = p;
  if (!p->pszTitle || !MclbCreateColumnWindows(pInst->hwndControl, pInst->flStyle, p)) return FALSE;
  if (pInst->szListFont[0])
    WinSetPresParam(p->hwndList, PP_FONTNAMESIZE, std::strlen(pInst->szListFont) + 1, pInst->szListFont);
  if (pInst->rgbListBack != pInst->rgbListFore) SetColors(p->hwndList, pInst->rgbListFore, pInst->rgbListBack);
  return TRUE;
}

BOOL CreateTitleArea(MclbInstance* pInst) {
  pInst->hwndTitle = WinCreateWindow(pInst->hwndControl, kMclbTitleClass, "", WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0,
                                     0, pInst->hwndControl, HWND_BOTTOM, kMclbTitleId, pInst, nullptr);
  if (!pInst->hwndTitle) return FALSE;
  if (pInst->szTitleFont[0])
    WinSetPresParam(pInst->hwndTitle, PP_FONTNAMESIZE, std::strlen(pInst->szTitleFont) + 1, pInst->szTitleFont);
  if (pInst->rgbTitleBack == pInst->rgbTitleFore) {
    pInst->rgbTitleBack = WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0);
    pInst->rgbTitleFore = WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0);
  } else {
    SetColors(pInst->hwndTitle, pInst->rgbTitleFore, pInst->rgbTitleBack);
  }
  return TRUE;
}

// The column windows outlive the control's WM_DESTROY by a little: they
// lose their records and subclass first.
void FreeInstance(MclbInstance* pInst) {
  if (!pInst) return;
  if (pInst->pColumns) {
    for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) {
      if (p->hwndList && p->pfnwpList) WinSubclassWindow(p->hwndList, p->pfnwpList);
      if (p->hwndList) WinSetWindowPtr(p->hwndList, QWL_USER, nullptr);
      if (p->hwndSeparator) WinSetWindowPtr(p->hwndSeparator, kMclbPartWord, nullptr);
    }
    if (pInst->hwndTitle) WinSetWindowPtr(pInst->hwndTitle, kMclbPartWord, nullptr);
    while (MclbColumn* p = pInst->pColumns->pNext) {
      std::free(p->pszTitle);
      MclbRemoveRecord(p);
    }
    MclbRemoveRecord(pInst->pColumns);
  }
  std::free(pInst);
}

// Fails (TRUE) when a record or window cannot be had; what was made goes at WM_DESTROY.
MRESULT Create(HWND hwnd, const MCLBCDATA* pCData, const CREATESTRUCT* pcs) {
  auto* pInst = static_cast<MclbInstance*>(std::calloc(1, sizeof(MclbInstance)));
  if (!pInst || !pCData) {
    std::free(pInst);
    return MRFROMLONG(TRUE);
  }
  WinSetWindowPtr(hwnd, kMclbInstanceWord, pInst);
  pInst->cb = sizeof(MclbInstance);
  pInst->fCreating = TRUE;
  pInst->hwndControl = hwnd;
  pInst->usColumns = pCData->usColumns;
  pInst->szSeparator[0] = pCData->chSeparator;
  pInst->usId = static_cast<USHORT>(pcs->id);
  pInst->flStyle = pcs->flStyle;
  pInst->hwndOwner = pcs->hwndOwner;
  pInst->rgbTitleBack = pCData->rgbTitleBack;
  pInst->rgbTitleFore = pCData->rgbTitleFore;
  pInst->rgbListBack = pCData->rgbListBack;
  pInst->rgbListFore = pCData->rgbListFore;
  CopyFont(pInst->szTitleFont, pCData->szTitleFont);
  CopyFont(pInst->szListFont, pCData->szListFont);

  pInst->pColumns = static_cast<MclbColumn*>(std::calloc(1, sizeof(MclbColumn)));
  if (!pInst->pColumns) return MRFROMLONG(TRUE);
  pInst->pColumns->cb = sizeof(MclbColumn);
  MclbColumn* pPrev = pInst->pColumns;
  for (USHORT k = 1; k <= pInst->usColumns; ++k, pPrev = pPrev->pNextColumn)
    if (!AddColumn(pInst, pPrev, k, pCData)) return MRFROMLONG(TRUE);
  if (!CreateTitleArea(pInst)) return MRFROMLONG(TRUE);
  MclbLayout(pInst, pcs->cx, pcs->cy);
  pInst->fCreating = FALSE;
  return nullptr;
}

// ---- Items -------------------------------------------------------------------------------

// The row out of every column that took it: the key column and the columns
// before the one that refused.
void TakeRowBack(MclbInstance* pInst, const MclbColumn* pKey, const MclbColumn* pRefused, SHORT row) {
  bool before = true;
  for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) {
    before = before && p != pRefused;
    if (before || p == pKey) WinSendMsg(p->hwndList, LM_DELETEITEM, MPFROMSHORT(row), nullptr);
  }
}

// The key column's field goes in first, where the list box puts it; the
// others follow at that row. A column that refuses its field takes the row
// back out of every column, so that the columns never fall out of step.
MRESULT InsertItem(MclbInstance* pInst, MPARAM mp1, PCSZ pszText) {
  USHORT key = SHORT2FROMMP(mp1);
  if (key == 0) key = 1;
  if (key > pInst->usColumns) return MRFROMSHORT(LIT_ERROR);
  if (!pszText) return MRFROMSHORT(LIT_ERROR);
  try {
    const std::string text(pszText);
    MclbColumn* pKey = MclbColumnOf(pInst, key);
    const std::string keyField(MclbField(text, key, pInst->szSeparator[0]));
    const SHORT row = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(pKey->hwndList, LM_INSERTITEM, mp1,
                                                                 MPFROMP(keyField.c_str()))));
    if (row == LIT_ERROR || row == LIT_MEMERROR) return MRFROMSHORT(row);
    for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) {
      if (p == pKey) continue;
      const std::string field(MclbField(text, p->usColumn, pInst->szSeparator[0]));
      const SHORT got = static_cast<SHORT>(
          SHORT1FROMMR(WinSendMsg(p->hwndList, LM_INSERTITEM, MPFROMSHORT(row), MPFROMP(field.c_str()))));
      if (got == row) continue;
      TakeRowBack(pInst, pKey, p, row);
      return MRFROMSHORT(got < 0 ? got : LIT_ERROR);
    }
    return MRFROMSHORT(row);
  } catch (const std::bad_alloc&) {
    return MRFROMSHORT(LIT_MEMERROR);
  }
}

MRESULT InsertMultiple(HWND hwnd, const LBOXINFO* pInfo, const PSZ* apsz) {
  if (!pInfo) return MRFROMSHORT(0);
  const bool hide = WinIsWindowVisible(hwnd);
  if (hide) WinEnableWindowUpdate(hwnd, FALSE);
  MRESULT mr = MRFROMSHORT(0);
  // At an index, each item goes behind the one before, as the list box
  // puts them: the items keep their order.
  SHORT at = static_cast<SHORT>(pInfo->lItemIndex);
  for (ULONG i = 0; i < pInfo->ulItemCount; ++i) {
    mr = WinSendMsg(hwnd, LM_INSERTITEM, MPFROM2SHORT(at, pInfo->reserved2), MPFROMP(apsz[i]));
    const SHORT row = static_cast<SHORT>(SHORT1FROMMR(mr));
    if (row < 0) break;
    if (at >= 0) at = row + 1;
  }
  if (hide) {
    WinEnableWindowUpdate(hwnd, TRUE);
    WinInvalidateRect(hwnd, nullptr, TRUE);
  }
  return mr;
}

MRESULT SetItemText(MclbInstance* pInst, MPARAM mp1, PCSZ pszText) {
  if (!pszText) return MRFROMLONG(FALSE);
  try {
    const std::string text(pszText);
    MRESULT mr = nullptr;
    for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) {
      const std::string field(MclbField(text, p->usColumn, pInst->szSeparator[0]));
      mr = WinSendMsg(p->hwndList, LM_SETITEMTEXT, mp1, MPFROMP(field.c_str()));
    }
    return mr;
  } catch (const std::bad_alloc&) {
    return MRFROMLONG(FALSE);
  }
}

MRESULT QueryTextLength(MclbInstance* pInst, MPARAM mp1) {
  LONG total = pInst->usColumns - 1;
  for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) {
    const SHORT cch = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(p->hwndList, LM_QUERYITEMTEXTLENGTH, mp1, nullptr)));
    if (cch == LIT_ERROR) return MRFROMSHORT(LIT_ERROR);
    total += cch;
  }
  return MRFROMSHORT(static_cast<USHORT>(total));
}

// The columns' texts joined by the separator, cut to the buffer and always
// terminated: a separator goes in only with room for the NUL after it.
MRESULT QueryText(MclbInstance* pInst, MPARAM mp1, PSZ pszBuffer) {
  const SHORT row = static_cast<SHORT>(SHORT1FROMMP(mp1));
  const LONG cchBuffer = SHORT2FROMMP(mp1);
  if (!pszBuffer || cchBuffer <= 0) return MRFROMSHORT(0);
  pszBuffer[0] = '\0';
  if (static_cast<SHORT>(SHORT1FROMMR(ToColumn1(pInst, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(row), nullptr))) ==
      LIT_ERROR)
    return MRFROMSHORT(0);  // no such row: no separators either
  LONG remaining = cchBuffer;
  PSZ pszAt = pszBuffer;
  for (MclbColumn* p = MclbFirstColumn(pInst); p && remaining > 0; p = p->pNextColumn) {
    const LONG cch = SHORT1FROMMR(WinSendMsg(p->hwndList, LM_QUERYITEMTEXT, MPFROM2SHORT(row, remaining), pszAt));
    pszAt += cch;
    remaining -= cch;
    if (!p->pNextColumn) break;
    if (remaining < 2) {
      *pszAt = '\0';
      break;
    }
    *pszAt++ = pInst->szSeparator[0];
    *pszAt = '\0';
    --remaining;
  }
  return MRFROMSHORT(static_cast<USHORT>(cchBuffer - remaining));
}

// ---- Own messages ------------------------------------------------------------------------

MRESULT SetTitles(MclbInstance* pInst, PCSZ pszTitles) {
  if (!pszTitles) return nullptr;
  for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) {
    PSZ psz = CopyText(MclbField(pszTitles, p->usColumn, pInst->szSeparator[0]));
    if (!psz) continue;
    std::free(p->pszTitle);
    p->pszTitle = psz;
  }
  return nullptr;
}

MRESULT SetFont(HWND hwnd, PCSZ pszFont) {
  if (!pszFont) return MRFROMLONG(WinRemovePresParam(hwnd, PP_FONTNAMESIZE));
  return MRFROMLONG(WinSetPresParam(hwnd, PP_FONTNAMESIZE, std::strlen(pszFont) + 1, const_cast<PSZ>(pszFont)));
}

MRESULT SetPartColors(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (mp1 == mp2) {
    WinRemovePresParam(hwnd, PP_FOREGROUNDCOLOR);
    return MRFROMLONG(WinRemovePresParam(hwnd, PP_BACKGROUNDCOLOR));
  }
  LONG fore = LONGFROMMP(mp1), back = LONGFROMMP(mp2);
  WinSetPresParam(hwnd, PP_FOREGROUNDCOLOR, sizeof fore, &fore);
  return MRFROMLONG(WinSetPresParam(hwnd, PP_BACKGROUNDCOLOR, sizeof back, &back));
}

MRESULT QueryCData(MclbInstance* pInst, MCLBCDATA* pCData) {
  if (!pCData) return nullptr;
  std::memset(pCData, 0, sizeof *pCData);
  pCData->usColumns = pInst->usColumns;
  pCData->chSeparator = pInst->szSeparator[0];
  pCData->plWidths = static_cast<PLONG>(std::malloc(sizeof(LONG) * pInst->usColumns));
  std::string titles;
  for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) {
    if (pCData->plWidths) pCData->plWidths[p->usColumn - 1] = p->cx;
    titles += p->pszTitle;
    if (p->pNextColumn) titles += pInst->szSeparator[0];
  }
  pCData->pszTitles = CopyText(titles);
  CopyFont(pCData->szTitleFont, pInst->szTitleFont);
  CopyFont(pCData->szListFont, pInst->szListFont);
  pCData->rgbTitleBack = pInst->rgbTitleBack;
  pCData->rgbTitleFore = pInst->rgbTitleFore;
  pCData->rgbListBack = pInst->rgbListBack;
  pCData->rgbListFore = pInst->rgbListFore;
  return nullptr;
}

// ---- Notifications from the columns ------------------------------------------------------

MRESULT ColumnControl(HWND hwnd, MclbInstance* pInst, MPARAM mp1, MPARAM mp2) {
  if (pInst->fNotifying) return nullptr;
  pInst->fNotifying = TRUE;
  pInst->usNotifyColumn = SHORT1FROMMP(mp1);
  const USHORT usCode = SHORT2FROMMP(mp1);
  MRESULT mr;
  switch (usCode) {
    case LN_SETFOCUS:
    case LN_KILLFOCUS:
    case LN_ENTER:
      mr = MclbNotifyOwner(pInst, usCode, MPFROMHWND(hwnd));
      break;
    case LN_SCROLL:
      WinPostMsg(hwnd, MCLM_SYNCTOP, mp1, mp2);
      mr = MclbNotifyOwner(pInst, usCode, MPFROMHWND(hwnd));
      break;
    case LN_SELECT:
      if (MclbColumn* pFrom = MclbColumnOf(pInst, pInst->usNotifyColumn)) MclbSyncSelection(pInst, pFrom);
      mr = MclbNotifyOwner(pInst, usCode, MPFROMHWND(hwnd));
      break;
    default:
      mr = MclbNotifyOwner(pInst, usCode, mp2);
      break;
  }
  pInst->fNotifying = FALSE;
  return mr;
}

MRESULT SyncTop(MclbInstance* pInst, USHORT usColumn) {
  MclbColumn* pFrom = MclbColumnOf(pInst, usColumn);
  if (!pFrom) return nullptr;
  const MRESULT top = WinSendMsg(pFrom->hwndList, LM_QUERYTOPINDEX, nullptr, nullptr);
  for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn)
    if (WinSendMsg(p->hwndList, LM_QUERYTOPINDEX, nullptr, nullptr) != top)
      WinSendMsg(p->hwndList, LM_SETTOPINDEX, top, nullptr);
  return nullptr;
}

MRESULT Message(HWND hwnd, MclbInstance* pInst, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case LM_QUERYITEMCOUNT:
    case LM_QUERYSELECTION:
    case LM_SETITEMHANDLE:
    case LM_QUERYITEMHANDLE:
    case LM_SEARCHSTRING:
    case LM_QUERYTOPINDEX:
    case WM_QUERYCONVERTPOS:
      return ToColumn1(pInst, msg, mp1, mp2);
    case LM_SETTOPINDEX:
    case LM_DELETEITEM:
    case LM_SELECTITEM:
    case LM_SETITEMHEIGHT:
    case LM_DELETEALL:
      return ToEveryColumn(pInst, msg, mp1, mp2);
    case LM_INSERTITEM: return InsertItem(pInst, mp1, static_cast<PCSZ>(mp2));
    case LM_INSERTMULTITEMS:
      return InsertMultiple(hwnd, static_cast<const LBOXINFO*>(mp1), static_cast<const PSZ*>(mp2));
    case LM_SETITEMTEXT: return SetItemText(pInst, mp1, static_cast<PCSZ>(mp2));
    case LM_QUERYITEMTEXTLENGTH: return QueryTextLength(pInst, mp1);
    case LM_QUERYITEMTEXT: return QueryText(pInst, mp1, static_cast<PSZ>(mp2));
    case MCLM_SETTITLES: return SetTitles(pInst, static_cast<PCSZ>(mp1));
    case MCLM_SETTITLEFONT: return SetFont(pInst->hwndTitle, static_cast<PCSZ>(mp1));
    case MCLM_SETLISTFONT: return SetFont(MclbFirstColumn(pInst)->hwndList, static_cast<PCSZ>(mp1));
    case MCLM_SETTITLECOLORS: return SetPartColors(pInst->hwndTitle, mp1, mp2);
    case MCLM_SETLISTCOLORS: {
      MRESULT mr = nullptr;
      for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) mr = SetPartColors(p->hwndList, mp1, mp2);
      return mr;
    }
    case MCLM_SETWIDTHS:
      if (const LONG* pl = static_cast<const LONG*>(mp1)) {
        for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) p->cx = *pl++;
        MclbLayoutNow(pInst);
      }
      return nullptr;
    case MCLM_QUERYWIDTHS:
      if (LONG* pl = static_cast<LONG*>(mp1))
        for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) *pl++ = p->cx;
      return nullptr;
    case MCLM_QUERYCDATA: return QueryCData(pInst, static_cast<MCLBCDATA*>(mp1));
    case MCLM_QUERYOWNSTYLE: return MRFROMLONG(pInst->flStyle & MCLS_OWNSTYLES);
    case MCLM_QUERYCONTENTWIDTH: return MRFROMLONG(pInst->cxContent);
    case MCLM_QUERYNOTIFYCOLUMN: return MRFROMSHORT(pInst->usNotifyColumn);
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      return WinSendMsg(pInst->hwndOwner, msg, MPFROM2SHORT(pInst->usId, SHORT1FROMMP(mp1)), mp2);
    case WM_CONTROL: return ColumnControl(hwnd, pInst, mp1, mp2);
    case WM_FOCUSCHANGE:
      if (SHORT1FROMMP(mp2)) {
        if (!pInst->hwndFocusColumn) pInst->hwndFocusColumn = MclbFirstColumn(pInst)->hwndList;
        WinPostMsg(hwnd, MCLM_RESTOREFOCUS, nullptr, nullptr);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case MCLM_RESTOREFOCUS:
      if (WinQueryFocus(HWND_DESKTOP) == hwnd) WinSetFocus(HWND_DESKTOP, pInst->hwndFocusColumn);
      return nullptr;
    case MCLM_SYNCTOP: return SyncTop(pInst, SHORT1FROMMP(mp1));
    case WM_SIZE:
      MclbLayout(pInst, static_cast<SHORT>(SHORT1FROMMP(mp2)), static_cast<SHORT>(SHORT2FROMMP(mp2)));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

MRESULT EXPENTRY MclbWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return Create(hwnd, static_cast<const MCLBCDATA*>(mp1), static_cast<CREATESTRUCT*>(mp2));
  MclbInstance* pInst = InstanceOf(hwnd);
  if (msg == WM_DESTROY) {
    FreeInstance(pInst);
    WinSetWindowPtr(hwnd, kMclbInstanceWord, nullptr);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  // Until its first column is made, a control answers nothing of its own.
  if (!pInst || !pInst->pColumns || !MclbFirstColumn(pInst))
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  return Message(hwnd, pInst, msg, mp1, mp2);
}

MRESULT MclbNotifyOwner(MclbInstance* pInst, USHORT usCode, MPARAM mp2) {
  return WinSendMsg(pInst->hwndOwner, WM_CONTROL, MPFROM2SHORT(pInst->usId, usCode), mp2);
}

MclbColumn* MclbInsertRecord(MclbColumn* pAfter) {
  auto* p = static_cast<MclbColumn*>(std::calloc(1, sizeof(MclbColumn)));
  if (!p) return nullptr;
  p->cb = sizeof(MclbColumn);
  p->pPrev = pAfter;
  p->pNext = pAfter->pNext;
  if (pAfter->pNext) pAfter->pNext->pPrev = p;
  pAfter->pNext = p;
  return p;
}

void MclbRemoveRecord(MclbColumn* p) {
  if (p->pPrev) p->pPrev->pNext = p->pNext;
  if (p->pNext) p->pNext->pPrev = p->pPrev;
  std::free(p);
}

MclbColumn* MclbColumnOf(const MclbInstance* pInst, USHORT usColumn) {
  for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn)
    if (p->usColumn == usColumn) return p;
  return nullptr;
}

std::string_view MclbField(std::string_view text, USHORT k, CHAR chSeparator) {
  for (USHORT skip = 1; skip < k; ++skip) {
    const size_t at = text.find(chSeparator);
    if (at == std::string_view::npos) return {};
    text.remove_prefix(at + 1);
  }
  return text.substr(0, text.find(chSeparator));
}

BOOL MclbRegister(HAB hab) {
  WinRegisterClass(hab, kMclbSeparatorClass, MclbSeparatorWndProc, CS_SIZEREDRAW, 4);
  WinRegisterClass(hab, kMclbTitleClass, MclbTitleWndProc, CS_SIZEREDRAW, 4);
  WinRegisterClass(hab, kMclbClass, MclbWndProc, CS_CLIPCHILDREN | CS_SIZEREDRAW, 8);
  return TRUE;
}

HWND MclbCreate(HWND hwndParent, HWND hwndOwner, ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy,
                HWND hwndInsertBehind, USHORT usId, PMCLBCDATA pCData) {
  MclbRegister(WinQueryAnchorBlock(hwndOwner));
  if (!pCData || pCData->usColumns == 0 || !pCData->pszTitles || pCData->cb != sizeof(MCLBCDATA)) return NULLHANDLE;
  if (flStyle & (LS_MULTIPLESEL | LS_EXTENDEDSEL | MCLS_CLICKSELECT)) flStyle |= LS_MULTIPLESEL | LS_EXTENDEDSEL;
  return WinCreateWindow(hwndParent, kMclbClass, "", flStyle, x, y, cx, cy, hwndOwner, hwndInsertBehind, usId, pCData,
                         nullptr);
}
