// The user's record of waiting message boxes, which PmQueryWaitingBoxes
// reads (os2/pmwaitingboxes.h).
//
// The record is a directory, "msgboxes" in the user's namespace of named
// objects (mode 0700, entries 0600, no symbolic links followed). Each
// waiting box is one file named "<pid>-<n>": an EntryHeader, then the
// program's name, the title and the text, without NULs. Its process keeps
// a shared lock on the file while the box waits and removes the file when
// the box ends; the kernel drops the lock when the process dies, so an entry
// that a reader can lock exclusively is stale and the reader removes it. A
// file is written under a name starting with a dot and renamed when whole,
// so that a reader never sees an entry half written or not yet locked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "os2.h"
#include "os2/pmwaitingboxes.h"

namespace pm {

inline constexpr char kWaitingBoxesDir[] = "msgboxes";
inline constexpr std::uint32_t kWaitingBoxMagic = 0x31584257;  // "WBX1"

struct WaitingBoxHeader {
  std::uint32_t magic;
  std::uint32_t pid;
  std::uint32_t hwnd;
  std::uint32_t idDefButton;
  std::uint64_t shownNs;  // when the box began to wait, for the order of the record
  std::uint32_t cbProgram;
  std::uint32_t cbTitle;
  std::uint32_t cbText;
  std::uint32_t reserved;
};
static_assert(sizeof(WaitingBoxHeader) == 40);

// The largest entry a reader takes: the header and the three texts at their
// most. Anything longer is no entry of ours.
inline constexpr std::size_t kMaxWaitingBoxEntry =
    sizeof(WaitingBoxHeader) + CCHMAXBOXPROGRAM + CCHMAXBOXTITLE + CCHMAXBOXTEXT;

// A box's entry in the record, from its making to the end of the object.
// Where the record cannot be written there is no entry, and the box is
// shown all the same: nothing here waits or fails a box.
class WaitingBoxEntry {
 public:
  WaitingBoxEntry(HWND hwndBox, ULONG idDefButton, std::string_view title, std::string_view text);
  ~WaitingBoxEntry();
  WaitingBoxEntry(const WaitingBoxEntry&) = delete;
  WaitingBoxEntry& operator=(const WaitingBoxEntry&) = delete;

 private:
  int dirFd_ = -1;
  int fd_ = -1;
  std::string name_;
};

}  // namespace pm
