// The Presentation Manager window manager (PMWIN) subset that this platform
// implements: anchor blocks and queues, windows and classes, messages, focus,
// hooks, presentation parameters, system values, resources, pointers, frame,
// static and button controls, dialogs' default procedure and message boxes.
//
// Coordinates are PM's: origin at the bottom left of the parent, y upwards.
#pragma once

#include <cstdint>

#include "os2/types.h"

extern "C" {

typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HPOINTER;
typedef LHANDLE HPS;
typedef HMODULE HLIB;
typedef HWND* PHWND;
typedef HLIB* PHLIB;

typedef void* MPARAM;
typedef void* MRESULT;
typedef MRESULT(EXPENTRY* PFNWP)(HWND, ULONG, MPARAM, MPARAM);

typedef ULONG ERRORID;

typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL, *PPOINTL;

// Exclusive of xRight and yTop.
typedef struct _RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
} RECTL, *PRECTL;

typedef struct _QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
} QMSG, *PQMSG;

typedef struct _SWP {
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
  ULONG ulReserved1;
  ULONG ulReserved2;
} SWP, *PSWP;
static_assert(sizeof(SWP) == 36, "SWP is stored as 36 bytes");

// The send-message hook's view of one sent message.
typedef struct _SMHSTRUCT {
  MPARAM mp2;
  MPARAM mp1;
  ULONG msg;
  HWND hwnd;
  ULONG model;
} SMHSTRUCT, *PSMHSTRUCT;

typedef struct _TRACKINFO {
  LONG cxBorder;
  LONG cyBorder;
  LONG cxGrid;
  LONG cyGrid;
  LONG cxKeyboard;
  LONG cyKeyboard;
  RECTL rclTrack;
  RECTL rclBoundary;
  POINTL ptlMinTrackSize;
  POINTL ptlMaxTrackSize;
  ULONG fs;
} TRACKINFO, *PTRACKINFO;

