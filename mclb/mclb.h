// The multi-column list box: one system list box per column, side by side
// under a strip of column titles, kept in step so that the application
// talks to it as to one list box whose item texts hold the columns' texts
// joined by a separator character.
#pragma once

#include "os2.h"

// Own styles (never given to the column list boxes).
#define MCLS_NOSEPARATORS 0x0800
#define MCLS_WIDTHPROPORTIONAL 0x0000
#define MCLS_WIDTHKEEP 0x1000
#define MCLS_WIDTHFIRST 0x2000
#define MCLS_WIDTHOWNER 0x3000
#define MCLS_WIDTHMODE 0x3000
#define MCLS_COLUMNCOLORS 0x4000
#define MCLS_CLICKSELECT 0x8000
#define MCLS_OWNSTYLES 0xF800

// Own messages.
#define MCLM_SETTITLES 0x1064
#define MCLM_SETTITLEFONT 0x1065
#define MCLM_SETLISTFONT 0x1066
#define MCLM_SETTITLECOLORS 0x1067
#define MCLM_SETLISTCOLORS 0x1068
#define MCLM_SETWIDTHS 0x1069
#define MCLM_QUERYWIDTHS 0x106A
#define MCLM_QUERYCDATA 0x106B
#define MCLM_QUERYOWNSTYLE 0x106C
#define MCLM_QUERYCONTENTWIDTH 0x106D
#define MCLM_QUERYNOTIFYCOLUMN 0x106E
#define MCLM_SYNCTOP 0x11F4
#define MCLM_RESTOREFOCUS 0x11F5

// Own notifications (WM_CONTROL to the owner).
#define MCLN_COLUMNSIZED 0x0190
#define MCLN_FITWIDTHS 0x0191
#define MCLN_PRESPARAMCHANGED 0x0192

// The kinds of MCLN_PRESPARAMCHANGED.
#define MCLPP_FONT 1
#define MCLPP_FOREGROUND 2
#define MCLPP_BACKGROUND 3

#define MCLB_FONTSIZE 36

typedef struct _MCLBCDATA {
  ULONG cb;
  PSZ pszTitles;
  CHAR szTitleFont[MCLB_FONTSIZE];
  CHAR szListFont[MCLB_FONTSIZE];
  LONG rgbTitleBack;
  LONG rgbTitleFore;
  LONG rgbListBack;
  LONG rgbListFore;
  PLONG plWidths;
  USHORT usColumns;
  CHAR chSeparator;
} MCLBCDATA, *PMCLBCDATA;

BOOL MclbRegister(HAB hab);
HWND MclbCreate(HWND hwndParent, HWND hwndOwner, ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy,
                HWND hwndInsertBehind, USHORT usId, PMCLBCDATA pCData);
// The row of a column list box under the height y of its window; LIT_NONE
// when its rows have no height.
SHORT MclbItemFromY(HWND hwndList, SHORT y);
