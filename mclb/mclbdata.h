// The records of one multi-column list box and what its parts share.
#pragma once

#include <string_view>

#include "mclb.h"

struct MclbColumn;

struct MclbInstance {
  ULONG cb;
  MclbColumn* pColumns;  // the head record; its next links lead to column 1
  CHAR szTitleFont[MCLB_FONTSIZE];
  CHAR szListFont[MCLB_FONTSIZE];
  LONG rgbTitleBack;
  LONG rgbTitleFore;
  LONG rgbListBack;
  LONG rgbListFore;
  CHAR szSeparator[2];  // the separator character and a NUL
  HWND hwndOwner;
  HWND hwndControl;
  HWND hwndTitle;
  HWND hwndFocusColumn;
  ULONG flStyle;
  LONG cyList;
  LONG cxContent;
  BOOL fNotifying;
  BOOL fPropagating;
  BOOL fCreating;
  USHORT usColumns;
  USHORT usId;
  USHORT usNotifyColumn;
};

struct MclbColumn {
  ULONG cb;
  MclbColumn* pNext;
  MclbColumn* pPrev;
  MclbColumn* pNextColumn;
  MclbInstance* pInstance;
  HWND hwndList;
  HWND hwndSeparator;
  PFNWP pfnwpList;
  PSZ pszTitle;
  LONG cx;
  USHORT usColumn;
};

// Window words: the control's second ULONG; the first of its parts (the
// title area, the columns' list boxes and separators).
inline constexpr LONG kMclbInstanceWord = 4;
inline constexpr LONG kMclbPartWord = 0;

// The record a part keeps in its word: the instance for the title area, the
// column for a column's list box or separator.
template <typename T>
T* MclbPartRecord(HWND hwnd) {
  return static_cast<T*>(WinQueryWindowPtr(hwnd, kMclbPartWord));
}
inline constexpr ULONG kMclbTitleId = 0x7FFF;

inline constexpr PCSZ kMclbClass = "MCLBCls";
inline constexpr PCSZ kMclbTitleClass = "MCLBFrm";
inline constexpr PCSZ kMclbSeparatorClass = "MCLBSep";

// The column list: a head record, then the columns, doubly linked.
MclbColumn* MclbInsertRecord(MclbColumn* pAfter);
void MclbRemoveRecord(MclbColumn* pRecord);
inline MclbColumn* MclbFirstColumn(const MclbInstance* pInst) { return pInst->pColumns->pNextColumn; }
MclbColumn* MclbColumnOf(const MclbInstance* pInst, USHORT usColumn);

// Field k (1 to n) of an item text or title string: k - 1 separators
// skipped, up to the next separator or the end.
std::string_view MclbField(std::string_view text, USHORT k, CHAR chSeparator);

// Window procedures.
MRESULT EXPENTRY MclbWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY MclbTitleWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY MclbSeparatorWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY MclbColumnWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The column's list box and, where due, its separator, subclassed.
BOOL MclbCreateColumnWindows(HWND hwndControl, ULONG flStyle, MclbColumn* pColumn);
// Places the title area, the columns and the separators for a size.
void MclbLayout(MclbInstance* pInst, LONG cx, LONG cy);
void MclbLayoutNow(MclbInstance* pInst);  // for the control's current size
// The width rule of the style, on widths whose sum differs from the content width.
void MclbFitWidths(ULONG flStyle, LONG cxContent, LONG* pl, USHORT n);
// A logical colour index of the presentation space that shows the RGB value.
LONG MclbColorIndex(HPS hps, LONG rgb);
// WM_CONTROL to the owner: MPFROM2SHORT(control id, code), mp2.
MRESULT MclbNotifyOwner(MclbInstance* pInst, USHORT usCode, MPARAM mp2);
// The user moves the separator right of the column (WinTrackRect): with
// the mouse (flags 0) or the keyboard (TF_SETPOINTERPOS). Unless cancelled,
// the two columns beside it change width, and the owner hears of it.
void MclbTrackSeparator(MclbColumn* pColumn, ULONG flTrack);
// Keeps every column in step with the one that reported LN_SELECT.
void MclbSyncSelection(MclbInstance* pInst, MclbColumn* pFrom);