typedef struct _CREATESTRUCT {
  PVOID pPresParams;
  PVOID pCtlData;
  ULONG id;
  HWND hwndInsertBehind;
  HWND hwndOwner;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  ULONG flStyle;
  PCSZ pszText;
  PCSZ pszClass;
  HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

// What WM_SETWINDOWPARAMS and WM_QUERYWINDOWPARAMS carry.
typedef struct _WNDPARAMS {
  ULONG fsStatus;
  ULONG cchText;
  PSZ pszText;
  ULONG cbPresParams;
  PVOID pPresParams;
  ULONG cbCtlData;
  PVOID pCtlData;
} WNDPARAMS, *PWNDPARAMS;

#define WPM_TEXT 0x0001
#define WPM_CTLDATA 0x0002
#define WPM_PRESPARAMS 0x0004
#define WPM_CCHTEXT 0x0008
#define WPM_CBCTLDATA 0x0010
#define WPM_CBPRESPARAMS 0x0020

// Presentation parameters given at creation: cb bytes of PARAM records,
// each an id, the length of its value and the value.
typedef struct _PARAM {
  ULONG id;
  ULONG cb;
  BYTE ab[1];
} PARAM, *PPARAM;

typedef struct _PRESPARAMS {
  ULONG cb;
  PARAM aparam[1];
} PRESPARAMS, *PPRESPARAMS;

// Flags of WM_WINDOWPOSCHANGED's mp2.
#define AWP_MINIMIZED 0x00010000
#define AWP_MAXIMIZED 0x00020000
#define AWP_RESTORED 0x00040000
#define AWP_ACTIVATE 0x00080000
#define AWP_DEACTIVATE 0x00100000

typedef struct _FRAMECDATA {
  USHORT cb;
  ULONG flCreateFlags;
  USHORT hmodResources;
  USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;

// ---- Message parameter packing ---------------------------------------------

#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(std::uintptr_t)(ULONG)(h))
#define MPFROMLONG(l) ((MPARAM)(std::uintptr_t)(ULONG)(l))
#define MPFROMSHORT(s) ((MPARAM)(std::uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) ((MPARAM)(std::uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define MPFROMSH2CH(s, c1, c2) \
  ((MPARAM)(std::uintptr_t)(((ULONG)(USHORT)(s)) | (((ULONG)(UCHAR)(c1)) << 16) | (((ULONG)(UCHAR)(c2)) << 24)))
#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(std::uintptr_t)(mp))
#define LONGFROMMP(mp) ((ULONG)(std::uintptr_t)(mp))
#define SHORT1FROMMP(mp) ((USHORT)(std::uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)(((std::uintptr_t)(mp)) >> 16))
#define CHAR3FROMMP(mp) ((UCHAR)(((std::uintptr_t)(mp)) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)(((std::uintptr_t)(mp)) >> 24))
#define MRFROMLONG(l) ((MRESULT)(std::uintptr_t)(ULONG)(l))
#define MRFROMSHORT(s) ((MRESULT)(std::uintptr_t)(USHORT)(s))
#define MRFROMP(p) ((MRESULT)(p))
#define MRFROM2SHORT(s1, s2) ((MRESULT)(std::uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define LONGFROMMR(mr) ((ULONG)(std::uintptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(std::uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)(((std::uintptr_t)(mr)) >> 16))

// ---- Predefined windows and class names -------------------------------------

#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

#define WC_FRAME ((PCSZ) "#1")
#define WC_COMBOBOX ((PCSZ) "#2")
#define WC_BUTTON ((PCSZ) "#3")
#define WC_MENU ((PCSZ) "#4")
#define WC_STATIC ((PCSZ) "#5")
#define WC_ENTRYFIELD ((PCSZ) "#6")
#define WC_LISTBOX ((PCSZ) "#7")
#define WC_SCROLLBAR ((PCSZ) "#8")
#define WC_TITLEBAR ((PCSZ) "#9")

// ---- Messages -----------------------------------------------------------------

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_SETWINDOWPARAMS 0x000A
#define WM_QUERYWINDOWPARAMS 0x000B
#define WM_HITTEST 0x000C  // mp1 = the pointer in the window's coordinates; answer HT_*
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_SETSELECTION 0x0010
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_SYSCOLORCHANGE 0x002B
#define WM_PRESPARAMCHANGED 0x002F
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define WM_MENUEND 0x0036
#define WM_CONTROLPOINTER 0x0038
#define WM_QUERYDLGCODE 0x003A
#define WM_INITDLG 0x003B
#define WM_MATCHMNEMONIC 0x003D
#define WM_FORMATFRAME 0x0041
#define WM_UPDATEFRAME 0x0042
#define WM_FOCUSCHANGE 0x0043
#define WM_TRACKFRAME 0x0045
#define WM_SETICON 0x0047
#define WM_QUERYICON 0x0048
#define WM_TRANSLATEACCEL 0x004B
#define WM_QUERYTRACKINFO 0x004C
#define WM_ERASEBACKGROUND 0x004F
#define WM_WINDOWPOSCHANGED 0x0055
#define WM_ADJUSTFRAMEPOS 0x0056
#define WM_QUERYFRAMECTLCOUNT 0x0059
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_CHAR 0x007A
#define WM_BUTTON1CLICK 0x0413
#define WM_BEGINDRAG 0x0420
#define WM_ENDDRAG 0x0421
#define WM_CONTEXTMENU 0x0424
#define WM_BEGINSELECT 0x0427
#define WM_ENDSELECT 0x0428
#define WM_USER 0x1000

// WM_HITTEST answers: the window takes the pointer's input at that point,
// or lets it through to the window below it.
#define HT_NORMAL 0
#define HT_TRANSPARENT (-1)

// WM_FOCUSCHANGE flags (high word of mp2)
#define FC_NOSETFOCUS 0x0001
#define FC_NOLOSEFOCUS 0x0002
#define FC_NOSETACTIVE 0x0004
#define FC_NOLOSEACTIVE 0x0008
#define FC_NOSETSELECTION 0x0010
#define FC_NOLOSESELECTION 0x0020

// WM_SYSCOMMAND commands (the system menu's items and the frame's keys)
#define SC_CLOSE 0x8004

// WM_COMMAND sources
#define CMDSRC_OTHER 0
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3

// WM_CHAR flags and virtual keys
#define KC_NONE 0x0000
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100

#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E
#define VK_SYSRQ 0x1F
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B
#define VK_F24 0x37

// ---- Window and class styles -------------------------------------------------

#define WS_VISIBLE 0x80000000
#define WS_DISABLED 0x40000000
#define WS_CLIPCHILDREN 0x20000000
#define WS_CLIPSIBLINGS 0x10000000
#define WS_PARENTCLIP 0x08000000
#define WS_SAVEBITS 0x04000000
#define WS_SYNCPAINT 0x02000000
#define WS_MINIMIZED 0x01000000
#define WS_MAXIMIZED 0x00800000
#define WS_GROUP 0x00010000
#define WS_TABSTOP 0x00020000

#define CS_MOVENOTIFY 0x00000001
#define CS_SIZEREDRAW 0x00000004
#define CS_HITTEST 0x00000008
#define CS_PUBLIC 0x00000010
#define CS_FRAME 0x00000020
#define CS_CLIPCHILDREN 0x20000000
#define CS_CLIPSIBLINGS 0x10000000
#define CS_PARENTCLIP 0x08000000
#define CS_SAVEBITS 0x04000000
#define CS_SYNCPAINT 0x02000000

// ---- Window queries -----------------------------------------------------------

#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8

#define QWL_USER 0
#define QWS_ID (-1)
#define QWL_STYLE (-2)
#define QWP_PFNWP (-3)
#define QWL_HMQ (-4)

// ---- Window positions -------------------------------------------------------------

#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

// ---- Frame windows ------------------------------------------------------------------

#define FCF_TITLEBAR 0x00000001
#define FCF_SYSMENU 0x00000002
#define FCF_MENU 0x00000004
#define FCF_SIZEBORDER 0x00000008
#define FCF_MINBUTTON 0x00000010
#define FCF_MAXBUTTON 0x00000020
#define FCF_MINMAX 0x00000030
#define FCF_VERTSCROLL 0x00000040
#define FCF_HORZSCROLL 0x00000080
#define FCF_DLGBORDER 0x00000100
#define FCF_BORDER 0x00000200
#define FCF_SHELLPOSITION 0x00000400
#define FCF_TASKLIST 0x00000800
#define FCF_NOBYTEALIGN 0x00001000
#define FCF_ICON 0x00004000
#define FCF_ACCELTABLE 0x00008000
#define FCF_SYSMODAL 0x00010000
#define FCF_AUTOICON 0x40000000
#define FCF_STANDARD 0x0000CC3F

#define FS_ICON 0x00000001
#define FS_ACCELTABLE 0x00000002
#define FS_SHELLPOSITION 0x00000004
#define FS_TASKLIST 0x00000008
#define FS_NOBYTEALIGN 0x00000010
#define FS_NOMOVEWITHOWNER 0x00000020
#define FS_SYSMODAL 0x00000040
#define FS_DLGBORDER 0x00000080
#define FS_BORDER 0x00000100
#define FS_SCREENALIGN 0x00000200
#define FS_MOUSEALIGN 0x00000400
#define FS_SIZEBORDER 0x00000800
#define FS_AUTOICON 0x00001000

#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

// Tracking flags of TRACKINFO.fs
#define TF_LEFT 0x0001
#define TF_TOP 0x0002
#define TF_RIGHT 0x0004
#define TF_BOTTOM 0x0008
#define TF_MOVE 0x000F
#define TF_SETPOINTERPOS 0x0010
#define TF_GRID 0x0020
#define TF_STANDARD 0x0040
#define TF_ALLINBOUNDARY 0x0080
#define TF_VALIDATETRACKRECT 0x0100
#define TF_PARTINBOUNDARY 0x0200

// WM_SYSCOMMAND commands: the system menu's items and the frame keys
// (Alt+F4 close, Alt+F5 restore, Alt+F7 move, Alt+F8 size, Alt+F9 minimise,
// Alt+F10 maximise).
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_APPMENU 0x8006  // the window's menu: the system menu for a frame with no menu bar
#define SC_SYSMENU 0x8007  // the system menu, opened for the keyboard
#define SC_RESTORE 0x8008

// Title bars
#define TBM_SETHILITE 0x01E3
#define TBM_QUERYHILITE 0x01E4

// ---- Buttons and statics -----------------------------------------------------------

#define BS_PUSHBUTTON 0
#define BS_CHECKBOX 1
#define BS_AUTOCHECKBOX 2
#define BS_RADIOBUTTON 3
#define BS_AUTORADIOBUTTON 4
#define BS_PRIMARYSTYLES 0x000F
#define BS_HELP 0x0100
#define BS_DEFAULT 0x0400
#define BS_NOPOINTERFOCUS 0x0800

#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126

#define BN_CLICKED 1
#define BN_DBLCLICKED 2

#define SS_TEXT 0x0001
#define SS_GROUPBOX 0x0002
#define SS_ICON 0x0003
#define SS_BITMAP 0x0004
#define SS_FGNDRECT 0x0005
#define SS_BKGNDRECT 0x0007
#define SS_SYSICON 0x000B
#define SS_AUTOSIZE 0x0040

#define SM_SETHANDLE 0x0100
#define SM_QUERYHANDLE 0x0101

#define DT_LEFT 0x00000000
#define DT_QUERYEXTENT 0x00000002
#define DT_UNDERSCORE 0x00000010
#define DT_STRIKEOUT 0x00000020
#define DT_TEXTATTRS 0x00000040
#define DT_EXTERNALLEADING 0x00000080
#define DT_CENTER 0x00000100
#define DT_RIGHT 0x00000200
#define DT_TOP 0x00000000
#define DT_VCENTER 0x00000400
#define DT_BOTTOM 0x00000800
#define DT_HALFTONE 0x00001000
#define DT_MNEMONIC 0x00002000
#define DT_WORDBREAK 0x00004000
#define DT_ERASERECT 0x00008000

// ---- Entry fields ------------------------------------------------------------------
// One line of code page 437 text, every byte kept (a carriage return shows
// as the PC's glyph for it). Notifications go to the owner as WM_CONTROL
// with MPFROM2SHORT(id, EN_*) and the field's window in mp2.

#define ES_LEFT 0x0000
#define ES_AUTOSCROLL 0x0004  // the text scrolls sideways to keep the cursor in view; else typing stops when full
#define ES_MARGIN 0x0008      // a sunken border and a margin round the text
#define ES_READONLY 0x0020

#define EM_QUERYCHANGED 0x0140  // changed since the last query (this or the text's)
#define EM_QUERYSEL 0x0141      // MRFROM2SHORT(first, end) of the selection
#define EM_SETSEL 0x0142        // mp1 MPFROM2SHORT(anchor, cursor)
#define EM_SETTEXTLIMIT 0x0143  // mp1 the most characters typing or pasting may make
#define EM_CUT 0x0144
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146
#define EM_PASTE 0x0147
#define EM_QUERYFIRSTCHAR 0x0148  // the first character in view
#define EM_QUERYREADONLY 0x014A
#define EM_SETREADONLY 0x014B
#define EM_SETINSERTMODE 0x014C  // mp1 TRUE: insert, FALSE: overwrite; the previous mode

#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004

// ---- Menus ---------------------------------------------------------------------------
// A menu's items are in its template (os2/module.h, RT_MENU). A pop-up menu
// (WinPopupMenu) is a top-level window of its own while it shows; the item
// chosen arrives at its owner as a posted WM_COMMAND (CMDSRC_MENU), after
// WM_MENUEND, which the menu sends whenever it goes (mp1 its id, mp2 its
// window).

#define MIS_TEXT 0x0001
#define MIS_SEPARATOR 0x0004
#define MIS_SYSCOMMAND 0x0040  // chosen, the item is a WM_SYSCOMMAND to the owner, not a WM_COMMAND

#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000  // the highlighted item of a menu that shows

#define MIT_ERROR ((SHORT)-1)

// mp1 of the item messages: MPFROM2SHORT(item id, search submenus too).
#define MM_QUERYITEMCOUNT 0x0184
#define MM_QUERYITEMTEXT 0x018B       // mp1 (id, cchMax), mp2 buffer: the length
#define MM_ITEMPOSITIONFROMID 0x018F  // the position, MIT_NONE when none
#define MM_ITEMIDFROMPOSITION 0x0190  // mp1 position: the id, MIT_ERROR when none
#define MM_QUERYITEMATTR 0x0191       // mp2 the mask: the attribute bits of it
#define MM_SETITEMATTR 0x0192         // mp2 (mask, data): TRUE when the item exists
#define MM_QUERYITEMRECT 0x0194       // mp2 PRECTL in the menu's coordinates

#define MIT_NONE ((SHORT)-1)

// WinPopupMenu
#define PU_NONE 0x0000
#define PU_POSITIONONITEM 0x0001  // the item idItem is put under x, y (and highlighted)
#define PU_HCONSTRAIN 0x0002      // kept inside the parent from left to right
#define PU_VCONSTRAIN 0x0004      // and from bottom to top
#define PU_MOUSEBUTTON1DOWN 0x0008  // the button is down as the menu opens: its release selects
#define PU_MOUSEBUTTON2DOWN 0x0010
#define PU_MOUSEBUTTON3DOWN 0x0018
#define PU_SELECTITEM 0x0020      // the item idItem is highlighted
#define PU_MOUSEBUTTON1 0x0040    // buttons that select an item (none given: button 1)
#define PU_MOUSEBUTTON2 0x0080
#define PU_MOUSEBUTTON3 0x0100
#define PU_KEYBOARD 0x0200        // the keyboard selects too

// ---- Dialogs ------------------------------------------------------------------------

#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xFFFF

// What a control answers to WM_QUERYDLGCODE
#define DLGC_ENTRYFIELD 0x0001
#define DLGC_BUTTON 0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC 0x0008
#define DLGC_DEFAULT 0x0010
#define DLGC_PUSHBUTTON 0x0020
#define DLGC_CHECKBOX 0x0040

// ---- Message boxes and alarms --------------------------------------------------------

#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
#define MB_NOICON 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_QUERY MB_ICONQUESTION
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_INFORMATION MB_ICONASTERISK
#define MB_CRITICAL MB_ICONHAND
#define MB_ERROR MB_CRITICAL
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

// The window ids of a message box's text and icon children.
#define MBID_TEXT_CHILD 200
#define MBID_ICON_CHILD 300

#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2

// ---- Hooks ----------------------------------------------------------------------------

#define HK_SENDMSG 0
#define HK_INPUT 1

#define HMQ_CURRENT ((HMQ)1)

#define PM_REMOVE 0x0001
#define PM_NOREMOVE 0x0000

// Hook procedures. A system-wide hook (installed with no queue) must live in
// a module: every PM process loads that module and calls the procedure.
typedef void(EXPENTRY* PFNSENDMSGHOOK)(HAB hab, PSMHSTRUCT psmh, BOOL fInterTask);
typedef BOOL(EXPENTRY* PFNINPUTHOOK)(HAB hab, PQMSG pQmsg, ULONG fs);

// ---- Presentation parameters ------------------------------------------------

#define PP_FOREGROUNDCOLOR 1
#define PP_FOREGROUNDCOLORINDEX 2
#define PP_BACKGROUNDCOLOR 3
#define PP_BACKGROUNDCOLORINDEX 4
#define PP_HILITEFOREGROUNDCOLOR 5
#define PP_HILITEFOREGROUNDCOLORINDEX 6
#define PP_HILITEBACKGROUNDCOLOR 7
#define PP_HILITEBACKGROUNDCOLORINDEX 8
#define PP_DISABLEDFOREGROUNDCOLOR 9
#define PP_DISABLEDFOREGROUNDCOLORINDEX 10
#define PP_DISABLEDBACKGROUNDCOLOR 11
#define PP_DISABLEDBACKGROUNDCOLORINDEX 12
#define PP_BORDERCOLOR 13
#define PP_BORDERCOLORINDEX 14
#define PP_FONTNAMESIZE 15
#define PP_ACTIVECOLOR 18
#define PP_INACTIVECOLOR 20
#define PP_USER 0x8000

#define QPF_NOINHERIT 0x0001
#define QPF_ID1COLORINDEX 0x0002
#define QPF_ID2COLORINDEX 0x0004
#define QPF_PURERGBCOLOR 0x0008

// ---- System values and colours -----------------------------------------------

#define SV_SWAPBUTTON 0
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_ALARM 6
#define SV_CURSORRATE 9
#define SV_FIRSTSCROLLRATE 10
#define SV_SCROLLRATE 11
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CYVSCROLLARROW 24
#define SV_CXHSCROLLARROW 25
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CYTITLEBAR 30
#define SV_CYVSLIDER 31
#define SV_CXHSLIDER 32
#define SV_CXMINMAXBUTTON 33
#define SV_CYMINMAXBUTTON 34
#define SV_CYMENU 35
#define SV_CXFULLSCREEN 36
#define SV_CYFULLSCREEN 37
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CXPOINTER 40
#define SV_CYPOINTER 41
#define SV_CMOUSEBUTTONS 43
#define SV_MOUSEPRESENT 48
// How far a pressed button must move before the press becomes a drag or a
// selection (WM_BEGINDRAG, WM_BEGINSELECT).
#define SV_CXMOTIONSTART 73
#define SV_CYMOTIONSTART 74

#define SYSCLR_SHADOWHILITEBGND (-50)
#define SYSCLR_SHADOWHILITEFGND (-49)
#define SYSCLR_SHADOWTEXT (-48)
#define SYSCLR_ENTRYFIELD (-47)
#define SYSCLR_MENUDISABLEDTEXT (-46)
#define SYSCLR_MENUHILITE (-45)
#define SYSCLR_MENUHILITEBGND (-44)
#define SYSCLR_PAGEBACKGROUND (-43)
#define SYSCLR_FIELDBACKGROUND (-42)
#define SYSCLR_BUTTONLIGHT (-41)
#define SYSCLR_BUTTONMIDDLE (-40)
#define SYSCLR_BUTTONDARK (-39)
#define SYSCLR_BUTTONDEFAULT (-38)
#define SYSCLR_TITLEBOTTOM (-37)
#define SYSCLR_SHADOW (-36)
#define SYSCLR_ICONTEXT (-35)
#define SYSCLR_DIALOGBACKGROUND (-34)
#define SYSCLR_HILITEFOREGROUND (-33)
#define SYSCLR_HILITEBACKGROUND (-32)
#define SYSCLR_INACTIVETITLETEXTBGND (-31)
#define SYSCLR_ACTIVETITLETEXTBGND (-30)
#define SYSCLR_INACTIVETITLETEXT (-29)
#define SYSCLR_ACTIVETITLETEXT (-28)
#define SYSCLR_OUTPUTTEXT (-27)
#define SYSCLR_WINDOWSTATICTEXT (-26)
#define SYSCLR_SCROLLBAR (-25)
#define SYSCLR_BACKGROUND (-24)
#define SYSCLR_ACTIVETITLE (-23)
#define SYSCLR_INACTIVETITLE (-22)
#define SYSCLR_MENU (-21)
#define SYSCLR_WINDOW (-20)
#define SYSCLR_WINDOWFRAME (-19)
#define SYSCLR_MENUTEXT (-18)
#define SYSCLR_WINDOWTEXT (-17)
#define SYSCLR_TITLETEXT (-16)
#define SYSCLR_ACTIVEBORDER (-15)
#define SYSCLR_INACTIVEBORDER (-14)
#define SYSCLR_APPWORKSPACE (-13)
#define SYSCLR_HELPBACKGROUND (-12)
#define SYSCLR_HELPTEXT (-11)
#define SYSCLR_HELPHILITE (-10)
#define SYSCLR_CSYSCOLORS 41

// Indexes of the default logical colour table; CLR_ERROR is what a colour
// query gives for an index that does not exist.
#define CLR_ERROR (-255)
#define CLR_DEFAULT (-3)
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
#define CLR_BACKGROUND 0
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_PINK 3
#define CLR_GREEN 4
#define CLR_CYAN 5
#define CLR_YELLOW 6
#define CLR_NEUTRAL 7
#define CLR_DARKGRAY 8
#define CLR_DARKBLUE 9
#define CLR_DARKRED 10
#define CLR_DARKPINK 11
#define CLR_DARKGREEN 12
#define CLR_DARKCYAN 13
#define CLR_BROWN 14
#define CLR_PALEGRAY 15

// ---- Pointers and resources -------------------------------------------------------

#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_SIZENWSE 6
#define SPTR_SIZENESW 7
#define SPTR_SIZEWE 8
#define SPTR_SIZENS 9
#define SPTR_APPICON 10
#define SPTR_ICONINFORMATION 11
#define SPTR_ICONQUESTION 12
#define SPTR_ICONERROR 13
#define SPTR_ICONWARNING 14
#define SPTR_ILLEGAL 18

#define RT_POINTER 1
#define RT_BITMAP 2
#define RT_MENU 3
#define RT_DIALOG 4
#define RT_STRING 5
#define RT_ACCELTABLE 8
#define RT_RCDATA 9
#define RT_MESSAGE 10
#define RT_HELPTABLE 18
#define RT_HELPSUBTABLE 19

// ---- Clipboard ------------------------------------------------------------------------
// The clipboard is the display's: on X11 the CLIPBOARD selection that every X
// client shares, headless a store of the process's own. One thread of a
// process has it open at a time. CF_TEXT is a NUL-terminated code page 437
// text with CR LF line ends; on X11 it is UTF-8 with LF line ends, and
// characters that code page 437 lacks arrive as '?'.
//
// A pointer does not fit the ULONG that carries clipboard data on this
// platform, so the data is a handle into the process's table of clipboard
// texts: PmAllocClipbrdText copies a text into a new handle, which
// WinSetClipbrdData takes (the clipboard frees it; a handle never given is
// freed with PmFreeClipbrdText). WinQueryClipbrdData gives a handle the
// clipboard owns, valid until the clipboard is emptied or closed;
// PmQueryClipbrdText gives the text of a handle.

#define CF_TEXT 1
#define CFI_OWNERFREE 0x0001
#define CFI_OWNERDISPLAY 0x0002
#define CFI_HANDLE 0x0200
#define CFI_POINTER 0x0400

// ---- Errors (WinGetLastError: severity in the high word, code in the low) ------

#define SEVERITY_NOERROR 0x0000
#define SEVERITY_WARNING 0x0004
#define SEVERITY_ERROR 0x0008
#define SEVERITY_SEVERE 0x000C
#define SEVERITY_UNRECOVERABLE 0x0010
#define MAKEERRORID(sev, err) ((ERRORID)(((ULONG)(sev) << 16) | (USHORT)(err)))
#define ERRORIDERROR(id) ((USHORT)(id))

#define PMERR_INVALID_HWND 0x1001
#define PMERR_INVALID_HMQ 0x1002
#define PMERR_PARAMETER_OUT_OF_RANGE 0x1003
#define PMERR_CALL_FROM_WRONG_THREAD 0x1009
#define PMERR_RESOURCE_NOT_FOUND 0x100A
#define PMERR_INVALID_STRING_PARM 0x100B
#define PMERR_INVALID_FLAG 0x1019
#define PMERR_INVALID_HPTR 0x101B
#define PMERR_NO_MSG_QUEUE 0x1036
#define PMERR_LIBRARY_LOAD_FAILED 0x1039
#define PMERR_INVALID_HAB 0x1051
#define PMERR_NOT_IN_A_PM_SESSION 0x1056
#define PMERR_MSG_QUEUE_ALREADY_EXISTS 0x1060
#define PMERR_INVALID_PARAMETERS 0x1208
// Profile (PrfXxx) errors. The codes of an invalid profile handle and of a
// missing key are OS/2's as far as known; the others are this platform's choice.
#define PMERR_OPENING_INI_FILE 0x1106      // directory missing or file unreadable
#define PMERR_INI_WRITE_FAIL 0x110E        // the file could not be replaced
#define PMERR_INI_FILE_CORRUPT 0x1115      // the file is not a profile
#define PMERR_INVALID_INI_FILE_HANDLE 0x1116
#define PMERR_INI_READ_ONLY 0x1117         // the file or its directory must not be written
#define PMERR_NOT_IN_IDX 0x1119            // no such application or key

// ---- Functions ------------------------------------------------------------------------

HAB APIENTRY WinInitialize(ULONG flOptions);
BOOL APIENTRY WinTerminate(HAB hab);
HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq);
BOOL APIENTRY WinCancelShutdown(HMQ hmq, BOOL fCancelAlways);
ERRORID APIENTRY WinGetLastError(HAB hab);
HAB APIENTRY WinQueryAnchorBlock(HWND hwnd);

BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                              LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                              PVOID pPresParams);
HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                                 PCSZ pszTitle, ULONG flClientStyle, HMODULE hmod, ULONG idResources,
                                 PHWND phwndClient);
