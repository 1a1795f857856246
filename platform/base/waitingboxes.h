// The user's record of waiting message boxes, which PmQueryWaitingBoxes
// reads (os2/pmwaitingboxes.h). It lives in the base library, beside the
// named objects, so that a program outside PM (the desktop bridge) enters
// the dialogs it watches as a PM process enters its boxes.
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
#include <vector>

#include "os2/pmwaitingboxes.h"

namespace os2 {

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
// shown all the same: nothing here waits or fails a box. The entry is the
// calling process's: its end ends the entry, whatever process the box's own
// fields name.
class WaitingBoxEntry {
 public:
  // A box of this process's program.
  WaitingBoxEntry(HWND hwndBox, ULONG idDefButton, std::string_view title, std::string_view text);
  // A box another program shows, as a watcher of it describes it.
  explicit WaitingBoxEntry(const WAITINGBOX& box);
  ~WaitingBoxEntry();
  WaitingBoxEntry(const WaitingBoxEntry&) = delete;
  WaitingBoxEntry& operator=(const WaitingBoxEntry&) = delete;
  // Whether the entry stands in the record.
  bool made() const { return fd_ >= 0; }

 private:
  int dirFd_ = -1;
  int fd_ = -1;
  std::string name_;
};

// The record's sound entries, the longest waiting first, at most cMax; the
// stale ones are swept on the way.
std::vector<WAITINGBOX> QueryWaitingBoxes(size_t cMax);

}  // namespace os2
