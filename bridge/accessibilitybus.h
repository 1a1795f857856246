// The session's accessibility bus (at-spi2-core), found through the user's
// session bus, and the session's switch that tells toolkits to expose their
// windows on it.
#pragma once

#include <gio/gio.h>

#include <string>

#include "glibguards.h"

struct AccessibilityBus {
  GRef<GDBusConnection> session;  // the user's session bus
  std::string address;            // where the accessibility bus listens
};

// Connects to the user's session bus and asks it where the accessibility bus
// is: an empty result, or why there is none (one line).
std::string FindAccessibilityBus(AccessibilityBus& bus);

// The session's accessibility (org.a11y.Status IsEnabled) switched on for
// this object's life, as a screen reader does, so that Qt and other
// toolkits that expose their windows only then do so; switched back off at
// its end when it was off.
class AccessibilityEnabled {
 public:
  explicit AccessibilityEnabled(GDBusConnection* session);
  ~AccessibilityEnabled();
  AccessibilityEnabled(const AccessibilityEnabled&) = delete;
  AccessibilityEnabled& operator=(const AccessibilityEnabled&) = delete;

 private:
  GDBusConnection* session_;
  bool fWasEnabled_;
};
