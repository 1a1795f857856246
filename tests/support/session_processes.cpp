#include "session_processes.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>

#include "child_process.h"

namespace {

// A NUL-separated file of /proc as its strings.
std::vector<std::string> ProcStrings(pid_t pid, const char* file) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file, std::ios::binary);
  std::vector<std::string> strings;
  for (std::string s; std::getline(in, s, '\0');) strings.push_back(s);
  return strings;
}

// The fields of /proc/PID/stat behind the command's name: [0] is the state,
// [1] the parent, [19] the start time.
std::vector<std::string> StatFields(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const size_t paren = line.rfind(')');
  std::vector<std::string> fields;
  if (paren == std::string::npos) return fields;
  std::istringstream rest(line.substr(paren + 1));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

}  // namespace

std::vector<SessionProcess> SessionsOfThisTest(const std::string& pmvio) {
  const char* ns = std::getenv("OS2_NAMESPACE");
  const std::string entry = std::string("OS2_NAMESPACE=") + (ns ? ns : "");
  std::vector<SessionProcess> sessions;
  if (!std::filesystem::exists(pmvio)) return sessions;
  const std::filesystem::path program = std::filesystem::canonical(pmvio);
  for (pid_t pid : ProcessesOf(pmvio)) {
    // A window's shell is pmvio's child: forked and not yet executed, or
    // executed after its exe was read; either way it is no session.
    const std::vector<std::string> stat = StatFields(pid);
    std::error_code ec;
    if (stat.size() > 1 && std::filesystem::read_symlink("/proc/" + stat[1] + "/exe", ec) == program) continue;
    const std::vector<std::string> env = ProcStrings(pid, "environ");
    if (std::find(env.begin(), env.end(), entry) == env.end()) continue;
    SessionProcess session{pid, 0, "", 0};
    const std::vector<std::string> args = ProcStrings(pid, "cmdline");
    for (size_t i = 1; i + 1 < args.size(); ++i) {
      if (args[i] == "--type") session.type = std::stoi(args[i + 1]);
      if (args[i] == "--title") session.title = args[i + 1];
    }
    if (stat.size() > 19) session.ullStart = std::stoull(stat[19]);
    sessions.push_back(session);
  }
  // Process ids order the starts within one tick of the clock.
  std::sort(sessions.begin(), sessions.end(), [](const SessionProcess& a, const SessionProcess& b) {
    return std::tie(a.ullStart, a.pid) < std::tie(b.ullStart, b.pid);
  });
  return sessions;
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    const std::vector<std::string> fields = StatFields(pid);
    if (fields.size() > 1 && fields[1] == std::to_string(parent)) children.push_back(pid);
  }
  return children;
}

bool ProcessAlive(pid_t pid) {
  const std::vector<std::string> fields = StatFields(pid);
  return !fields.empty() && fields[0] != "Z";
}

bool ProcessGone(pid_t pid) {
  for (int i = 0; i < 1000 && ProcessAlive(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !ProcessAlive(pid);
}

SessionGuard::~SessionGuard() {
  for (const SessionProcess& session : SessionsOfThisTest(pmvio_)) {
    // A shell leads a session of its own on the window's terminal.
    for (pid_t shell : ChildrenOf(session.pid)) {
      kill(-shell, SIGKILL);
      kill(shell, SIGKILL);
    }
    kill(-session.pid, SIGKILL);
    ProcessGone(session.pid);
  }
}
