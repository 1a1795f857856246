// A help instance's help table, read from its resource, and the look-up of
// a window's panel through the table and the window's subtable.
#pragma once

#include <optional>
#include <vector>

#include "os2.h"

namespace pm::helpmgr {

struct HelpTableEntry {
  USHORT idAppWindow;
  USHORT idSubTable;  // resource id of the window's subtable
  USHORT idExtPanel;
};

class HelpTable {
 public:
  // The table of resource id in module hmod; nothing when the resource is
  // missing or is no help table (entries cut short, no end, a subtable not
  // named by resource id).
  static std::optional<HelpTable> Load(HMODULE hmod, ULONG id);

  const HelpTableEntry* Find(USHORT idAppWindow) const;

  // What a window's subtable says of a control.
  struct SubItem {
    ULONG error = 0;    // 0, or HMERR_INVALID_HELPSUBITEM_SIZE for a damaged subtable
    USHORT idPanel = 0;  // 0: the control has no entry
  };
  SubItem FindSubItem(const HelpTableEntry& entry, USHORT idControl) const;

 private:
  HMODULE hmod_ = NULLHANDLE;
  std::vector<HelpTableEntry> entries_;
};

}  // namespace pm::helpmgr
