// The window procedures of the system's control classes and what the
// controls share: the frame's data, the sizes of the frame's parts.
#pragma once

#include <string_view>
#include <vector>

#include "pm.h"
#include "shared.h"

namespace pm {

MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY TitleBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY EntryFieldWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY NotebookWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ScrollBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ListBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ComboBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// A frame's window words: QWL_USER (0) stays the application's, as on PM;
// the frame keeps a pointer to its own data behind it.
inline constexpr ULONG kFrameWindowWords = 8;
inline constexpr LONG kFrameDataIndex = 4;

struct FrameData {
  HPOINTER icon = NULLHANDLE;
  ULONG flCreateFlags = 0;  // FCF_*: which buttons the frame has, for its system menu
  // A dialog's end, set by WinDismissDlg and watched by WinProcessDlg.
  bool dismissed = false;
  ULONG result = DID_ERROR;
  // The icons the frame loaded itself (FCF_ICON, a dialog template's SS_ICON
  // items), destroyed with it.
  std::vector<HPOINTER> ownIcons;
};

// The data of a window of class "#1"; null for any other window.
FrameData* FrameDataOf(HWND hwnd);

// While a modal dialog (or message box) runs, its owner takes no input:
// disabled for the guard's life, when it was enabled.
class OwnerDisabled {
 public:
  explicit OwnerDisabled(HWND dialog);
  ~OwnerDisabled();
  OwnerDisabled(const OwnerDisabled&) = delete;
  OwnerDisabled& operator=(const OwnerDisabled&) = delete;

 private:
  HWND owner_ = NULLHANDLE;
};

// A dialog that is shown without the focus inside gives it to its first tab stop.
void GiveDialogFocus(HWND dialog);

// Whether the text marks ch as its mnemonic ("~x"), in either case.
bool MnemonicMatches(std::string_view text, USHORT ch);

// The system menu (FCF_SYSMENU): the button at the left of the title bar,
// child FID_SYSMENU of the frame, with the pop-up menu of the frame's
// commands that it opens. Shown by the keyboard, the menu has its first
// item that the frame's state allows highlighted.
HWND CreateSystemMenu(HWND frame);
void ShowSystemMenu(HWND frame, bool keyboard);
// Whether the frame carries out the command for the user now (its system
// menu's item enabled, its frame key and title bar acting): what the
// frame's state, border and buttons allow, and with a system menu the item
// not disabled there by the application.
bool FrameCommandAllowed(HWND frame, USHORT command);

// Sizes of the frame's parts, from the system values.
inline LONG TitleBarHeight() { return WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR); }
// The border width of a frame of style flStyle (FS_* bits).
LONG FrameBorder(ULONG flStyle);
// How far a frame's client stands in from the frame's edges (xLeft, yBottom,
// xRight, yTop each a width): the border on every side and, at the top, the
// row of the title bar.
RECTL FrameClientInsets(HWND frame);

}  // namespace pm
