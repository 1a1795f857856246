// The question asked before a running session's window closes: the
// system's own text for the kind of session (PMVIOP string 60001 for the
// windows and the DOS sessions, PMSHAPI string 20 for the OS/2 full
// screen), buttons Yes and No with No the default, a warning icon.
#pragma once

#include <string>

#include "window.h"

namespace pmvio {

// The module and string id of the question for a kind of session.
struct QuestionSource {
  const char* module;
  ULONG id;
};
QuestionSource QuestionSourceOf(SessionKind kind);

// The text of the question from the system library.
std::string QuestionText(HAB hab, SessionKind kind);

// Asks in a message box owned by the frame: true when the answer is Yes.
bool ConfirmClose(HWND frame, SessionKind kind, const std::string& title);

}  // namespace pmvio