BOOL APIENTRY WinDestroyWindow(HWND hwnd);
BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd);
MRESULT EXPENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCHAR pch);
HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id);
HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd);
HWND APIENTRY WinQueryDesktopWindow(HAB hab, HWND hdc);
HWND APIENTRY WinQueryObjectWindow(HWND hwndDesktop);
BOOL APIENTRY WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner);
BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent);

ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
BOOL APIENTRY WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask);

LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCHAR pchBuffer);
LONG APIENTRY WinQueryWindowTextLength(HWND hwnd);
BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText);

BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL APIENTRY WinIsWindowEnabled(HWND hwnd);
BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow);
BOOL APIENTRY WinIsWindowVisible(HWND hwnd);
BOOL APIENTRY WinEnableWindowUpdate(HWND hwnd, BOOL fEnable);
BOOL APIENTRY WinIsWindowShowing(HWND hwnd);

BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL APIENTRY WinSetMultWindowPos(HAB hab, PSWP pswp, ULONG cswp);
BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);

MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast,
                         ULONG fl);
MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg);
BOOL APIENTRY WinQueryMsgPos(HAB hab, PPOINTL pptl);
ULONG APIENTRY WinQueryMsgTime(HAB hab);
LONG APIENTRY WinGetKeyState(HWND hwndDesktop, LONG vkey);
ULONG APIENTRY WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL APIENTRY WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
BOOL APIENTRY WinFocusChange(HWND hwndDesktop, HWND hwndSetFocus, ULONG flFocusChange);
HWND APIENTRY WinQueryFocus(HWND hwndDesktop);
BOOL APIENTRY WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryActiveWindow(HWND hwndDesktop);
BOOL APIENTRY WinSetCapture(HWND hwndDesktop, HWND hwnd);
BOOL APIENTRY WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
// Tracks the rectangle pti->rclTrack (in hwnd's coordinates) with the mouse
// until button 1 is released, or with the arrow keys until Enter, when
// pti->fs holds TF_SETPOINTERPOS; Escape cancels (FALSE). The TF_* edges of
// pti->fs move, within the sizes and the boundary of *pti.
BOOL APIENTRY WinTrackRect(HWND hwnd, HPS hps, PTRACKINFO pti);
HWND APIENTRY WinQueryCapture(HWND hwndDesktop);

