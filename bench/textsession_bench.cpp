// Whole-process benchmark of the product's main use: a text session window
// (pmvio, started through DosStartSession as the test of the predefined
// profiles starts it, running a shell with a child of its own) is asked to
// close while its shell runs, and Moltrax!'s hook host answers the
// confirmation. Timed: from the close request to the window's process gone,
// which ends only after the whole session (shell and child) was ended and
// the shell reaped. Headless, in a namespace of the benchmark's own.
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "hookhost_fixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSessions = 40;
constexpr int kWarmUp = 3;

std::string SystemText(HAB hab, const char* module, ULONG id) {
  HLIB hlib = WinLoadLibrary(hab, module);
  char text[950] = "";
  if (hlib) WinLoadString(hab, hlib, id, sizeof text, text);
  WinDeleteLibrary(hab, hlib);
  return text;
}

// Starts a window session whose shell reports when it runs; its process id,
// or -1.
pid_t StartSession(const std::string& script, const std::string& ready) {
  std::string inputs = script;
  char title[] = "Bench session";
  STARTDATA sd{};
  sd.Length = 60;
  sd.FgBg = SSF_FGBG_BACK;
  sd.PgmTitle = title;
  sd.PgmInputs = reinterpret_cast<PBYTE>(inputs.data());
  sd.InheritOpt = SSF_INHERTOPT_PARENT;
  sd.SessionType = SSF_TYPE_WINDOWABLEVIO;
  PID pid = 0;
  if (DosStartSession(&sd, nullptr, &pid) != NO_ERROR) return -1;
  for (int i = 0; i < 1000 && !fs::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return fs::exists(ready) ? static_cast<pid_t>(pid) : -1;
}

// Microseconds from the close request to the process gone; -1 when it did
// not end within ten seconds.
double CloseMicros(pid_t pid) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return -1;
  const auto start = Clock::now();
  kill(pid, SIGTERM);
  pollfd gone{pidfd, POLLIN, 0};
  const bool ended = poll(&gone, 1, 10000) == 1;
  const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  close(pidfd);
  if (!ended) kill(pid, SIGKILL);
  return ended ? us : -1;
}

// The sessions closed one after the other with the hook host loaded: 0, or
// 1 when the host or a session failed.
int Measure(HAB hab, const fs::path& scratch) {
  const std::string text = SystemText(hab, "PMVIOP", 60001);
  ProfileList list({text}, MBID_YES);
  const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
  HookHost host(list, (bin / "MLTRXHK.BIN").string());
  if (text.empty() || !host.ok()) {
    std::printf("the hook host did not start\n");
    return 1;
  }
  const std::string script = (scratch / "shell.sh").string(), ready = (scratch / "ready").string();
  std::ofstream(script) << "sleep 1000 &\ntouch " << ready << "\nwait\n";

  std::vector<double> micros;
  for (int i = 0; i < kWarmUp + kSessions; ++i) {
    fs::remove(ready);
    const pid_t pid = StartSession(script, ready);
    const double us = pid > 0 ? CloseMicros(pid) : -1;
    if (us < 0) {
      std::printf("session %d did not %s\n", i, pid > 0 ? "end" : "start");
      return 1;
    }
    if (i >= kWarmUp) micros.push_back(us);
  }
  std::sort(micros.begin(), micros.end());
  std::printf("close request to session gone, Moltrax! answering: median %.2f ms, p95 %.2f ms, min %.2f ms, "
              "max %.2f ms (%d sessions)\n",
              micros[micros.size() / 2] / 1000, micros[micros.size() * 95 / 100] / 1000, micros.front() / 1000,
              micros.back() / 1000, kSessions);
  return 0;
}

}  // namespace

int main() {
  char szScratch[] = "/tmp/textsession_bench.XXXXXX";
  if (!mkdtemp(szScratch)) return 1;
  const fs::path scratch = szScratch;
  setenv("OS2_NAMESPACE", (scratch / "namespace").c_str(), 1);
  // The host journals every box it answers: not into the user's journal.
  setenv("XDG_STATE_HOME", (scratch / "state").c_str(), 1);
  setenv("OS2_DISPLAY", "headless", 1);
  setenv("SHELL", "/bin/sh", 1);
  unsetenv("OS2_RECORD");
  HAB hab = WinInitialize(0);
  const int rc = Measure(hab, scratch);  // the host has ended before its namespace goes
  WinTerminate(hab);
  fs::remove_all(scratch);
  return rc;
}
