// Helpers of the tests of named objects: the other process, and RAII for the
// handles a test holds itself.
#pragma once

#include <string>

#include "child_process.h"
#include "os2.h"
#include "test_env.h"

// A base_child process; Do() sends one command and returns its answer.
class OtherProcess {
 public:
  OtherProcess() : child_({BinPath("base_child")}) {}
  std::string Do(const std::string& command) {
    child_.WriteLine(command);
    return child_.ReadLine().value_or("(no answer)");
  }
  void Send(const std::string& command) { child_.WriteLine(command); }
  std::string Answer() { return child_.ReadLine().value_or("(no answer)"); }
  ChildProcess& process() { return child_; }

 private:
  ChildProcess child_;
};
