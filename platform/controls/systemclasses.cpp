// The window classes every PM process has.
#include "controls.h"

namespace pm {

// The last argument is the number of bytes of window words a window of the class gets, and it must
// cover the offsets its procedure uses. The static's 4 bytes hold one handle at offset 0, which
// the system menu button reuses for its menu; a second such word would need 8.
void RegisterSystemClasses() {
  WinRegisterClass(NULLHANDLE, WC_FRAME, FrameWndProc, CS_FRAME | CS_CLIPSIBLINGS | CS_SAVEBITS, kFrameWindowWords);
  WinRegisterClass(NULLHANDLE, WC_TITLEBAR, TitleBarWndProc, CS_CLIPSIBLINGS | CS_PARENTCLIP, 4);
  WinRegisterClass(NULLHANDLE, WC_STATIC, StaticWndProc, CS_CLIPSIBLINGS | CS_PARENTCLIP, 4);
  WinRegisterClass(NULLHANDLE, WC_BUTTON, ButtonWndProc, CS_CLIPSIBLINGS | CS_PARENTCLIP, 8);
  WinRegisterClass(NULLHANDLE, WC_ENTRYFIELD, EntryFieldWndProc, CS_CLIPSIBLINGS | CS_PARENTCLIP, 8);
  WinRegisterClass(NULLHANDLE, WC_MENU, MenuWndProc, CS_CLIPSIBLINGS | CS_SAVEBITS, 8);
  WinRegisterClass(NULLHANDLE, WC_NOTEBOOK, NotebookWndProc, CS_CLIPSIBLINGS | CS_PARENTCLIP, 4);
  WinRegisterClass(NULLHANDLE, WC_LISTBOX, ListBoxWndProc, CS_CLIPSIBLINGS | CS_PARENTCLIP, 8);
  WinRegisterClass(NULLHANDLE, WC_COMBOBOX, ComboBoxWndProc, CS_CLIPSIBLINGS | CS_PARENTCLIP, 8);
  WinRegisterClass(NULLHANDLE, WC_SCROLLBAR, ScrollBarWndProc, CS_CLIPSIBLINGS | CS_PARENTCLIP, 8);
}

}  // namespace pm
