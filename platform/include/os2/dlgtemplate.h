// Dialog templates (RT_DIALOG resources) in this platform's own format: C++
// tables compiled into the module that owns them, as the string tables are.
//
//   constexpr OS2DLGPARAM kBigFont[] = {OS2_PP_FONT("24.Times New Roman Bold")};
//   constexpr OS2DLGITEM kItems[] = {
//       {WC_STATIC, "Title", WS_VISIBLE | SS_TEXT, 10, 40, 100, 12, 101, OS2_PARAMS(kBigFont)},
//       {WC_BUTTON, "~OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 10, 6, 40, 14, DID_OK},
//   };
//   constexpr OS2DLGTEMPLATE kDialog = {WS_SAVEBITS | FS_DLGBORDER, FCF_TITLEBAR, "Title",
//                                       0, 0, 200, 80, 437, nullptr, OS2_ITEMS(kItems)};
//   OS2_RESOURCES(OS2_DIALOG(100, kDialog));
//
// Coordinates and sizes are dialog units, from the bottom left of the
// dialog's frame: a quarter of the dialog font's average character width
// across, an eighth of its character height up. The dialog font is the
// template's, else the system font.
#pragma once

#include "os2/module.h"
#include "os2/win.h"

extern "C" {

// A presentation parameter of a dialog or an item: its id and its value's bytes.
typedef struct _OS2DLGPARAM {
  ULONG id;
  ULONG cb;
  const void* pValue;
} OS2DLGPARAM;

// A control of a dialog, created in template order as a child of the dialog
// (so Tab and the arrow keys follow that order). The text of an SS_ICON
// static is "#<id>": the icon resource of that id in the dialog's module.
typedef struct _OS2DLGITEM {
  PCSZ pszClass;
  PCSZ pszText;
  ULONG flStyle;
  SHORT x;
  SHORT y;
  SHORT cx;
  SHORT cy;
  USHORT id;
  const OS2DLGPARAM* paParams;
  ULONG cParams;
} OS2DLGITEM;

// The dialog: a frame window of class WC_FRAME with the frame creation
// flags given, and its items.
typedef struct _OS2DLGTEMPLATE {
  ULONG flStyle;
  ULONG flCreateFlags;
  PCSZ pszTitle;
  SHORT x;
  SHORT y;
  SHORT cx;
  SHORT cy;
  USHORT usCodepage;
  PCSZ pszFont;  // PP_FONTNAMESIZE of the dialog; null: the system font
  const OS2DLGITEM* paItems;
  ULONG cItems;
} OS2DLGTEMPLATE;

// Loads dialog idDlg of module hmod (NULLHANDLE: the executable) and creates
// it hidden unless its template says WS_VISIBLE; WinCreateDlg does the same
// from a template in memory. pfnDlgProc (null: WinDefDlgProc) receives
// WM_INITDLG with the first tab stop as mp1 and pCreateParams as mp2; when it
// answers FALSE, a visible dialog gives that control the focus.
HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                         PVOID pCreateParams);
HWND APIENTRY WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const OS2DLGTEMPLATE* pTemplate,
                           PVOID pCreateParams);
// WinLoadDlg, WinProcessDlg and the dialog's destruction: the dialog's result,
// DID_ERROR when it could not be loaded.
ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                         PVOID pCreateParams);

}  // extern "C"

#define OS2_PP_FONT(nameSize) {PP_FONTNAMESIZE, sizeof(nameSize), (nameSize)}
#define OS2_PARAMS(array) (array), (sizeof(array) / sizeof((array)[0]))
#define OS2_ITEMS(array) (array), (sizeof(array) / sizeof((array)[0]))
#define OS2_DIALOG(id, dlgTemplate) OS2_RESOURCE(RT_DIALOG, (id), (dlgTemplate))
