/*
 * Starts an Xvfb process for a test and looks at it from outside, through command-line X tools.
 * The constructor stores the display name that the server reports, and Run hands that name to each
 * tool in DISPLAY. The window searches, the focus check and the screenshot all go through Run, and
 * the waits repeat such a look with a pause between. An empty display name means that no server
 * came up, so a caller checks ok() first.
 */
#include "x_server.h"

#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "test_env.h"

namespace {

// The cast to uint8_t comes before the widening: where char is signed, a byte such as 0xFF would
// otherwise spread ones over the higher bits. The caller makes sure that at + 3 is inside data.
uint32_t BigEndian(const std::string& data, size_t at) {
  return uint32_t(uint8_t(data[at])) << 24 | uint32_t(uint8_t(data[at + 1])) << 16 |
         uint32_t(uint8_t(data[at + 2])) << 8 | uint8_t(data[at + 3]);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::optional<Pixels> ReadXwd(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 100 bytes is the fixed part of an xwd header, so the fields read below are all present.
  if (data.size() < 100) return std::nullopt;
  const uint32_t headerSize = BigEndian(data, 0), cx = BigEndian(data, 16), cy = BigEndian(data, 20),
                 byteOrder = BigEndian(data, 28), bpp = BigEndian(data, 44), stride = BigEndian(data, 48),
                 colors = BigEndian(data, 76);
  // The pixels follow the header and a colour table of 12 bytes an entry: a header of 110 bytes
  // and 256 colours put them at 110 + 3072 = 3182.
  const size_t start = headerSize + size_t(colors) * 12;
  if (bpp != 32 || data.size() < start + size_t(stride) * cy) return std::nullopt;
  Pixels pixels{int(cx), int(cy), {}};
  for (uint32_t y = 0; y < cy; ++y)
    for (uint32_t x = 0; x < cx; ++x) {
      // Rows are stride bytes apart, which may be more than cx * 4.
      const size_t at = start + size_t(y) * stride + x * 4;
      // With byte order 0 the lowest byte comes first: 33 22 11 00 gives 0x112233. The mask below
      // drops the fourth byte in the other order.
      const uint32_t v = byteOrder ? BigEndian(data, at)
                                   : uint32_t(uint8_t(data[at])) | uint32_t(uint8_t(data[at + 1])) << 8 |
                                         uint32_t(uint8_t(data[at + 2])) << 16;
      pixels.rgb.push_back(v & 0xFFFFFF);
    }
  return pixels;
}

}  // namespace

std::string ProgramPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return {};
}

bool XTestsRequired() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

XServer::XServer(Reset reset) {
  const std::string xvfb = ProgramPath("Xvfb");
  if (xvfb.empty()) return;
  // -displayfd 1: the server picks a free display number and writes it on its output.
  std::vector<std::string> argv{xvfb, "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
  // Each tool is a client that connects and leaves; without this option the server would reset
  // whenever the last one left.
  if (reset == Reset::kNever) argv.push_back("-noreset");
  server_ = std::make_unique<ChildProcess>(argv);
  std::optional<std::string> number = server_->ReadLine(std::chrono::seconds(20));
  if (number && !number->empty()) display_ = ":" + *number;
}

std::optional<std::string> XServer::Run(const std::vector<std::string>& argv) {
  std::vector<std::string> args = argv;
  args[0] = ProgramPath(args[0]);
  if (args[0].empty()) return std::nullopt;
  ChildProcess tool(args, {"DISPLAY=" + display_});
  // The output is read to its end before the wait for the exit status, so a tool with much to say
  // is not held up by a full pipe.
  std::string out;
  while (std::optional<std::string> line = tool.ReadLine(std::chrono::seconds(20))) out += *line + "\n";
  std::optional<int> status = tool.Wait(std::chrono::seconds(20));
  // A failed tool gives nullopt, a successful one that prints nothing gives an empty string; Shoot
  // relies on the difference.
  if (!status || *status != 0) return std::nullopt;
  return out;
}

// xdotool's own --sync looks again only every half second: a window that
// comes a moment after the first look would cost the test that half second.
// The looks here come soon after each other at first and then less often,
// so that a long wait does not start a tool every few milliseconds.
std::string XServer::WaitForWindow(const std::string& title) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (std::chrono::milliseconds pause(5);; pause = std::min(pause * 2, std::chrono::milliseconds(100))) {
    const std::vector<std::string> shown = WindowsNamed(title);
    if (!shown.empty()) return shown.front();
    // The deadline is checked after a look, so there is at least one, and one more after the last
    // pause.
    if (std::chrono::steady_clock::now() >= end) return {};
    std::this_thread::sleep_for(pause);
  }
}

std::vector<std::string> XServer::WindowsNamed(const std::string& title) {
  // xdotool takes the name as a regular expression: the anchors keep "Edit" from matching
  // "Editor", and special characters in title act as a pattern.
  return Lines(Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}).value_or(""));
}

std::vector<std::string> XServer::WindowsOf(int pid) {
  return Lines(Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}).value_or(""));
}

std::string XServer::WaitForOtherWindow(int pid, const std::string& window) {
  for (int attempt = 0; attempt < 400; ++attempt) {
    for (const std::string& shown : WindowsOf(pid))
      if (shown != window) return shown;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return {};
}

bool XServer::WaitForFocus(const std::string& window) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    std::optional<std::string> focus = Run({"xdotool", "getwindowfocus"});
    // Run ends each line with a newline, hence the one added here.
    if (focus && *focus == window + "\n") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

void XServer::Signal(int signal) {
  if (server_) server_->Kill(signal);
}

std::optional<Pixels> XServer::Shoot(const std::string& window) {
  const std::string dump = TestScratchPath() + "/shot.xwd";
  if (!Run({"xwd", "-silent", "-id", window, "-out", dump})) return std::nullopt;
  return ReadXwd(dump);
}

void XServer::Kill() {
  if (server_) server_->Kill(SIGKILL);
  // Returns only once the process has ended. display_ stays set, so ok() remains true afterwards.
  if (server_) server_->Wait();
}
