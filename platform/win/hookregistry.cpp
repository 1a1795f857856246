#include "hookregistry.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "../base/uniquefd.h"

namespace pm {
namespace {

constexpr const char* kRegistryMutex = "\\SEM32\\PM\\HOOKREGISTRY";
// Only when an installer could not be watched by a process descriptor does
// the watcher look again on its own, this often.
constexpr int kFallbackPollMs = 250;

HMTX RegistryMutex() {
  static HMTX hmtx = [] {
    HMTX h = NULLHANDLE;
    for (int attempt = 0; attempt < 100; ++attempt) {
      APIRET rc = DosCreateMutexSem(kRegistryMutex, &h, 0, FALSE);
      if (rc == ERROR_DUPLICATE_NAME) rc = DosOpenMutexSem(kRegistryMutex, &h);
      if (rc == NO_ERROR) return h;
    }
    return HMTX{NULLHANDLE};
  }();
  return hmtx;
}

struct Installer {
  int pid;
  std::uint64_t start;
  bool operator<(const Installer& other) const {
    return pid != other.pid ? pid < other.pid : start < other.start;
  }
};

// What the watcher watches: a descriptor per living installer, and the
// pipe this process wakes it by.
class Watcher {
 public:
  explicit Watcher(PmShared* shared) : shared_(shared) {
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
  }
  void Wake() {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(wake_[1], &byte, 1);  // a full pipe is awake already
  }
  [[noreturn]] void Run() {
    for (;;) {
      const bool fAllWatched = Refresh();
      std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
      for (const auto& [installer, fd] : watched_) fds.push_back({fd.get(), POLLIN, 0});
      while (poll(fds.data(), fds.size(), fAllWatched ? -1 : kFallbackPollMs) < 0 && errno == EINTR) {
      }
      char drain[64];
      while (read(wake_[0], drain, sizeof drain) > 0) {
      }
    }
  }

 private:
  // Watches the registry's installers, forgets the gone ones and removes the
  // hooks of the dead. False when an installer could not be given a
  // descriptor, so that the watcher has to look again by itself.
  bool Refresh() {
    std::map<Installer, std::vector<std::uint32_t>> installers;
    {
      RegistryLock lock;
      if (!lock.owned()) return false;
      for (const SystemHook& hook : shared_->hooks)
        if (hook.serial) installers[{hook.installerPid, hook.installerStart}].push_back(hook.serial);
    }
    std::erase_if(watched_, [&](const auto& entry) { return !installers.count(entry.first); });
    bool fAllWatched = true;
    std::vector<std::uint32_t> dead;
    for (const auto& [installer, serials] : installers) {
      if (!watched_.count(installer)) {
        // The descriptor names whatever process has the pid now: it is the
        // installer only when the start time still matches after the open.
        const int fd = static_cast<int>(syscall(SYS_pidfd_open, installer.pid, 0));
        os2::UniqueFd watch(fd);
        const bool fSame = ProcessStartTime(installer.pid) == installer.start;
        if (fd >= 0 && fSame) {
          watched_.emplace(installer, std::move(watch));
          continue;
        }
        if (fd < 0 && errno != ESRCH && fSame) {
          fAllWatched = false;  // alive, but not to be watched this way
          continue;
        }
        dead.insert(dead.end(), serials.begin(), serials.end());
        continue;
      }
      pollfd exited{watched_.at(installer).get(), POLLIN, 0};
      if (poll(&exited, 1, 0) > 0) dead.insert(dead.end(), serials.begin(), serials.end());
    }
    if (!dead.empty()) RemoveDead(dead);
    return fAllWatched;
  }

  void RemoveDead(const std::vector<std::uint32_t>& dead) {
    RegistryLock lock;
    if (!lock.owned()) return;
    for (SystemHook& hook : shared_->hooks)
      if (hook.serial && std::find(dead.begin(), dead.end(), hook.serial) != dead.end()) hook.serial = 0;
    shared_->hookGeneration.fetch_add(1, std::memory_order_release);
  }

  PmShared* shared_;
  int wake_[2];
  std::map<Installer, os2::UniqueFd> watched_;
};

}  // namespace

RegistryLock::RegistryLock()
    : owned_(RegistryMutex() && DosRequestMutexSem(RegistryMutex(), SEM_INDEFINITE_WAIT) != ERROR_INVALID_HANDLE) {}

RegistryLock::~RegistryLock() {
  if (owned_) DosReleaseMutexSem(RegistryMutex());
}

std::optional<std::uint64_t> ProcessStartTime(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto paren = stat.rfind(')');
  if (paren == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(paren + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) return std::stoull(field);
  return std::nullopt;
}

bool InstallerAlive(const SystemHook& hook) { return ProcessStartTime(hook.installerPid) == hook.installerStart; }

void WatchHookInstallers(PmShared* shared) {
  static Watcher* watcher = [shared] {
    auto* w = new Watcher(shared);  // lives until the process ends, as its thread does
    std::thread([w] { w->Run(); }).detach();
    return w;
  }();
  watcher->Wake();
}

}  // namespace pm
