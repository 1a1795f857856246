// A real child process for tests: started with posix_spawn, talked to over
// its standard input and output line by line, killed and reaped when the
// object goes, whatever way the test leaves.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The processes running the executable at path, whoever started them.
std::vector<pid_t> ProcessesOf(const std::string& path);

class ChildProcess {
 public:
  // Starts program with args (argv[0] is the program path); the child
  // inherits the environment, plus the NAME=VALUE entries of extraEnv.
  explicit ChildProcess(const std::vector<std::string>& argv,
                        const std::vector<std::string>& extraEnv = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // One line from the child's standard output, without its newline;
  // nothing when the child closed its output or the time ran out.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Reads lines until one equals expected; false on end of output or time-out.
  bool WaitForLine(const std::string& expected,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
  void WriteLine(const std::string& line);

  void Kill(int signal);
  // The exit code, -signal when killed by a signal, nothing on time-out.
  std::optional<int> Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string buffered_;
  std::optional<int> status_;
};
