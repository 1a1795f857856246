// Keeping the columns' selections in step with the column whose selection
// the user changed. The other columns' own LN_SELECT notifications, which
// this causes, reach the control while it is still notifying and go no
// further.
#include "mclbdata.h"

namespace {

// Gives the next selected row after the given one, or the first when asked with LIT_FIRST;
// LIT_NONE, which is negative, ends the callers' loops.
SHORT QuerySelection(HWND hwndList, SHORT after) {
  return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYSELECTION, MPFROMSHORT(after), nullptr)));
}

// Asks for the first selected row past the one before: for row 5 it searches after 4, and an
// answer of 7 means 5 is not selected. Row 0 has no row before it.
bool IsSelected(HWND hwndList, SHORT row) { return QuerySelection(hwndList, row ? row - 1 : LIT_FIRST) == row; }

void SelectInOthers(MclbInstance* pInst, MclbColumn* pFrom, SHORT row, BOOL fSelect) {
  for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn)
    if (p != pFrom) WinSendMsg(p->hwndList, LM_SELECTITEM, MPFROMSHORT(row), MPFROMSHORT(fSelect));
}

void SyncSingle(MclbInstance* pInst, MclbColumn* pFrom) {
  const SHORT row = QuerySelection(pFrom->hwndList, LIT_FIRST);
  const MRESULT top = WinSendMsg(pFrom->hwndList, LM_QUERYTOPINDEX, nullptr, nullptr);
  for (MclbColumn* p = MclbFirstColumn(pInst); p; p = p->pNextColumn) {
    if (p == pFrom) continue;
    WinSendMsg(p->hwndList, LM_SELECTITEM, MPFROMSHORT(row), MPFROMSHORT(TRUE));
    // Set after the selection, so that the top row has the last word on where the list stands.
    WinSendMsg(p->hwndList, LM_SETTOPINDEX, top, nullptr);
  }
}

void SyncMultiple(MclbInstance* pInst, MclbColumn* pFrom) {
  if (pInst->usColumns < 2) return;
  // One other column stands for all the others, which holds only while they agree among
  // themselves.
  const HWND hwndRef = MclbColumnOf(pInst, pFrom->usColumn == 1 ? 2 : 1)->hwndList;
  SHORT row = QuerySelection(pFrom->hwndList, LIT_FIRST);
  if (row == LIT_NONE) {
    SelectInOthers(pInst, pFrom, LIT_NONE, FALSE);
    return;
  }
  // Only differences are sent: with rows 2 and 5 here and 2 and 7 there, this pass selects 5 and
  // the next deselects 7.
  for (; row >= 0; row = QuerySelection(pFrom->hwndList, row))
    if (!IsSelected(hwndRef, row)) SelectInOthers(pInst, pFrom, row, TRUE);
  for (row = QuerySelection(hwndRef, LIT_FIRST); row >= 0; row = QuerySelection(hwndRef, row))
    if (!IsSelected(pFrom->hwndList, row)) SelectInOthers(pInst, pFrom, row, FALSE);
}

}  // namespace

void MclbSyncSelection(MclbInstance* pInst, MclbColumn* pFrom) {
  if (pInst->flStyle & (LS_MULTIPLESEL | LS_EXTENDEDSEL))
    SyncMultiple(pInst, pFrom);
  else
    SyncSingle(pInst, pFrom);
}
