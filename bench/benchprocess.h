// What the whole-process benchmarks share: their child processes, an Xvfb
// of their own, and the CPU a process used.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

// The process groups of the children alive, so that a benchmark ended by a
// signal ends them too: a desktop of buses and dialogs outlives its starter.
inline std::atomic<pid_t> g_childGroups[64];

inline void RememberChildGroup(pid_t pid, pid_t replaced) {
  for (std::atomic<pid_t>& slot : g_childGroups) {
    pid_t expected = replaced;
    if (slot.compare_exchange_strong(expected, pid)) return;
  }
}

inline void EndChildrenAndExit(int signal) {
  for (std::atomic<pid_t>& slot : g_childGroups)
    if (const pid_t pid = slot.load(); pid > 0) kill(-pid, SIGTERM);
  _exit(128 + signal);
}

// SIGINT, SIGTERM and SIGHUP end the benchmark's children with it.
inline void EndChildrenOnSignals() {
  struct sigaction action = {};
  action.sa_handler = EndChildrenAndExit;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// A process of the benchmark's, in a process group of its own (a shell's
// children go with it), ended and reaped with the object.
class Child {
 public:
  // Standard output to a pipe when readable is set.
  explicit Child(const std::vector<std::string>& argv, bool readable = false) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int out[2] = {-1, -1};
    if (readable && pipe(out) == 0) {
      posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
      posix_spawn_file_actions_addclose(&actions, out[0]);
    }
    if (posix_spawnp(&pid_, args[0], &actions, &attr, args.data(), environ) != 0) pid_ = -1;
    if (pid_ > 0) RememberChildGroup(pid_, 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (out[1] >= 0) close(out[1]);
    if (out[0] >= 0) out_ = fdopen(out[0], "r");
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      kill(-pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (pid_ > 0) RememberChildGroup(0, pid_);
    if (out_) fclose(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  std::string ReadLine() {
    char line[256] = "";
    if (!out_ || !std::fgets(line, sizeof line, out_)) return "";
    std::string s = line;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  // The exit status; -1 when a signal ended it.
  int Wait() {
    if (pid_ > 0 && !reaped_) {
      waitpid(pid_, &status_, 0);
      reaped_ = true;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  bool reaped_ = false;
  int status_ = 0;
};

// Xvfb on a free display number, which it tells on a pipe (-displayfd).
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    server_ = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", fd, "-screen", "0",
                                                               "1024x768x24", "-nolisten", "tcp",
                                                               "-terminate"});
    close(fds[1]);
    char number[16] = "";
    const ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (n > 0) display_.append(":").append(std::to_string(std::atoi(number)));
  }
  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<Child> server_;
  std::string display_;
};

// Clock ticks a process and its reaped children used.
inline long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t end = text.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 17 && fields >> field; ++i)
    if (i >= 14) ticks += std::stol(field);  // utime, stime, cutime, cstime
  return ticks;
}

