// Whether an X server answers at all, asked before Xlib connects: Xlib waits
// for ever for a server that accepts a connection and never answers (a
// stopped one), and nothing can end that wait.
#pragma once

#include <string>

namespace x11 {

// How long a server may take to answer a connection's set-up.
constexpr int kServerAnswerTimeoutMs = 5000;

// The probe's own connection, to be held until Xlib has connected: a server
// started without -noreset resets when its last client leaves, and drops
// every connection made while it resets.
class ProbeConnection {
 public:
  ProbeConnection() = default;
  explicit ProbeConnection(int fd) : fd_(fd) {}
  ~ProbeConnection();
  ProbeConnection(ProbeConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ProbeConnection& operator=(ProbeConnection&& other) noexcept;
  ProbeConnection(const ProbeConnection&) = delete;
  ProbeConnection& operator=(const ProbeConnection&) = delete;
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

// False, with the reason, when the server the display name names accepts
// no connection or does not answer a connection's set-up within the time.
// Display names this does not know how to reach are left to Xlib (true).
// An answered probe leaves its connection in *connection.
bool ServerAnswers(const std::string& displayName, int timeoutMs, ProbeConnection* connection, std::string* why);

}  // namespace x11
