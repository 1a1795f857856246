// Sessions: a Presentation Manager program started as an independent
// process. It is started through an intermediate child that exits at once,
// so the program is never the starter's child (no zombie, nothing to reap)
// and outlives it; the program leads a session of its own and has no
// console. A close-on-exec pipe carries the program's process id, or the
// errno of a failed start, back to the starter before the call returns.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "os2.h"
#include "paths.h"

extern char** environ;

namespace {

constexpr USHORT kOs2StartDataLength = 60;

// A NULL-terminated argument or environment vector over owned strings,
// built before the fork: the child may only make async-signal-safe calls.
class StringVector {
 public:
  void Add(std::string s) { strings_.push_back(std::move(s)); }
  char** Get() {
    pointers_.clear();
    for (auto& s : strings_) pointers_.push_back(s.data());
    pointers_.push_back(nullptr);
    return pointers_.data();
  }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

StringVector Arguments(const std::string& program, PCSZ inputs) {
  StringVector argv;
  argv.Add(program);
  std::string word;
  for (PCSZ p = inputs; p && *p; ++p) {
    if (*p == ' ' || *p == '\t') {
      if (!word.empty()) argv.Add(std::move(word));
      word.clear();
    } else {
      word += *p;
    }
  }
  if (!word.empty()) argv.Add(std::move(word));
  return argv;
}

StringVector Environment(PCSZ block) {
  StringVector envp;
  if (block) {
    for (PCSZ p = block; *p; p += std::char_traits<char>::length(p) + 1) envp.Add(p);
  } else {
    for (char** p = environ; *p; ++p) envp.Add(*p);
  }
  return envp;
}

// What travels on the report pipe; a write of one record is atomic.
struct Report {
  enum Kind : int { kStarted, kFailed } kind;
  int value;  // the program's process id, or the errno of the failed start
};

void Send(int fd, Report::Kind kind, int value) {
  Report report{kind, value};
  while (write(fd, &report, sizeof report) < 0 && errno == EINTR) {
  }
}

// In the program's process: no console, no handle of the starter, default
// signal handling with nothing blocked, then the program.
[[noreturn]] void RunProgram(int reportFd, const char* path, char** argv, char** envp) {
  setsid();
  int report = fcntl(reportFd, F_DUPFD_CLOEXEC, 3);  // clear of the standard handles
  int null = open("/dev/null", O_RDWR);
  if (report < 0 || null < 0) _exit(127);
  for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  execve(path, argv, envp);
  Send(report, Report::kFailed, errno);
  _exit(127);
}

// In the intermediate child: starts the program and ends at once.
[[noreturn]] void StartProgram(int reportFd, const char* path, char** argv, char** envp) {
  pid_t pid = fork();
  if (pid == 0) RunProgram(reportFd, path, argv, envp);
  if (pid < 0) {
    Send(reportFd, Report::kFailed, errno);
  } else {
    Send(reportFd, Report::kStarted, pid);
  }
  _exit(0);
}

// The pipe's two ends, closed on every way out.
struct ReportPipe {
  int fds[2] = {-1, -1};
  ReportPipe() {
    if (pipe2(fds, O_CLOEXEC) != 0) fds[0] = fds[1] = -1;
  }
  ~ReportPipe() {
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
  void CloseWriteEnd() {
    close(fds[1]);
    fds[1] = -1;
  }
};

bool DirectoryExists(const std::string& path) {
  size_t slash = path.rfind('/');
  struct stat st;
  return slash != std::string::npos && stat(path.substr(0, slash + 1).c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

// What EACCES means for OS/2, which knows no execute permission: a program
// file that is there but may not be run (its mode, a noexec mount) is one the
// system marked invalid; anything else by that name (a directory) is no
// program file; a path that cannot be searched is not found. A failed start
// is thus never ERROR_ACCESS_DENIED, which callers take for an object in use.
APIRET Os2ErrorOfRefusedStart(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return ERROR_PATH_NOT_FOUND;
  return S_ISREG(st.st_mode) ? ERROR_EXE_MARKED_INVALID : ERROR_FILE_NOT_FOUND;
}

APIRET Os2ErrorOfStart(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      return DirectoryExists(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
      return Os2ErrorOfRefusedStart(path);
    case ENOMEM:
    case EAGAIN:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_BAD_EXE_FORMAT;
  }
}

// Starts the program and waits only for its start: the process id, or the
// OS/2 error of the failed start.
APIRET Start(const std::string& path, char** argv, char** envp, pid_t* started) {
  ReportPipe pipe;
  if (pipe.fds[0] < 0) return ERROR_NOT_ENOUGH_MEMORY;
  pid_t intermediate = fork();
  if (intermediate < 0) return ERROR_NOT_ENOUGH_MEMORY;
  if (intermediate == 0) StartProgram(pipe.fds[1], path.c_str(), argv, envp);
  pipe.CloseWriteEnd();
  while (waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
  }
  // Ends when the program has executed (or failed) and the intermediate is gone.
  std::optional<int> failure;
  Report report;
  ssize_t n;
  while ((n = read(pipe.fds[0], &report, sizeof report)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n != sizeof report) return ERROR_BAD_EXE_FORMAT;
    if (report.kind == Report::kStarted) *started = report.value;
    if (report.kind == Report::kFailed) failure = report.value;
  }
  return failure ? Os2ErrorOfStart(*failure, path) : NO_ERROR;
}

}  // namespace

extern "C" {

APIRET APIENTRY DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid) {
  if (!psd || psd->Length != kOs2StartDataLength || psd->Related != SSF_RELATED_INDEPENDENT ||
      psd->SessionType != SSF_TYPE_PM || !psd->PgmName) {
    return ERROR_INVALID_PARAMETER;
  }
  auto path = os2::HostPathFromOs2(psd->PgmName);
  if (!path) return ERROR_PATH_NOT_FOUND;
  StringVector argv = Arguments(*path, reinterpret_cast<PCSZ>(psd->PgmInputs));
  StringVector envp = Environment(reinterpret_cast<PCSZ>(psd->Environment));
  pid_t pid = 0;
  APIRET rc = Start(*path, argv.Get(), envp.Get(), &pid);
  if (rc != NO_ERROR) return rc;
  if (pidSession) *pidSession = pid;  // the program leads its session
  if (ppid) *ppid = pid;
  return NO_ERROR;
}

}  // extern "C"
