// A desktop of a test's own for the desktop bridge: Xvfb, a session bus
// (dbus-daemon) and the session's accessibility bus (at-spi-bus-launcher).
// The session's settings (dconf, where the accessibility bus keeps its
// IsEnabled) live in a configuration directory of the test's own.
// While it lives, the test process's DISPLAY and DBUS_SESSION_BUS_ADDRESS
// name them, so that what the test starts (the hook host and its bridge,
// zenity, a Qt program) meets there. Everything is ended when it goes,
// stragglers found by the session bus's address in their environment.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "child_process.h"
#include "x_server.h"

class DesktopSession {
 public:
  DesktopSession();
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // Empty when the desktop is ready, otherwise what is missing.
  const std::string& missing() const { return missing_; }
  XServer& x() { return x_; }
  // The session's org.a11y.Status IsEnabled; nothing when it cannot be read.
  std::optional<bool> AccessibilityEnabled();
  // Sets it as a user's settings would; false when the bus refused.
  bool SetAccessibilityEnabled(bool fEnabled);
  // Waits, ten seconds at most, until the process listens for new windows
  // on the accessibility bus, as the registry knows: a bridge has started.
  bool WaitForListening(pid_t pid);

 private:
  std::string Start();
  void EndStragglers();

  XServer x_;
  std::unique_ptr<ChildProcess> sessionBus_;
  std::unique_ptr<ChildProcess> launcher_;
  std::string address_;
  std::string missing_;
  std::optional<std::string> configHome_;  // the test process's own, given back at the end
};

// Whether the process's environment holds the entry NAME=VALUE.
bool ProcessEnvironmentHolds(pid_t pid, const std::string& entry);

// Whether the desktop tests must run: in CI a missing tool is a fault.
#define SKIP_WITHOUT_DESKTOP(d)                                                          \
  do {                                                                                   \
    if (!(d).missing().empty()) {                                                        \
      if (XTestsRequired()) GTEST_FAIL() << "no desktop for the bridge: " << (d).missing(); \
      GTEST_SKIP() << "no desktop for the bridge: " << (d).missing();                    \
    }                                                                                    \
  } while (false)
