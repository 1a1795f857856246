// pmmsgbox asking on a terminal of the test's own (a pty): a message box
// that waits in another process for an answer typed there, headless. The
// process is killed and reaped on every way out.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

class TerminalBox {
 public:
  // pmmsgbox with args after its name.
  explicit TerminalBox(std::vector<std::string> args);
  ~TerminalBox();
  TerminalBox(const TerminalBox&) = delete;
  TerminalBox& operator=(const TerminalBox&) = delete;

  pid_t pid() const { return pid_; }
  // Types an answer on the box's terminal; false when it could not.
  bool Type(std::string_view keys);
  // The exit status, 128 + the signal when killed by one, -1 when it still
  // runs after ten seconds.
  int Wait();
  void Kill();

 private:
  int master_ = -1;
  pid_t pid_ = -1;
};
