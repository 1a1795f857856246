// A message box on the console of a headless process: it is written to
// standard error so that a person running the program sees it, and when
// standard input is a terminal the person answers it there. On a display
// that shows it, the box is answered there instead.
#pragma once

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pm.h"

namespace pm {

struct ConsoleButton {
  HWND hwnd;
  std::string name;   // the button's text without its mnemonic tilde
  bool ends = true;   // false for Help, which leaves the box waiting for an answer
};

// True when a box can get an answer: it is shown on a display, standard
// input is a terminal, or the process feeds input through the platform's
// input calls (PmExpectInput).
bool SomebodyCanAnswer();

// Writes the title, the text (carriage returns as line breaks) and the
// buttons, numbered from 1, to standard error.
void ShowOnConsole(std::string_view title, std::string_view text, const std::vector<ConsoleButton>& buttons);

// While it lives, and when standard input is a terminal, a reader thread
// takes lines from it: a button's name or number (case does not matter)
// answers the box with BM_CLICK posted to that button; after Help it asks
// again. A terminal that ends (Ctrl+D, a hang-up) ends the box as one that
// nobody can answer (MBID_ERROR), after what was posted to it before.
class TerminalAnswer {
 public:
  TerminalAnswer(HWND frame, std::vector<ConsoleButton> buttons);
  ~TerminalAnswer();
  TerminalAnswer(const TerminalAnswer&) = delete;
  TerminalAnswer& operator=(const TerminalAnswer&) = delete;

 private:
  void Read();
  bool Answer(std::string_view line);  // true when the line named a button that ends the box

  HWND frame_;
  std::vector<ConsoleButton> buttons_;
  int stop_[2] = {-1, -1};  // closed at the box's end, to wake the reader
  std::thread reader_;
};

}  // namespace pm
