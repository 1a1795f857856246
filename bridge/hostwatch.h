// The hook host, the bridge's parent, watched through a descriptor of its
// process that becomes readable when it ends, however it ends (SIGKILL
// too): the bridge sleeps on it and never polls.
#pragma once

class HostWatch {
 public:
  HostWatch();
  ~HostWatch();
  HostWatch(const HostWatch&) = delete;
  HostWatch& operator=(const HostWatch&) = delete;
  // False when the host is gone already (or was never the parent).
  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};
