/*
 * Starts pmmsgbox on a new pseudo-terminal, whose master end Type writes keys to and Wait drains
 * while it polls for the exit. A pid_ above 0 means a child not yet reaped.
 */
#include "terminal_box.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

TerminalBox::TerminalBox(std::vector<std::string> args) {
  const std::string program = std::string(MOLTRAX_BIN_DIR) + "/pmmsgbox";
  std::vector<char*> argv{const_cast<char*>("pmmsgbox")};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid_ == 0) {
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers copied from the test process.
    _exit(127);
  }
  // Wait's draining loop relies on this: a read with nothing to fetch returns -1 and does not
  // block.
  if (master_ >= 0) fcntl(master_, F_SETFL, O_NONBLOCK);
}

TerminalBox::~TerminalBox() {
  if (pid_ > 0 && kill(pid_, SIGKILL) == 0) waitpid(pid_, nullptr, 0);
  if (master_ >= 0) close(master_);
}

bool TerminalBox::Type(std::string_view keys) {
  return write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

int TerminalBox::Wait() {
  // 500 rounds of 20 ms make the ten seconds.
  for (int attempt = 0; attempt < 500; ++attempt) {
    // What the box writes on its terminal is read away, so that it never
    // waits for room there.
    char drain[256];
    while (read(master_, drain, sizeof drain) > 0) {
    }
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Keeps Kill and the destructor from signalling a pid that is already reaped.
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

void TerminalBox::Kill() {
  if (pid_ > 0) kill(pid_, SIGKILL);
}
