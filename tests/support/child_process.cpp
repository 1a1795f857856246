/*
 * Runs a program with pipes on its standard input and output, and finds running processes by the
 * executable behind them. The constructor spawns the child and keeps one end of each pipe;
 * ReadLine collects the output in buffered_ and hands out whole lines, which WaitForLine compares.
 * Wait keeps the status it reaps in status_, and from then on Kill and the destructor leave the
 * pid alone, since the system may have given it to another process.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// Exit codes run from 0 to 255, so a negative result is a signal: -9 for SIGKILL.
int DecodeStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace

std::vector<pid_t> ProcessesOf(const std::string& path) {
  namespace fs = std::filesystem;
  // The exe links of /proc hold resolved paths, so path is resolved too; canonical throws when it
  // does not exist.
  const fs::path program = fs::canonical(path);
  std::vector<pid_t> pids;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec;  // the process may end while it is looked at
    // A link that cannot be read gives an empty path, which never equals program.
    if (fs::read_symlink(entry.path() / "exe", ec) == program) pids.push_back(std::stoi(name));
  }
  return pids;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& extraEnv) {
  int in[2], out[2];
  // Without O_CLOEXEC the child would inherit the write end of its own input and never see it end;
  // the copies made by dup2 on 0 and 1 stay open.
  if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);

  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  for (const auto& extra : extraEnv) {
    std::string name = extra.substr(0, extra.find('='));
    // The '=' is part of the comparison: PATH=/x replaces PATH but keeps PATHEXT.
    std::erase_if(envStrings, [&](const std::string& s) { return s.compare(0, name.size() + 1, name + "=") == 0; });
    envStrings.push_back(extra);
  }
  // These point into envStrings and argCopy, which must not change until the spawn.
  std::vector<char*> envp, args;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argCopy = argv;
  for (auto& s : argCopy) args.push_back(s.data());
  args.push_back(nullptr);

  int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // With out[1] still open here, ReadLine would never see the end of the child's output.
  close(in[0]);
  close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
  if (rc != 0) {
    // No destructor runs when a constructor throws, so the pipes are closed here.
    close(toChild_);
    close(fromChild_);
    throw std::runtime_error("posix_spawn " + argv[0] + ": " + std::strerror(rc));
  }
}

ChildProcess::~ChildProcess() {
  if (!status_) {
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
  }
  close(toChild_);
  close(fromChild_);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The buffer comes before the clock, so a line already received is returned even when no time
    // is left.
    auto nl = buffered_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffered_.substr(0, nl);
      buffered_.erase(0, nl + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd pfd{fromChild_, POLLIN, 0};
    // A time-out or an interrupting signal goes round again, and the deadline decides.
    if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[512];
    ssize_t n = read(fromChild_, chunk, sizeof chunk);
    // A last line without a newline stays in buffered_ and is not returned.
    if (n <= 0) return std::nullopt;
    buffered_.append(chunk, static_cast<size_t>(n));
  }
}

bool ChildProcess::WaitForLine(const std::string& expected, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    auto line = ReadLine(left);
    if (!line) return false;
    if (*line == expected) return true;
  }
}

void ChildProcess::WriteLine(const std::string& line) {
  std::string text = line + "\n";
  if (write(toChild_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error("write to child failed");
}

void ChildProcess::Kill(int signal) {
  if (!status_) kill(pid_, signal);
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  // A reaped child cannot be waited for again, so later calls get the kept status.
  if (status_) return status_;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      status_ = DecodeStatus(status);
      return status_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
