// The help window: a frame titled with the instance's title whose client
// shows one page (a panel, the contents or the index) with its title and
// wrapped text, links to other panels, and the buttons Back, Contents,
// Index and Keys help.
#pragma once

#include "helpinstance.h"

namespace pm::helpmgr {

enum class PageKind { kPanel, kContents, kIndex };

struct PageRef {
  PageKind kind = PageKind::kPanel;
  USHORT id = 0;  // the panel's, for kPanel
  bool operator==(const PageRef&) const = default;
};

// Opens the instance's help window when it is not open and shows the page,
// which Back then leaves for the one shown before.
void ShowHelpPage(HelpInstance& instance, PageRef page);
void CloseHelpWindow(HelpInstance& instance);

}  // namespace pm::helpmgr
