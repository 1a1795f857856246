// The window of a text session: a frame whose client is the terminal of
// the session's program. Closing it while the program runs asks first, with
// the system's own text; the window ends when the program ends.
#pragma once

#include <string>
#include <vector>

#include "os2.h"
#include "terminal.h"

namespace pmvio {

// The kinds of session the window stands for: the session types of
// DosStartSession.
enum class SessionKind : ULONG {
  kFullScreen = 1,      // OS/2 full screen
  kWindowed = 2,        // OS/2 window
  kDosFullScreen = 4,   // DOS full screen
  kDosWindowed = 7,     // DOS window
};

struct SessionOptions {
  SessionKind kind = SessionKind::kWindowed;
  std::string title;
  std::vector<std::string> command;  // the program and its arguments
  bool background = false;           // started in the background: shown behind the other windows, not activated
};

// Creates the frame and its terminal and starts the program in it;
// NULLHANDLE with the reason when the program cannot be started. The window
// is shown (maximised for the full-screen kinds), and active unless it was
// started in the background, which shows it behind the windows already there.
HWND CreateSessionWindow(HAB hab, const SessionOptions& options, std::string* error);

// The terminal of a session window's frame; null for any other window.
const Terminal* TerminalOf(HWND frame);

}  // namespace pmvio
