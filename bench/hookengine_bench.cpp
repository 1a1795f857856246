// Whole-process benchmark of the hook engine: the real hook host started as
// the control program's load starts it, in a namespace of the benchmark's own.
//   - the time from a message box's creation to its end by a press profile,
//     with 10 and with 1000 profiles in the published list (the matching
//     profile is the last one, so every look-up walks the whole list);
//   - the cost per message of the installed hooks for messages that are not
//     a message box's focus change (sent, and posted and retrieved), as a
//     ratio against the same loop without hooks;
//   - the wake-ups of the idle host and of a hooked process that answers
//     nothing, over two seconds: each of their threads sleeps until there is
//     something to do.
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

using Clock = std::chrono::steady_clock;

constexpr int kMessages = 200000;
constexpr int kBoxes = 200;
constexpr int kWarmUpBoxes = 5;
constexpr auto kIdleTime = std::chrono::seconds(2);
// What the last boxes left to do (the host writes their journal lines) is
// over by then.
constexpr auto kSettleTime = std::chrono::milliseconds(200);

MRESULT EXPENTRY BenchProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return msg == WM_USER ? nullptr : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

double NanosPerSend(HWND hwnd) {
  const auto start = Clock::now();
  for (int i = 0; i < kMessages; ++i) WinSendMsg(hwnd, WM_USER, MPVOID, MPVOID);
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kMessages;
}

double NanosPerPostAndGet(HAB hab, HWND hwnd) {
  QMSG qmsg;
  const auto start = Clock::now();
  for (int i = 0; i < kMessages; ++i) {
    WinPostMsg(hwnd, WM_USER, MPVOID, MPVOID);
    WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0);
    WinDispatchMsg(hab, &qmsg);
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kMessages;
}

// Median and mean in microseconds of the boxes' lives, from creation to the
// end by the press profile; -1 when a box was not answered.
std::pair<double, double> BoxMicros(const std::string& text) {
  std::vector<double> micros;
  for (int i = 0; i < kWarmUpBoxes + kBoxes; ++i) {
    const auto start = Clock::now();
    const ULONG result = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), "Bench", 0, MB_OKCANCEL);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    if (result != MBID_OK) return {-1, -1};
    if (i >= kWarmUpBoxes) micros.push_back(us);
  }
  std::sort(micros.begin(), micros.end());
  double sum = 0;
  for (double us : micros) sum += us;
  return {micros[micros.size() / 2], sum / micros.size()};
}

// The times the threads of process pid but thread tidLeftOut were switched
// out, by themselves or by the scheduler: every wake-up counts at least once.
long ContextSwitches(pid_t pid, pid_t tidLeftOut = 0) {
  long switches = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    if (task.path().filename() == std::to_string(tidLeftOut)) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.find("ctxt_switches:") != std::string::npos) switches += std::stol(line.substr(line.find(':') + 1));
  }
  return switches;
}

// Wake-ups over kIdleTime of the host, and of this hooked process's threads
// other than the one that waits here.
void ReportIdleWakeUps(pid_t host) {
  std::this_thread::sleep_for(kSettleTime);
  const pid_t self = getpid();
  const long hostBefore = ContextSwitches(host), selfBefore = ContextSwitches(self, self);
  std::this_thread::sleep_for(kIdleTime);
  std::printf("idle wake-ups in %lld s:  hook host %ld, hooked process answering nothing %ld\n",
              static_cast<long long>(kIdleTime.count()), ContextSwitches(host) - hostBefore,
              ContextSwitches(self, self) - selfBefore);
}

}  // namespace

int main() {
  char szNamespace[] = "/tmp/hookengine_bench.XXXXXX";
  if (!mkdtemp(szNamespace)) return 1;
  setenv("OS2_NAMESPACE", szNamespace, 1);
  // The host journals every box it answers: not into the user's journal.
  const std::string state = std::string(szNamespace) + ".state";
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  unsetenv("OS2_RECORD");
  unsetenv("DISPLAY");
  const std::string hostPath =
      (std::filesystem::canonical("/proc/self/exe").parent_path() / "MLTRXHK.BIN").string();
  // Headless boxes are also written to standard error; keep the report readable.
  std::fflush(stderr);
  std::freopen("/dev/null", "w", stderr);

  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "Bench", BenchProc, 0, 0);
  HWND hwnd = WinCreateWindow(HWND_OBJECT, "Bench", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);

  const double sendBare = NanosPerSend(hwnd), postBare = NanosPerPostAndGet(hab, hwnd);
  for (int cProfiles : {10, 1000}) {
    ProfileList list(cProfiles);
    HookHost host(list, hostPath);
    if (!host.ok()) {
      std::printf("the hook host did not start\n");
      return 1;
    }
    if (cProfiles == 10) {
      const double sendHooked = NanosPerSend(hwnd), postHooked = NanosPerPostAndGet(hab, hwnd);
      std::printf("sent message:           %7.1f ns bare, %7.1f ns hooked, ratio %.2f\n", sendBare, sendHooked,
                  sendHooked / sendBare);
      std::printf("posted+retrieved:       %7.1f ns bare, %7.1f ns hooked, ratio %.2f\n", postBare, postHooked,
                  postHooked / postBare);
    }
    const auto [median, mean] = BoxMicros(ProfileText(cProfiles - 1));
    std::printf("box answered, %4d profiles: median %7.1f us, mean %7.1f us (%d boxes)\n", cProfiles, median, mean,
                kBoxes);
    if (cProfiles == 1000) ReportIdleWakeUps(host.pid());
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  std::filesystem::remove_all(szNamespace);
  std::filesystem::remove_all(state);
  return 0;
}
