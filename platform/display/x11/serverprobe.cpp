/*
 * Tests whether an X server responds by sending the first request of the X protocol over a socket
 * of its own, without Xlib. The display name is parsed into a place, a non-blocking connect
 * reaches it over a Unix socket or TCP, and the set-up request goes out; the reply is awaited but
 * not read. One deadline, fixed once the name is parsed, is shared by the waits in poll. On
 * success the open socket is moved to the caller, which decides when it closes.
 */
#include "serverprobe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

namespace x11 {
namespace {

// Where a display name leads: a local display's socket, or a host's port.
struct Place {
  std::string host;  // empty: this machine's socket of the display
  int display = 0;
};

// "[host]:display[.screen]" with "unix" as this machine; other forms (a
// socket's path, a protocol prefix) are left to Xlib.
std::optional<Place> PlaceOf(const std::string& name) {
  // The last colon splits host from display, so a host that has colons itself stays whole.
  const size_t colon = name.rfind(':');
  if (colon == std::string::npos || name.find('/') != std::string::npos) return std::nullopt;
  if (colon > 0 && name[colon - 1] == ':') return std::nullopt;  // DECnet
  Place place;
  place.host = name.substr(0, colon);
  if (place.host == "unix") place.host.clear();
  // For "host:10.2" the colon is at 4 and the dot at 7, which leaves two characters, "10". Without
  // a dot the length is huge and substr stops at the end of the name.
  const std::string number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
  // Five digits at most keep std::stoi from overflowing and throwing.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 5)
    return std::nullopt;
  place.display = std::stoi(number);
  return place;
}

int Remaining(std::chrono::steady_clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  // Never negative, because poll takes a negative timeout as a wait without end.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Connects without blocking beyond the end; the connected socket or -1.
int ConnectBy(const sockaddr* address, socklen_t cb, int family, std::chrono::steady_clock::time_point end) {
  const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (connect(fd, address, cb) == 0) return fd;
  // The connect goes on in the background. The socket turns writable when it has ended, well or
  // badly, so SO_ERROR has to tell which.
  if (errno == EINPROGRESS) {
    pollfd pfd{fd, POLLOUT, 0};
    int err = 0;
    socklen_t cbErr = sizeof err;
    if (poll(&pfd, 1, Remaining(end)) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &cbErr) == 0 && err == 0)
      return fd;
  }
  close(fd);
  return -1;
}

// The display's local socket: the abstract one Xlib tries first, then the
// file.
int ConnectLocal(int display, std::chrono::steady_clock::time_point end) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
  for (bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name begins with a zero byte, which the cleared structure already has, so the
    // path starts at index 1. Its length counts as part of the name, hence the exact cb.
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
    const socklen_t cb = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    if (const int fd = ConnectBy(reinterpret_cast<const sockaddr*>(&address), cb, AF_UNIX, end); fd >= 0) return fd;
  }
  return -1;
}

int ConnectTcp(const Place& place, std::chrono::steady_clock::time_point end) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // Display 10 is TCP port 6010.
  const std::string port = std::to_string(6000 + place.display);
  if (getaddrinfo(place.host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) fd = ConnectBy(a->ai_addr, a->ai_addrlen, a->ai_family, end);
  freeaddrinfo(found);
  return fd;
}

}  // namespace

ProbeConnection::~ProbeConnection() {
  if (fd_ >= 0) close(fd_);
}

ProbeConnection& ProbeConnection::operator=(ProbeConnection&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    // The descriptor has one owner at a time: the -1 left behind keeps the other's destructor from
    // closing it.
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool ServerAnswers(const std::string& displayName, int timeoutMs, ProbeConnection* connection, std::string* why) {
  const std::optional<Place> place = PlaceOf(displayName);
  if (!place) return true;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  ProbeConnection server(place->host.empty() ? ConnectLocal(place->display, end) : ConnectTcp(*place, end));
  if (server.get() < 0) {
    *why = "cannot connect to the X server of display '" + displayName + "'";
    return false;
  }
  // A connection set-up without authorisation: whatever the server answers
  // (success, failure, authenticate), it answers.
  const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  pollfd pfd{server.get(), POLLIN, 0};
  // MSG_NOSIGNAL turns a connection the server has closed into an error here instead of a SIGPIPE
  // that would end the process.
  if (send(server.get(), setup, sizeof setup, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof setup) ||
      poll(&pfd, 1, Remaining(end)) != 1) {
    *why = "the X server of display '" + displayName + "' does not answer";
    return false;
  }
  *connection = std::move(server);
  return true;
}

}  // namespace x11
