#include "pty.h"

#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "sessionspawn.h"

extern char** environ;

namespace pmvio {
namespace {

// The terminal the session's programs expect: libvterm speaks xterm's
// sequences.
constexpr char kTerm[] = "TERM=xterm-256color";

bool IsExecutable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's file: a name with a slash as it is, else the first
// executable of that name on PATH, as a shell finds it.
std::string ProgramPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (IsExecutable(candidate)) return candidate;
  }
  return name;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> SessionEnvironment() {
  std::vector<std::string> env;
  for (char** p = environ; *p; ++p)
    if (std::strncmp(*p, "TERM=", 5) != 0) env.emplace_back(*p);
  env.emplace_back(kTerm);
  return env;
}

// The session id of a process, from its stat file under /proc (open as
// procFd); -1 when it is gone. Read with plain calls: the whole of /proc is
// read at every end of a session.
pid_t SessionOf(int procFd, const char* pid) {
  char path[32];
  std::snprintf(path, sizeof path, "%s/stat", pid);
  const int fd = openat(procFd, path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char stat[512];
  const ssize_t n = read(fd, stat, sizeof stat - 1);
  close(fd);
  if (n <= 0) return -1;
  stat[n] = '\0';
  const char* close = std::strrchr(stat, ')');
  long session = -1;
  if (!close || std::sscanf(close + 1, " %*c %*d %*d %ld", &session) != 1) return -1;
  return static_cast<pid_t>(session);
}

void KillSession(pid_t session) {
  DIR* proc = opendir("/proc");
  if (!proc) return;
  while (dirent* entry = readdir(proc)) {
    char* end;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (*end || pid <= 0) continue;
    if (SessionOf(dirfd(proc), entry->d_name) == session) kill(static_cast<pid_t>(pid), SIGKILL);
  }
  closedir(proc);
}

}  // namespace

std::unique_ptr<Pty> Pty::Start(const std::vector<std::string>& argv, int rows, int cols, std::string* error) {
  if (argv.empty()) return nullptr;
  std::vector<std::string> args = argv, env = SessionEnvironment();
  const std::string path = ProgramPath(argv[0]);
  std::vector<char*> argp = Pointers(args), envp = Pointers(env);
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    *error = std::string("cannot open a pseudo terminal: ") + std::strerror(errno);
    return nullptr;
  }
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  char slaveName[64];
  int rc = ttyname_r(slave, slaveName, sizeof slaveName);
  pid_t pid = -1;
  if (rc == 0) {
    const os2::SessionSpawnSetup setup(slaveName);
    rc = setup.ok() ? posix_spawn(&pid, path.c_str(), setup.actions(), setup.attr(), argp.data(), envp.data())
                    : ENOMEM;
  }
  close(slave);
  if (rc != 0) {
    close(master);
    *error = "cannot run " + path + ": " + std::strerror(rc);
    return nullptr;
  }
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  return std::unique_ptr<Pty>(new Pty(master, pid, pidfd));
}

Pty::~Pty() {
  HangUp();
  if (pidfd_ >= 0) close(pidfd_);
  close(master_);
}

void Pty::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal hung up: nobody reads any more
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void Pty::Resize(int rows, int cols) {
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  ioctl(master_, TIOCSWINSZ, &size);
}

bool Pty::Running() {
  if (!reaped_ && waitpid(program_, nullptr, WNOHANG) == program_) reaped_ = true;
  return !reaped_;
}

void Pty::HangUp() {
  if (hungUp_) return;
  hungUp_ = true;
  const pid_t foreground = tcgetpgrp(master_);
  if (foreground > 0) kill(-foreground, SIGHUP);
  if (!reaped_) kill(program_, SIGHUP);
  // The session's id outlives its leader while any member runs.
  KillSession(program_);
  Reap();
}

void Pty::Reap() {
  while (!reaped_) {
    if (waitpid(program_, nullptr, 0) == program_ || errno != EINTR) reaped_ = true;
  }
}

}  // namespace pmvio
