#include "journalwatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "journalfile.h"

namespace {

// A line appended, the file moved to journal.1, made anew or emptied.
constexpr uint32_t kChanges = IN_MODIFY | IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE;

}  // namespace

JournalWatch::JournalWatch(HWND hwnd, ULONG msg) : hwnd_(hwnd), msg_(msg) {
  if (MakeJournalDirectory() != 0) return;
  inotifyFd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  stopFd_ = eventfd(0, EFD_CLOEXEC);
  if (inotifyFd_ < 0 || stopFd_ < 0 || inotify_add_watch(inotifyFd_, JournalDirectory().c_str(), kChanges) < 0)
    return;
  thread_ = std::thread(&JournalWatch::Run, this);
}

JournalWatch::~JournalWatch() {
  if (thread_.joinable()) {
    // An eventfd's counter takes a one whenever it is not near its end.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t cb = write(stopFd_, &one, sizeof one);
    thread_.join();
  }
  if (stopFd_ >= 0) close(stopFd_);
  if (inotifyFd_ >= 0) close(inotifyFd_);
}

void JournalWatch::Run() {
  pollfd fds[2] = {{inotifyFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
  while (poll(fds, 2, -1) >= 0 || errno == EINTR) {
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    // The events themselves do not matter: the page reads what changed.
    alignas(inotify_event) char buffer[4096];
    while (read(inotifyFd_, buffer, sizeof buffer) > 0) {
    }
    if (!fPosted_.exchange(true)) WinPostMsg(hwnd_, msg_, nullptr, nullptr);
  }
}
