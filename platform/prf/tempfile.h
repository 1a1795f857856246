// The new contents of a profile file are written to a temporary file beside
// it, which is then renamed over it. A writer holds a lock on its temporary
// file from its creation until it is renamed or removed, so that one left by
// a writer that was killed is known by its lock being free and is removed by
// the next writer of the same file.
#pragma once

#include <sys/types.h>

#include <string>

namespace prf {

class TempFile {
 public:
  // A new locked file named after target, in its directory, created with
  // mode (the umask applies). ok() tells whether that succeeded; errno tells
  // why not.
  TempFile(const std::string& target, mode_t mode);
  // Removes the file unless it was committed.
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  bool Write(const std::string& text);
  // Flushes to disk, then puts the file in place of target. The lock is kept
  // until the rename is done, so that no other writer takes the file for a
  // dead one's.
  bool CommitAs(const std::string& target);

 private:
  std::string path_;
  int fd_ = -1;
  bool committed_ = false;
};

// Removes the temporary files of target whose writers are gone.
void RemoveStaleTempFiles(const std::string& target);

}  // namespace prf
