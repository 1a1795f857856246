/*
 * Builds a private desktop in steps, each relying on the one before: X server, configuration
 * directory, session bus, accessibility bus. The constructor runs these steps and keeps the name
 * of the first thing that failed. Children find the desktop through the process-wide environment
 * set along the way, so two of these objects must not live at once in one process. The queries
 * talk to the buses by running gdbus and searching its printed replies. The destructor takes the
 * desktop down in reverse, then kills what still carries the session bus's address.
 */
#include "desktop_session.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "session_processes.h"
#include "test_env.h"

namespace {

constexpr char kLauncher[] = "/usr/libexec/at-spi-bus-launcher";
constexpr char kAccessibilityBusName[] = "org.a11y.Bus";

// As the registry lists the listeners' events.
constexpr char kListenedEvent[] = "Window:Create:";

}  // namespace

bool ProcessEnvironmentHolds(pid_t pid, const std::string& entry) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  const std::string environ((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Entries in environ are separated by NUL bytes, so the search includes both neighbours: A=1
  // matches neither BA=1 nor A=12. The first entry has no NUL before it, hence the second test,
  // where rfind with position 0 looks only at the start. An unreadable file gives an empty string
  // and so false.
  return environ.find('\0' + entry + '\0') != std::string::npos || environ.rfind(entry + '\0', 0) == 0;
}

// After a failed start the later members stay empty; the destructor tests them, so a half-built
// desktop is taken down too.
DesktopSession::DesktopSession() {
  missing_ = Start();
}

std::string DesktopSession::Start() {
  if (!x_.ok()) return "Xvfb";
  for (const char* tool : {"dbus-daemon", "gdbus", "zenity"})
    if (ProgramPath(tool).empty()) return tool;
  if (access(kLauncher, X_OK) != 0) return kLauncher;
  if (const char* pszConfig = getenv("XDG_CONFIG_HOME")) configHome_ = pszConfig;
  const std::string config = TestScratchPath() + "/desktop-config";
  std::filesystem::create_directories(config);
  // Must come before the buses start, since a child gets its environment when it is started.
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  sessionBus_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{ProgramPath("dbus-daemon"), "--session", "--nofork", "--print-address=1"});
  // Blocks until the daemon prints its address, which the launcher and gdbus below need.
  const std::optional<std::string> address = sessionBus_->ReadLine();
  if (!address || address->empty()) return "a session bus";
  address_ = *address;
  setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  setenv("DISPLAY", x_.display().c_str(), 1);
  launcher_ = std::make_unique<ChildProcess>(std::vector<std::string>{kLauncher, "--launch-immediately"});
  // gdbus gives up by itself after 20 seconds; the longer outer wait lets that happen first.
  ChildProcess wait({ProgramPath("gdbus"), "wait", "--session", "--timeout", "20", kAccessibilityBusName});
  if (wait.Wait(std::chrono::seconds(25)) != 0) return "an accessibility bus";
  return {};
}

std::optional<bool> DesktopSession::AccessibilityEnabled() {
  const std::optional<std::string> reply =
      x_.Run({"gdbus", "call", "--session", "--dest", kAccessibilityBusName, "--object-path",
              "/org/a11y/bus", "--method", "org.freedesktop.DBus.Properties.Get", "org.a11y.Status", "IsEnabled"});
  if (!reply) return std::nullopt;
  return reply->find("true") != std::string::npos;
}

bool DesktopSession::SetAccessibilityEnabled(bool fEnabled) {
  return x_
      .Run({"gdbus", "call", "--session", "--dest", kAccessibilityBusName, "--object-path", "/org/a11y/bus",
            "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled",
            fEnabled ? "<true>" : "<false>"})
      .has_value();
}

// The quoted words of a reply of gdbus, in order.
std::vector<std::string> QuotedWords(const std::string& reply) {
  std::vector<std::string> words;
  // For ('ab', 'cd') the first quote is at 1 and its partner at 4, giving ab; the search resumes
  // at 5 and finds cd. An unclosed quote ends the loop.
  for (size_t start = reply.find('\''); start != std::string::npos; start = reply.find('\'', start)) {
    const size_t end = reply.find('\'', start + 1);
    if (end == std::string::npos) break;
    words.push_back(reply.substr(start + 1, end - start - 1));
    start = end + 1;
  }
  return words;
}

bool DesktopSession::WaitForListening(pid_t pid) {
  const std::optional<std::string> reply =
      x_.Run({"gdbus", "call", "--session", "--dest", kAccessibilityBusName, "--object-path", "/org/a11y/bus",
              "--method", "org.a11y.Bus.GetAddress"});
  if (!reply || QuotedWords(*reply).empty()) return false;
  const std::string address = QuotedWords(*reply).front();
  // The bracket, type and comma delimit the number, so 123 does not match a reply naming 1234.
  const std::string process = "(uint32 " + std::to_string(pid) + ",)";
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
    const std::optional<std::string> events =
        x_.Run({"gdbus", "call", "--address", address, "--dest", "org.a11y.atspi.Registry", "--object-path",
                "/org/a11y/atspi/registry", "--method", "org.a11y.atspi.Registry.GetRegisteredEvents"});
    // A failed call is retried after the loop's pause, until the deadline.
    if (!events) continue;
    // Pairs of a listener's bus name and an event.
    const std::vector<std::string> words = QuotedWords(*events);
    for (size_t i = 0; i + 1 < words.size(); i += 2) {
      if (words[i + 1] != kListenedEvent) continue;
      const std::optional<std::string> owner =
          x_.Run({"gdbus", "call", "--address", address, "--dest", "org.freedesktop.DBus", "--object-path",
                  "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID", words[i]});
      // A listener that has left the bus meanwhile yields no owner and is passed over.
      if (owner && owner->find(process) != std::string::npos) return true;
    }
  }
  return false;
}

void DesktopSession::EndStragglers() {
  if (address_.empty()) return;
  const std::string entry = "DBUS_SESSION_BUS_ADDRESS=" + address_;
  for (const auto& process : std::filesystem::directory_iterator("/proc")) {
    const std::string name = process.path().filename();
    // Only all-digit names are processes; this also keeps stoi from throwing on names such as
    // self.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    if (pid != getpid() && ProcessEnvironmentHolds(pid, entry)) kill(pid, SIGKILL);
  }
}

DesktopSession::~DesktopSession() {
  // The launcher ends its bus when told; what the buses started ends with
  // them, and whatever is left is found by the session bus's address.
  if (launcher_) {
    launcher_->Kill(SIGTERM);
    launcher_->Wait();
  }
  if (sessionBus_) {
    sessionBus_->Kill(SIGTERM);
    sessionBus_->Wait();
  }
  EndStragglers();
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("DISPLAY");
  if (configHome_) {
    setenv("XDG_CONFIG_HOME", configHome_->c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}
