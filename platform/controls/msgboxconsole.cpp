#include "msgboxconsole.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <strings.h>

#include "../gpi/cp437.h"
#include "display.h"

namespace pm {
namespace {

// A box's text for a terminal: its lines (a carriage return, alone or
// before a line feed, ends one) in UTF-8, each code page 437 byte as the
// glyph the box shows on a screen.
std::string LinesOf(std::string_view text) {
  std::string out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    out += gpi::Cp437ToUtf8(text.substr(start, i - start));
    out += '\n';
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return out + gpi::Cp437ToUtf8(text.substr(start));
}

std::string Trimmed(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(blanks) - first + 1));
}

void Prompt(const std::vector<ConsoleButton>& buttons) {
  std::string line = "Answer with a button's name or number:";
  for (size_t i = 0; i < buttons.size(); ++i) line += " [" + std::to_string(i + 1) + "] " + buttons[i].name;
  std::fprintf(stderr, "%s\n> ", line.c_str());
  std::fflush(stderr);
}

}  // namespace

bool SomebodyCanAnswer() { return DisplayDriver().Shows() || isatty(STDIN_FILENO) || InputExpected(); }

void ShowOnConsole(std::string_view title, std::string_view text, const std::vector<ConsoleButton>& buttons) {
  if (DisplayDriver().Shows()) return;  // it is on the screen
  std::string out = "---- ";
  out.append(gpi::Cp437ToUtf8(title)).append(" ----\n").append(LinesOf(text)).append("\n");
  for (size_t i = 0; i < buttons.size(); ++i)
    out.append("[").append(std::to_string(i + 1)).append("] ").append(buttons[i].name).append("  ");
  out += "\n";
  std::fputs(out.c_str(), stderr);
  std::fflush(stderr);
}

TerminalAnswer::TerminalAnswer(HWND frame, std::vector<ConsoleButton> buttons)
    : frame_(frame), buttons_(std::move(buttons)) {
  if (!isatty(STDIN_FILENO) || DisplayDriver().Shows() || pipe2(stop_, O_CLOEXEC) != 0) return;
  Prompt(buttons_);
  reader_ = std::thread([this] { Read(); });
}

TerminalAnswer::~TerminalAnswer() {
  if (reader_.joinable()) {
    close(stop_[1]);  // the reader wakes to the end of the pipe
    reader_.join();
    close(stop_[0]);
  }
}

// Sleeps until a line comes or the box ends: nothing wakes it meanwhile.
void TerminalAnswer::Read() {
  std::string pending;
  for (;;) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    int ready = poll(fds, 2, -1);
    if (ready < 0 && errno != EINTR) return;
    if (fds[1].revents) return;  // the box ended
    if (ready <= 0) continue;
    char chunk[256];
    ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {  // the terminal is gone: unless input comes another way, nobody can answer
      if (!InputExpected()) WinPostMsg(frame_, WM_COMMAND, MPFROMSHORT(MBID_ERROR), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return;
    }
    pending.append(chunk, static_cast<size_t>(n));
    for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, eol);
      pending.erase(0, eol + 1);
      if (Answer(line)) return;
      Prompt(buttons_);
    }
  }
}

bool TerminalAnswer::Answer(std::string_view line) {
  const std::string answer = Trimmed(line);
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (answer == std::to_string(i + 1) || strcasecmp(answer.c_str(), buttons_[i].name.c_str()) == 0) {
      WinPostMsg(buttons_[i].hwnd, BM_CLICK, MPFROMSHORT(FALSE), nullptr);
      return buttons_[i].ends;
    }
  }
  return false;
}

}  // namespace pm
