// An X server of a test's own: Xvfb on a display number that was free
// (-displayfd), ended with the object whatever way the test leaves, and the
// X tools (xdotool, xprop, xwd) run against it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

// A window's pixels as 0xRRGGBB, row by row from the top.
struct Pixels {
  int cx = 0, cy = 0;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const { return rgb[size_t(y) * cx + x]; }
};

class XServer {
 public:
  // Whether the server resets when its last client leaves, as one started
  // without -noreset does (a display manager's server, a bare Xvfb).
  enum class Reset { kNever, kWhenIdle };
  explicit XServer(Reset reset = Reset::kNever);
  // False when Xvfb is not installed or did not start.
  bool ok() const { return !display_.empty(); }
  const std::string& display() const { return display_; }
  // The environment of a PM program shown on this server.
  std::vector<std::string> Env() const { return {"DISPLAY=" + display_, "OS2_DISPLAY=x11"}; }
  // Runs an X tool to its end: its standard output, nothing when it failed.
  std::optional<std::string> Run(const std::vector<std::string>& argv);
  // The first window whose name is title, waiting (twenty seconds at most)
  // for it to be mapped; nothing when none came.
  std::string WaitForWindow(const std::string& title);
  // The visible windows named title, and the visible windows of a process;
  // none when there are none.
  std::vector<std::string> WindowsNamed(const std::string& title);
  std::vector<std::string> WindowsOf(int pid);
  // Waits (ten seconds at most) until the process shows a window other than
  // the one named: that window, or nothing when none came.
  std::string WaitForOtherWindow(int pid, const std::string& window);
  // Waits until the window has the input focus; false when it never gets it.
  bool WaitForFocus(const std::string& window);
  // What the server shows of the window (xwd's dump); nothing when the
  // dump fails.
  std::optional<Pixels> Shoot(const std::string& window);
  // The server goes away.
  void Kill();
  // Sends the server a signal: SIGSTOP makes a server that accepts
  // connections and never answers them.
  void Signal(int signal);

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
};

// The path of a program on the search path; empty when there is none.
std::string ProgramPath(const std::string& name);

// Whether the X tests must run: in CI (CI=true), where Xvfb and xdotool are
// installed, a missing one is a fault, not a reason to skip.
bool XTestsRequired();

// In a test or its SetUp: ends it as skipped when the server did not start
// or xdotool is missing, as failed where the X tests must run.
#define SKIP_WITHOUT_X_SERVER(x)                                                   \
  do {                                                                             \
    if (!(x).ok() || ProgramPath("xdotool").empty()) {                             \
      if (XTestsRequired()) GTEST_FAIL() << "Xvfb or xdotool is missing in CI";    \
      GTEST_SKIP() << "Xvfb or xdotool is missing";                                \
    }                                                                              \
  } while (false)