BOOL APIENTRY WinSetHook(HAB hab, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod);
BOOL APIENTRY WinReleaseHook(HAB hab, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod);

BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                                 ULONG fs);
BOOL APIENTRY WinRemovePresParam(HWND hwnd, ULONG id);

LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
LONG APIENTRY WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);

HLIB APIENTRY WinLoadLibrary(HAB hab, PCSZ pszLibName);
BOOL APIENTRY WinDeleteLibrary(HAB hab, HLIB libhandle);
LONG APIENTRY WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
ULONG APIENTRY WinLoadMessage(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);

HWND APIENTRY WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
BOOL APIENTRY WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem, ULONG fs);

HPOINTER APIENTRY WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
BOOL APIENTRY WinDestroyPointer(HPOINTER hptr);
BOOL APIENTRY WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER APIENTRY WinQueryPointer(HWND hwndDesktop);
HPOINTER APIENTRY WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad);

MRESULT EXPENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult);
ULONG APIENTRY WinProcessDlg(HWND hwndDlg);

ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                             ULONG flStyle);
BOOL APIENTRY WinAlarm(HWND hwndDesktop, ULONG rgfType);

BOOL APIENTRY WinOpenClipbrd(HAB hab);
BOOL APIENTRY WinCloseClipbrd(HAB hab);
BOOL APIENTRY WinEmptyClipbrd(HAB hab);
BOOL APIENTRY WinSetClipbrdData(HAB hab, ULONG ulData, ULONG fmt, ULONG rgfFmtInfo);
ULONG APIENTRY WinQueryClipbrdData(HAB hab, ULONG fmt);
ULONG APIENTRY PmAllocClipbrdText(PCSZ pszText);
PCSZ APIENTRY PmQueryClipbrdText(ULONG hText);
BOOL APIENTRY PmFreeClipbrdText(ULONG hText);

}  // extern "C"
