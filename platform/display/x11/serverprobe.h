// Whether an X server answers at all, asked before Xlib connects: Xlib waits
// for ever for a server that accepts a connection and never answers (a
// stopped one), and nothing can end that wait.
#pragma once

#include <string>

namespace x11 {

// How long a server may take to answer a connection's set-up.
constexpr int kServerAnswerTimeoutMs = 5000;

// False, with the reason, when the server the display name names accepts
// no connection or does not answer a connection's set-up within the time.
// Display names this does not know how to reach are left to Xlib (true).
bool ServerAnswers(const std::string& displayName, int timeoutMs, std::string* why);

}  // namespace x11
