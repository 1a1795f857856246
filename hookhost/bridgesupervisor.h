// The desktop bridge beside the hook host: started with the host, started
// again after a pause when it dies while the host runs (a bounded number of
// times, and never when it found no accessibility bus), and ended before
// the host ends. A program directory without the bridge is no fault: the
// host answers PM boxes as before.
#pragma once

#include <string>
#include <thread>

class BridgeSupervisor {
 public:
  explicit BridgeSupervisor(std::string program);
  // Ends the bridge (SIGTERM, then SIGKILL if it does not end in time)
  // and the thread that watches it.
  ~BridgeSupervisor();
  BridgeSupervisor(const BridgeSupervisor&) = delete;
  BridgeSupervisor& operator=(const BridgeSupervisor&) = delete;

 private:
  void Supervise();

  std::string program_;
  int stopFd_;  // an eventfd: readable once the host ends
  std::thread thread_;
};

// The bridge in the directory of the running host.
std::string BridgeProgramPath();
