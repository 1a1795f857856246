/*
 * Decodes the two resource formats behind context help. Load copies the whole help table into
 * entries_ and rejects it entirely if any entry is malformed. Subtables are not kept: FindSubItem
 * opens the one named by the entry at each call, from the module remembered in hmod_.
 */
#include "helptables.h"

#include <cstring>

#include "resourcedata.h"

namespace pm::helpmgr {
namespace {

// A subtable reference has all high 16 bits set and the resource id in the low ones: 0xFFFF0064
// means id 100.
constexpr ULONG kResourceIdMark = 0xFFFF0000;

USHORT WordAt(const BYTE* bytes, size_t index) {
  USHORT word;
  std::memcpy(&word, bytes + index * sizeof word, sizeof word);
  return word;
}

}  // namespace

std::optional<HelpTable> HelpTable::Load(HMODULE hmod, ULONG id) {
  ResourceData data(hmod, RT_HELPTABLE, id);
  if (!data) return std::nullopt;
  HelpTable table;
  table.hmod_ = hmod;
  const auto* bytes = static_cast<const BYTE*>(data.data());
  for (size_t at = 0;; at += sizeof(HELPTABLE)) {
    if (at + sizeof(USHORT) > data.size()) return std::nullopt;  // no end
    HELPTABLE entry{};
    // The id is read alone first because the closing zero word may be the last two bytes of the
    // resource, with no full entry behind it.
    std::memcpy(&entry.idAppWindow, bytes + at, sizeof entry.idAppWindow);
    if (entry.idAppWindow == 0) break;
    if (at + sizeof(HELPTABLE) > data.size()) return std::nullopt;
    std::memcpy(&entry, bytes + at, sizeof entry);
    if ((entry.phstHelpSubTable & kResourceIdMark) != kResourceIdMark) return std::nullopt;
    table.entries_.push_back({entry.idAppWindow, static_cast<USHORT>(entry.phstHelpSubTable), entry.idExtPanel});
  }
  return table;
}

// The first of duplicate ids wins. The pointer refers into this table and must not outlive it.
const HelpTableEntry* HelpTable::Find(USHORT idAppWindow) const {
  for (const HelpTableEntry& entry : entries_)
    if (entry.idAppWindow == idAppWindow) return &entry;
  return nullptr;
}

HelpTable::SubItem HelpTable::FindSubItem(const HelpTableEntry& entry, USHORT idControl) const {
  ResourceData data(hmod_, RT_HELPSUBTABLE, entry.idSubTable);
  if (!data) return {};
  const auto* bytes = static_cast<const BYTE*>(data.data());
  const size_t words = data.size() / sizeof(USHORT);
  if (words < 1) return {HMERR_INVALID_HELPSUBITEM_SIZE, 0};
  const size_t perEntry = WordAt(bytes, 0);
  // An entry needs a control id and a panel id; a size of 0 would also keep the loop below from
  // advancing.
  if (perEntry < 2) return {HMERR_INVALID_HELPSUBITEM_SIZE, 0};
  // Words 2, 101, 500, 102, 501, 0 hold two entries, and control 102 is found at word 3 with panel
  // 501. Words beyond the first two of a longer entry are skipped.
  for (size_t at = 1; at < words && WordAt(bytes, at) != 0; at += perEntry) {
    if (at + perEntry > words) return {HMERR_INVALID_HELPSUBITEM_SIZE, 0};
    if (WordAt(bytes, at) == idControl) return {0, WordAt(bytes, at + 1)};
  }
  return {};
}

}  // namespace pm::helpmgr
