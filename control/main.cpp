// MOLTRAX, the control program.
#include <signal.h>

#include "runsignal.h"
#include "startup.h"

namespace {

// Runs before any library of the process is initialised, so that the
// signals that end a run are held from the first moment until the run's
// handler takes them (RunSignalHandler lets them in), and a standard error
// or output that is a closed pipe fails the write alone.
void HoldRunSignals(int, char**, char**) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kRunSignals) sigaddset(&set, signal);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  IgnoreBrokenPipes();
}

[[gnu::used, gnu::section(".preinit_array")]] void (*const g_holdRunSignals)(int, char**, char**) = HoldRunSignals;

}  // namespace

int main(int argc, char* argv[]) { return RunMoltrax(argc, argv); }
