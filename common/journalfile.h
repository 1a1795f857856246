// The journal file of answered boxes, $XDG_STATE_HOME/moltrax/journal
// (~/.local/state/moltrax/journal by default), and the one older file
// journal.1 that it is moved to when it would grow past 1 MiB.
//
// Every writer (the hook host for PM programs, the desktop bridge for native
// dialogs) appends whole lines with one write each, under a lock of the
// directory that the move and the clearing take too, so that no line is
// torn and none goes into a file that is being moved away.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "journalline.h"

inline constexpr off_t kJournalMaxSize = 1024 * 1024;

// The journal's directory and files; empty when neither XDG_STATE_HOME nor
// HOME says where.
std::string JournalDirectory();
std::string JournalPath();
std::string OlderJournalPath();
// Makes the directory (0700) and those above it when missing: 0 or the errno.
int MakeJournalDirectory();

// Appends one or more whole lines (each ending with its line feed), with the
// header first in a new file, after moving a file that would grow past
// kJournalMaxSize to journal.1. The directory is made (0700) when missing.
// 0 or the errno of what failed; nothing of the lines is left in the file
// then.
int AppendJournal(std::string_view lines);

// Empties the journal: the file keeps its header only, journal.1 goes.
// 0 or the errno of what failed.
int ClearJournal();

// Reads the journal and follows it as it grows, a line only once it is
// whole.
class JournalFollower {
 public:
  // The newest entries of journal and journal.1, at most cMax, newest
  // first; the following starts behind them.
  std::vector<JournalEntry> ReadNewest(size_t cMax);
  // The entries added since the last read, oldest first; false when the
  // file is another one now (moved away, cleared, made anew), which only
  // ReadNewest reads.
  bool ReadAdded(std::vector<JournalEntry>& added);

 private:
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  off_t offset_ = -1;  // where the next line starts; -1 before the first read
};
