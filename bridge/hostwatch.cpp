#include "hostwatch.h"

#include <sys/syscall.h>
#include <unistd.h>

HostWatch::HostWatch() {
  const pid_t host = getppid();
  fd_ = static_cast<int>(syscall(SYS_pidfd_open, host, 0));
  // A host that ended before the descriptor was open left the bridge to
  // another parent, and the descriptor may name someone else.
  if (fd_ >= 0 && getppid() != host) {
    close(fd_);
    fd_ = -1;
  }
}

HostWatch::~HostWatch() {
  if (fd_ >= 0) close(fd_);
}
