// What one look-up of the recognition hook costs, part by part and whole, and
// what the control program's publish of a full list costs. The named objects
// live in a namespace of the benchmark's own, set up as a running Moltrax!
// has them: another process (standing for the hook host) has created the
// update mutex and holds the published block, so that the benchmark, like
// the hook in any other process, gets and gives back its own access.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <string>

#include "actionprflist.h"
#include "actionprfwalk.h"
#include "moltrax_names.h"
#include "os2.h"

namespace {

// A message box text that no profile has; it shares the profiles' prefix,
// so that every comparison reads a few bytes.
constexpr char kBoxText[] = "Profile text no none";

// A private list of user profiles with 20-character texts, freed on the way out.
class ProfileList {
 public:
  explicit ProfileList(int cProfiles, bool fFill = false) {
    if (ResetActionPrfList(&pList_, 1) != NO_ERROR) std::abort();
    for (int i = 0; i < cProfiles; ++i) Append(Text(i));
    // One long profile takes the rest, for a list of exactly 65536 bytes.
    if (fFill) Append(std::string(ACTIONPRFLIST_MAXCB - QueryActionPrfListSize(pList_) - 45, 'f'));
  }
  ~ProfileList() { DosFreeMem(pList_); }
  ProfileList(const ProfileList&) = delete;
  ProfileList& operator=(const ProfileList&) = delete;

  PActionPrfList get() const { return pList_; }

 private:
  static std::string Text(int i) {
    char sz[32];
    std::snprintf(sz, sizeof sz, "Profile text no %04d", i);
    return sz;
  }

  void Append(const std::string& text) {
    std::string record(ACTIONPRF_FIXEDCB, '\0');
    record += text;
    record += '\0';
    PActionPrf pTemplate = reinterpret_cast<PActionPrf>(record.data());
    pTemplate->ulButtonId = 6;
    pTemplate->fActive = 1;
    if (!AppendActionPrf(pList_, pTemplate)) std::abort();
  }

  PActionPrfList pList_ = nullptr;
};

// The update mutex and the published block, as the hook host holds them.
class RunningObjects {
 public:
  RunningObjects() {
    const ProfileList empty(0);
    if (DosCreateMutexSem(SEM_UPDATE, &hmtx_, 0, FALSE) != NO_ERROR ||
        PublishActionPrfList(empty.get(), &pShared_, TRUE) != NO_ERROR)
      std::abort();
  }
  ~RunningObjects() {
    DosFreeMem(pShared_);
    DosCloseMutexSem(hmtx_);
  }
  RunningObjects(const RunningObjects&) = delete;
  RunningObjects& operator=(const RunningObjects&) = delete;

 private:
  HMTX hmtx_ = NULLHANDLE;
  PActionPrfList pShared_ = nullptr;
};

void PublishProfiles(int cProfiles) {
  const ProfileList list(cProfiles);
  if (PublishActionPrfList(list.get(), nullptr, FALSE) != NO_ERROR) std::abort();
}

void BM_GetAndFreeSharedBlock(benchmark::State& state) {
  for (auto _ : state) {
    PVOID pv = nullptr;
    if (DosGetNamedSharedMem(&pv, SHAREMEM_ACTIONPRFLIST, PAG_READ | PAG_WRITE) != NO_ERROR) std::abort();
    DosFreeMem(pv);
  }
}
BENCHMARK(BM_GetAndFreeSharedBlock)->Unit(benchmark::kMicrosecond);

void BM_OpenRequestReleaseCloseMutex(benchmark::State& state) {
  for (auto _ : state) {
    HMTX hmtx = NULLHANDLE;
    if (DosOpenMutexSem(SEM_UPDATE, &hmtx) != NO_ERROR || DosRequestMutexSem(hmtx, UPDATE_MUTEX_TIMEOUT) != NO_ERROR)
      std::abort();
    DosReleaseMutexSem(hmtx);
    DosCloseMutexSem(hmtx);
  }
}
BENCHMARK(BM_OpenRequestReleaseCloseMutex)->Unit(benchmark::kMicrosecond);

void BM_WalkWithoutMatch(benchmark::State& state) {
  PublishProfiles(static_cast<int>(state.range(0)));
  PVOID pv = nullptr;
  if (DosGetNamedSharedMem(&pv, SHAREMEM_ACTIONPRFLIST, PAG_READ | PAG_WRITE) != NO_ERROR) std::abort();
  for (auto _ : state) benchmark::DoNotOptimize(FindActiveActionPrf(static_cast<const ActionPrfList*>(pv), kBoxText));
  DosFreeMem(pv);
}
BENCHMARK(BM_WalkWithoutMatch)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Steps 7 to 11 of a look-up: block, mutex, walk, and everything given back.
void BM_WholeLookUp(benchmark::State& state) {
  PublishProfiles(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PVOID pv = nullptr;
    HMTX hmtx = NULLHANDLE;
    if (DosGetNamedSharedMem(&pv, SHAREMEM_ACTIONPRFLIST, PAG_READ | PAG_WRITE) != NO_ERROR ||
        DosOpenMutexSem(SEM_UPDATE, &hmtx) != NO_ERROR || DosRequestMutexSem(hmtx, UPDATE_MUTEX_TIMEOUT) != NO_ERROR)
      std::abort();
    benchmark::DoNotOptimize(FindActiveActionPrf(static_cast<const ActionPrfList*>(pv), kBoxText));
    DosReleaseMutexSem(hmtx);
    DosCloseMutexSem(hmtx);
    DosFreeMem(pv);
  }
}
BENCHMARK(BM_WholeLookUp)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PublishFullList(benchmark::State& state) {
  const ProfileList full(1000, true);
  for (auto _ : state)
    if (PublishActionPrfList(full.get(), nullptr, FALSE) != NO_ERROR) std::abort();
  state.SetBytesProcessed(state.iterations() * QueryActionPrfListSize(full.get()));
}
BENCHMARK(BM_PublishFullList)->Unit(benchmark::kMicrosecond);

// Runs in a process of its own: holds the running objects until the
// benchmark closes the pipe.
[[noreturn]] void HoldRunningObjects(int fdReady, int fdDone) {
  {
    const RunningObjects running;
    char ready = 1;
    if (write(fdReady, &ready, 1) != 1) std::_Exit(1);
    char done;
    while (read(fdDone, &done, 1) > 0) {
    }
  }
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  char szDir[] = "/dev/shm/moltrax-bench-XXXXXX";
  if (!mkdtemp(szDir)) return 1;
  setenv("OS2_NAMESPACE", (std::string(szDir) + "/namespace").c_str(), 1);
  benchmark::Initialize(&argc, argv);
  int ready[2], done[2];
  if (pipe(ready) != 0 || pipe(done) != 0) return 1;
  pid_t holder = fork();
  if (holder == 0) {
    close(ready[0]);
    close(done[1]);
    HoldRunningObjects(ready[1], done[0]);
  }
  close(ready[1]);
  close(done[0]);
  char byte;
  int rc = holder > 0 && read(ready[0], &byte, 1) == 1 ? 0 : 1;
  if (rc == 0) benchmark::RunSpecifiedBenchmarks();
  close(done[1]);
  if (holder > 0) waitpid(holder, nullptr, 0);
  benchmark::Shutdown();
  std::filesystem::remove_all(szDir);
  return rc;
}
