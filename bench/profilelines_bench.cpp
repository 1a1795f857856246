// Filling the Actions page's multi-column list box with profile lines, as
// its refill does (the Undo button's): every line inserted sorted by
// InsertActionPrfLine with the window update off, then shown. Measured for
// 150 to 1500 profiles, a first fill and a refill of a full control, so
// that the growth shows. Run with "--screenshot FILE.png" it writes such a
// control holding the predefined profiles as a PNG instead.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "actionprflist.h"
#include "actionprfwalk.h"
#include "mclb.h"
#include "predefined.h"
#include "profiledata.h"
#include "settings/actionprfline.h"

namespace {

constexpr ULONG kListId = 562;

// The OS/2 path of a file beside this program.
std::string BesideProgram(const char* name) {
  char exe[CCHMAXPATH] = "";
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) std::abort();
  std::string dir(exe, n);
  dir.resize(dir.rfind('/') + 1);
  std::string os2 = "Z:";
  for (char c : dir + name) os2 += c == '/' ? '\\' : c;
  return os2;
}

// A PM thread with the resource library, a frame whose client stands for
// the Actions page, and the page's defined-profiles control on it.
class Page {
 public:
  Page() : hab_(WinInitialize(0)), hmq_(WinCreateMsgQueue(hab_, 0)) {
    hmod_ = WinLoadLibrary(hab_, BesideProgram("MLTRXENG.DLL").c_str());
    if (!hmod_) std::abort();
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, WC_STATIC, "Moltrax! \x10 Defined action profiles",
                                SS_BKGNDRECT, NULLHANDLE, 0, &page_);
    WinSetWindowPos(frame_, HWND_TOP, 40, 40, 560, 260, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    LONG widths[] = {11, 3, 6};
    MCLBCDATA cd{};
    cd.cb = sizeof cd;
    cd.pszTitles = const_cast<PSZ>("message text\x7F" "button\x7F" "action\x7F");
    std::strcpy(cd.szTitleFont, "8.Helv");
    std::strcpy(cd.szListFont, "8.Helv");
    cd.plWidths = widths;
    cd.usColumns = 3;
    cd.chSeparator = kActionPrfLineSeparator;
    list_ = MclbCreate(page_, page_, 0x80020808, 6, 6, 540, 210, HWND_TOP, kListId, &cd);
    if (!list_) std::abort();
  }
  ~Page() {
    WinDestroyWindow(frame_);
    WinDeleteLibrary(hab_, hmod_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // The page's refill: update off, all lines out, every record's line in,
  // the first line selected, update on, and the control painted.
  void Refill(const std::vector<ActionPrf*>& records) {
    WinEnableWindowUpdate(list_, FALSE);
    WinSendMsg(list_, LM_DELETEALL, nullptr, nullptr);
    for (ActionPrf* pPrf : records)
      if (!pPrf->fDeleted) InsertActionPrfLine(page_, hmod_, kListId, pPrf);
    WinSendMsg(list_, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    WinEnableWindowUpdate(list_, TRUE);
    WinInvalidateRect(list_, nullptr, TRUE);
    WinUpdateWindow(frame_);
  }

  HAB hab() const { return hab_; }
  HWND frame() const { return frame_; }
  HWND list() const { return list_; }

 private:
  HAB hab_;
  HMQ hmq_;
  HMODULE hmod_ = NULLHANDLE;
  HWND frame_ = NULLHANDLE, page_ = NULLHANDLE, list_ = NULLHANDLE;
};

// n user profile records in no order, with texts of 20 characters or so.
// (So many do not fit the 64 KiB of a private list: 1500 user profiles
// would need about 100 KiB of it, so the records stand alone here.)
class Profiles {
 public:
  explicit Profiles(int n) {
    for (int i = 0; i < n; ++i) {
      char text[32];
      const unsigned key = (i * 7919u) % 100000u;  // scattered, so that sorted insertion has work to do
      std::snprintf(text, sizeof text, "Close session %05u?", key);
      std::vector<BYTE>& record = records_.emplace_back(ACTIONPRF_FIXEDCB + std::strlen(text) + 1);
      ActionPrf* pPrf = reinterpret_cast<ActionPrf*>(record.data());
      pPrf->cb = static_cast<ULONG>(record.size());
      pPrf->ulButtonId = 1 + i % 9;
      pPrf->ulAction = i % 3;
      std::memcpy(pPrf->szMessage, text, std::strlen(text) + 1);
    }
  }
  std::vector<ActionPrf*> get() {
    std::vector<ActionPrf*> out;
    for (std::vector<BYTE>& record : records_) out.push_back(reinterpret_cast<ActionPrf*>(record.data()));
    return out;
  }

 private:
  std::vector<std::vector<BYTE>> records_;
};

void BM_FirstFill(benchmark::State& state) {
  Profiles profiles(static_cast<int>(state.range(0)));
  const std::vector<ActionPrf*> records = profiles.get();
  for (auto _ : state) {
    state.PauseTiming();
    {
      Page page;
      state.ResumeTiming();
      page.Refill(records);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FirstFill)->Arg(150)->Arg(375)->Arg(750)->Arg(1500)->Unit(benchmark::kMillisecond)->Complexity();

void BM_Refill(benchmark::State& state) {
  Profiles profiles(static_cast<int>(state.range(0)));
  const std::vector<ActionPrf*> records = profiles.get();
  Page page;
  page.Refill(records);
  for (auto _ : state) page.Refill(records);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Refill)->Arg(150)->Arg(375)->Arg(750)->Arg(1500)->Unit(benchmark::kMillisecond)->Complexity();

// The control with the predefined profiles of this system, as a PNG.
bool Screenshot(const char* path) {
  Page page;
  ProfileData data{};
  if (ResetActionPrfList(&data.pActionPrfList, 1) != NO_ERROR) return false;
  CreatePredefinedActionPrfs(page.hab(), &data);
  std::vector<ActionPrf*> records;
  WalkActionPrfList(data.pActionPrfList, [&](const ActionPrf* pPrf, ULONG) {
    records.push_back(const_cast<ActionPrf*>(pPrf));
    return true;
  });
  page.Refill(records);
  const bool written = PmScreenshotWindow(page.frame(), path);
  DosFreeMem(data.pActionPrfList);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) return Screenshot(argv[2]) ? 0 : 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
