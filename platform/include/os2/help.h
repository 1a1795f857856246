// The help manager (HELPMGR): help instances, their help tables, and the
// messages between the help manager and the application.
//
// A help instance reads one help library (a .HLP file written by the help
// compiler pmhlpc) and is associated with the application's frame windows.
// F1 in a window that has help is WM_HELP to the active window. WM_HELP that
// a window leaves to the default goes up its parents to a frame window, whose
// default is a help request: the top-level frame or dialog is looked up in
// the help table, the focus window in the subtable of its entry, and the
// panel found is shown in the help window; what the tables do not resolve the
// help manager asks the application about (HM_HELPSUBITEM_NOT_FOUND) or
// reports to it (HM_ERROR).
//
// Help tables and subtables are resources of a module (RT_HELPTABLE,
// RT_HELPSUBTABLE); on this 64-bit platform a table is always named by its
// resource id, as 0xFFFF0000 | id in phtHelpTable and in the table's
// references to its subtables.
#pragma once

#include "os2/types.h"
#include "os2/win.h"

extern "C" {

// One entry of a help table resource, packed: the window id of an
// application window, its subtable (0xFFFF0000 | resource id) and the panel
// of its extended help. An entry with idAppWindow 0 ends the table.
#pragma pack(push, 2)
typedef struct _HELPTABLE {
  USHORT idAppWindow;
  ULONG phstHelpSubTable;
  USHORT idExtPanel;
} HELPTABLE, *PHELPTABLE;
#pragma pack(pop)
static_assert(sizeof(HELPTABLE) == 8, "a help table entry is 8 bytes");

// A help subtable resource is an array of USHORTs: the number of words per
// entry (at least 2), then the entries, each the id of a control and the
// panel of its help (further words are the application's), and a 0.
typedef USHORT HELPSUBTABLE, *PHELPSUBTABLE;

// The help initialisation record. Its size in cb is 44, the record's size as
// PM programs give it, or sizeof(HELPINIT).
typedef struct _HELPINIT {
  ULONG cb;
  ULONG ulReturnCode;  // 0, or the HMERR_* code why the instance was not created
  PSZ pszTutorialName;
  PHELPTABLE phtHelpTable;  // (PHELPTABLE)(0xFFFF0000 | resource id)
  HMODULE hmodHelpTableModule;
  HMODULE hmodAccelActionBarModule;
  ULONG idAccelTable;
  ULONG idActionBar;
  PSZ pszHelpWindowTitle;
  ULONG fShowPanelId;
  PSZ pszHelpLibraryName;  // a file name, looked for along HELP and then in the program's directory
} HELPINIT, *PHELPINIT;

#define HELPINIT_CB_PM 44

// HM_DISPLAY_HELP's second parameter: what the first one is.
#define HM_RESOURCEID 0
#define HM_PANELNAME 1

// HM_HELPSUBITEM_NOT_FOUND's first parameter: where help was asked.
#define HLPM_WINDOW 0x0001
#define HLPM_FRAME 0xFFFF
#define HLPM_MENU 0xFFFE

// Messages to the help instance.
#define HM_DISMISS_WINDOW 0x0221
#define HM_DISPLAY_HELP 0x0222
#define HM_EXT_HELP 0x0223
#define HM_SET_ACTIVE_WINDOW 0x0224
#define HM_SET_HELP_WINDOW_TITLE 0x0227
#define HM_HELP_INDEX 0x022A
#define HM_HELP_CONTENTS 0x022B
#define HM_KEYS_HELP 0x022C
// Messages from the help manager to the application window.
#define HM_ERROR 0x022E
#define HM_HELPSUBITEM_NOT_FOUND 0x022F
#define HM_QUERY_KEYS_HELP 0x0230
#define HM_EXT_HELP_UNDEFINED 0x0232

// HM_ERROR's codes (and ulReturnCode's).
#define HMERR_NO_FRAME_WND_IN_CHAIN 0x1001
#define HMERR_INVALID_ASSOC_APP_WND 0x1002
#define HMERR_INVALID_ASSOC_HELP_INST 0x1003
#define HMERR_INVALID_DESTROY_HELP_INST 0x1004
#define HMERR_NO_HELP_INST_IN_CHAIN 0x1005
#define HMERR_INVALID_HELP_INSTANCE_HDL 0x1006
#define HMERR_HELPTABLE_UNDEFINE 0x1009
#define HMERR_HELPITEM_NOT_FOUND 0x100B
#define HMERR_INVALID_HELPSUBITEM_SIZE 0x100C
#define HMERR_HELPSUBITEM_NOT_FOUND 0x100D
#define HMERR_OPEN_LIB_FILE 0x2003
#define HMERR_READ_LIB_FILE 0x2004
#define HMERR_INVALID_LIB_FILE 0x2006
#define HMERR_PANEL_NOT_FOUND 0x2010

HWND APIENTRY WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance);
// Associates the instance with a frame window; NULLHANDLE ends the frame's
// association.
BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
// The instance associated with the window or the nearest window above it
// (owner, else parent); NULLHANDLE when there is none.
HWND APIENTRY WinQueryHelpInstance(HWND hwndApp);

}  // extern "C"
