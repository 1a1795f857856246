// The list box ("#7") and scroll bar ("#8") controls: their styles,
// messages, notifications and the records that owner drawing and multiple
// insertion carry.
#pragma once

#include <cstdint>

#include "os2/gpi.h"
#include "os2/win.h"

extern "C" {

#ifndef MRFROM2SHORT
#define MRFROM2SHORT(s1, s2) ((MRESULT)MPFROM2SHORT(s1, s2))
#endif

// Messages that owner-drawn items send to their owner.
#define WM_DRAWITEM 0x0036
#define WM_MEASUREITEM 0x0037
#define WM_QUERYCONVERTPOS 0x00B0

// ---- Scroll bars ----------------------------------------------------------------------

#define SBS_HORZ 0x0000
#define SBS_VERT 0x0001
#define SBS_THUMBSIZE 0x0002
#define SBS_AUTOTRACK 0x0004

#define SBM_SETSCROLLBAR 0x01A0  // mp1 = position, mp2 = MPFROM2SHORT(first, last)
#define SBM_SETPOS 0x01A1        // mp1 = position
#define SBM_QUERYPOS 0x01A2
#define SBM_QUERYRANGE 0x01A3    // MRFROM2SHORT(first, last)
#define SBM_SETTHUMBSIZE 0x01A6  // mp1 = MPFROM2SHORT(visible, total)

// WM_VSCROLL and WM_HSCROLL to the owner: mp1 = the scroll bar's id,
// mp2 = MPFROM2SHORT(position, command).
#define SB_LINEUP 1
#define SB_LINEDOWN 2
#define SB_LINELEFT 1
#define SB_LINERIGHT 2
#define SB_PAGEUP 3
#define SB_PAGEDOWN 4
#define SB_PAGELEFT 3
#define SB_PAGERIGHT 4
#define SB_SLIDERTRACK 5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL 7

// ---- List boxes ------------------------------------------------------------------------

#define LS_MULTIPLESEL 0x0001
#define LS_OWNERDRAW 0x0002
#define LS_NOADJUSTPOS 0x0004
#define LS_HORZSCROLL 0x0008
#define LS_EXTENDEDSEL 0x0010

#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016A
#define LM_SEARCHSTRING 0x016B
#define LM_SETITEMHEIGHT 0x016C
#define LM_QUERYTOPINDEX 0x016D
#define LM_DELETEALL 0x016E
#define LM_INSERTMULTITEMS 0x016F

// Indexes and results, as SHORTs.
#define LIT_CURSOR (-4)
#define LIT_ERROR (-3)
#define LIT_MEMERROR (-2)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)

// LM_SEARCHSTRING: mp1 = MPFROM2SHORT(flags, start index).
#define LSS_SUBSTRING 0x0001
#define LSS_PREFIX 0x0002
#define LSS_CASESENSITIVE 0x0004

// Notifications: WM_CONTROL with mp1 = MPFROM2SHORT(id, code), mp2 = the list box.
#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

// ---- Combo boxes ("#2") -------------------------------------------------------------
// A combo box takes the LM_* messages of its list.

#define CBS_SIMPLE 0x0001
#define CBS_DROPDOWN 0x0002
#define CBS_DROPDOWNLIST 0x0004

#define CBM_SHOWLIST 0x0170       // mp1 = TRUE to show the list, FALSE to hide it
#define CBM_ISLISTSHOWING 0x0172

// Notifications: WM_CONTROL with mp1 = MPFROM2SHORT(id, code), mp2 = the combo box.
#define CBN_LBSELECT 4      // the list's selection changed
#define CBN_SHOWLIST 6      // the list is about to show
#define CBN_ENTER 7         // Enter or a double click on the list
#define CBN_EFFECTCHANGE 8  // the field shows another text

// LM_INSERTMULTITEMS: mp1 = PLBOXINFO, mp2 = array of ulItemCount texts.
typedef struct _LBOXINFO {
  LONG lItemIndex;
  ULONG ulItemCount;
  ULONG reserved;
  ULONG reserved2;
} LBOXINFO, *PLBOXINFO;

// WM_DRAWITEM's mp2. The item handle is pointer-sized, as the list box's
// item handles are on this platform.
typedef struct _OWNERITEM {
  HWND hwnd;
  HPS hps;
  ULONG fsState;
  ULONG fsAttribute;
  ULONG fsStateOld;
  ULONG fsAttributeOld;
  RECTL rclItem;
  LONG idItem;
  std::uintptr_t hItem;
} OWNERITEM, *POWNERITEM;

}  // extern "C"
