// The cost of a message with and without a system-wide hook, and of a
// post/get round trip. Prints nanoseconds per operation and the ratio of a
// hooked WinSendMsg to a plain one, measured in the same process.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "os2.h"

namespace {

constexpr int kIterations = 200000;
constexpr int kRounds = 7;

MRESULT EXPENTRY BenchWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) return mp1;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

template <typename Op>
double NsPerOp(Op op) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kIterations; ++i) op(i);
  std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / kIterations;
}

std::string Os2Path(const std::string& hostPath) {
  std::string path = "Z:" + hostPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

}  // namespace

int main() {
  char dir[] = "/dev/shm/moltrax-pmbench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  setenv("OS2_NAMESPACE", (std::string(dir) + "/namespace").c_str(), 1);

  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "Bench", BenchWndProc, 0, 0);
  HWND hwnd = WinCreateWindow(HWND_OBJECT, "Bench", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  auto send = [hwnd](int i) { WinSendMsg(hwnd, WM_USER, MPFROMLONG(i), nullptr); };

  HMODULE hmod = NULLHANDLE;
  PFN hook = nullptr;
  std::string module = Os2Path(std::string(MOLTRAX_BENCH_MODULE_DIR) + "/BENCHHOOK.DLL");
  if (DosLoadModule(nullptr, 0, module.c_str(), &hmod) != NO_ERROR ||
      DosQueryProcAddr(hmod, 1, nullptr, &hook) != NO_ERROR) {
    std::fprintf(stderr, "cannot load the benchmark hook\n");
    return 1;
  }
  // Rounds without and with the hook alternate, so that the load of the
  // machine weighs on both alike; the best round of each counts.
  double plain = 1e18, hooked = 1e18;
  for (int round = 0; round < kRounds; ++round) {
    plain = std::min(plain, NsPerOp(send));
    if (!WinSetHook(hab, NULLHANDLE, HK_SENDMSG, hook, hmod)) {
      std::fprintf(stderr, "cannot install the benchmark hook\n");
      return 1;
    }
    hooked = std::min(hooked, NsPerOp(send));
    WinReleaseHook(hab, NULLHANDLE, HK_SENDMSG, hook, hmod);
  }

  QMSG qmsg;
  double roundTrip = NsPerOp([&](int i) {
    WinPostMsg(hwnd, WM_USER, MPFROMLONG(i), nullptr);
    WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0);
    WinDispatchMsg(hab, &qmsg);
  });

  std::printf("WinSendMsg, no hook:                       %8.1f ns\n", plain);
  std::printf("WinSendMsg, a system-wide hook that ignores: %6.1f ns\n", hooked);
  std::printf("WinPostMsg + WinGetMsg + WinDispatchMsg:   %8.1f ns\n", roundTrip);
  std::printf("ratio hooked / plain WinSendMsg:           %8.2f (goal: below 1.5)\n", hooked / plain);

  WinDestroyWindow(hwnd);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  std::filesystem::remove_all(dir);
  return 0;
}
