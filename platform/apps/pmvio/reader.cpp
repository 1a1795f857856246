#include "reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace pmvio {
namespace {

// A program that writes faster than the window draws waits for it beyond
// this much unread output, as it would on a slow terminal.
constexpr size_t kMaxPending = 1 << 20;
constexpr size_t kChunk = 65536;

}  // namespace

OutputReader::OutputReader(int master, int programEnd, HWND notify)
    : master_(master), programEnd_(programEnd), notify_(notify) {
  if (pipe2(stop_, O_CLOEXEC) != 0) stop_[0] = stop_[1] = -1;
  thread_ = std::thread([this] { Run(); });
}

OutputReader::~OutputReader() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  taken_.notify_all();
  if (stop_[1] >= 0) close(stop_[1]);  // the thread wakes to the pipe's end
  thread_.join();
  if (stop_[0] >= 0) close(stop_[0]);
}

std::string OutputReader::Take() {
  std::string out;
  {
    std::lock_guard guard(lock_);
    out.swap(pending_);
    posted_ = false;
  }
  taken_.notify_all();
  return out;
}

void OutputReader::Append(const char* bytes, size_t n) {
  std::unique_lock guard(lock_);
  taken_.wait(guard, [this] { return stopping_ || pending_.size() < kMaxPending; });
  pending_.append(bytes, n);
  if (!posted_ && !stopping_) posted_ = WinPostMsg(notify_, WMU_OUTPUT, nullptr, nullptr);
}

// One read of what the terminal has; false when nothing more will come
// from it (every slave side closed: the terminal hung up).
bool OutputReader::ReadOnce(bool* hungUp) {
  char buffer[kChunk];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) {
    Append(buffer, static_cast<size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  *hungUp = true;
  return false;
}

void OutputReader::Run() {
  bool hungUp = false;
  for (;;) {
    pollfd fds[3] = {{stop_[0], POLLIN, 0}, {programEnd_, POLLIN, 0}, {hungUp ? -1 : master_, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents) return;
    if (fds[2].revents) ReadOnce(&hungUp);
    if (fds[1].revents || (hungUp && programEnd_ < 0)) break;
  }
  // The program ended: what it wrote last is still to be read.
  pollfd last{master_, POLLIN, 0};
  while (!hungUp && poll(&last, 1, 0) > 0 && (last.revents & POLLIN) && ReadOnce(&hungUp)) {
  }
  WinPostMsg(notify_, WMU_ENDED, nullptr, nullptr);
}

}  // namespace pmvio
