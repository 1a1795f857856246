// A help instance: the object window that takes the HM_* messages, the
// library it reads, its help table and its help window.
#pragma once

#include <optional>
#include <string>

#include "helpfile.h"
#include "helptables.h"
#include "pm.h"

namespace pm::helpmgr {

struct HelpInstance {
  HWND hwnd = NULLHANDLE;  // the instance window, the handle the application holds
  std::string title;       // the help window's title
  ::help::Library library;
  std::optional<HelpTable> table;
  HWND active = NULLHANDLE;  // the application window that help messages go to
  HWND window = NULLHANDLE;  // the help window's frame while it is open
  bool resolving = false;    // a help request is being resolved: a nested one is dropped
};

// The instance of an instance window; null for any other window.
HelpInstance* InstanceOf(HWND hwndHelp);

// The application window that the instance's messages go to: the one set
// last (HM_SET_ACTIVE_WINDOW or a help request), else one associated with it.
HWND ApplicationWindow(HelpInstance& instance);

// Tells the application window of an error (HM_ERROR).
void ReportError(HelpInstance& instance, ULONG code);

// Shows a panel of the library in the help window; HMERR_PANEL_NOT_FOUND
// (also reported with HM_ERROR) when the library has no such panel.
ULONG DisplayPanel(HelpInstance& instance, USHORT id);

}  // namespace pm::helpmgr
