// A profile writer (prfsave_child) caught in the middle of a save: stopped
// while its temporary file lies beside the profile, to be killed there or
// left stopped, a writer still at work.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "child_process.h"
#include "test_env.h"

class StoppedWriter {
 public:
  // Starts the writer on the profile at hostPath and stops it mid-save;
  // caught() tells whether that succeeded.
  explicit StoppedWriter(const std::string& hostPath)
      : directory_(std::filesystem::path(hostPath).parent_path()),
        profile_(hostPath),
        settled_(Count() + !std::filesystem::exists(hostPath)),
        child_({BinPath("prfsave_child"), Os2Path(hostPath)}) {
    if (!child_.WaitForLine("saving")) return;
    for (int attempt = 0; attempt < 1000 && !caught_; ++attempt) {
      if (attempt) {
        child_.Kill(SIGCONT);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      child_.Kill(SIGSTOP);
      int status;
      if (waitpid(child_.pid(), &status, WUNTRACED) != child_.pid() || !WIFSTOPPED(status)) return;
      caught_ = Count() > settled_ && TempFileLocked();
    }
  }
  bool caught() const { return caught_; }
  // Ends the writer as kill -9 does; true once it is gone.
  bool Kill() {
    child_.Kill(SIGKILL);
    return child_.Wait() == -SIGKILL;
  }

 private:
  // Whether a file beside the profile other than the profile is locked: the
  // writer holds its temporary file, as it does from just after making it
  // until it is renamed.
  bool TempFileLocked() const {
    for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
      if (entry.path() == profile_) continue;
      const int fd = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
      close(fd);
      if (locked) return true;
    }
    return false;
  }
  size_t Count() const {
    return std::distance(std::filesystem::directory_iterator(directory_), std::filesystem::directory_iterator());
  }

  std::string directory_;
  std::filesystem::path profile_;
  size_t settled_;  // entries with the profile and no temporary file
  ChildProcess child_;
  bool caught_ = false;
};
