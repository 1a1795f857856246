// Sessions: a Presentation Manager program started as an independent
// process. It is started through an intermediate child that exits at once,
// so the program is never the starter's child (no zombie, nothing to reap)
// and outlives it; the program leads a session of its own and has no
// console. A close-on-exec pipe carries the program's process id, or the
// errno of a failed start, back to the starter before the call returns.
//
// Neither the intermediate nor the program copies the starter: the
// intermediate is a vfork child, which borrows the starter's memory while
// the starter waits, and it starts the program with posix_spawn, which does
// the same up to the program's exec. A copy of a large process (a PM
// program under the sanitizers holds tens of megabytes) costs its page
// tables twice and leaves the starter's pages to be copied on its writes.
//
// A text session is the platform's text session window, pmvio, running the
// session's program in a terminal of its own; it is started the same way.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os2.h"
#include "paths.h"
#include "sessionspawn.h"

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

void AddWords(StringVector& argv, PCSZ inputs) {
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
}

StringVector Arguments(const std::string& program, PCSZ inputs) {
  StringVector argv;
  argv.Add(program);
  AddWords(argv, inputs);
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

// In the intermediate child: starts the program, reports its process id or
// the errno of its failed start, and ends at once.
[[noreturn]] void StartProgram(int reportFd, const os2::SessionSpawnSetup& setup, const char* path, char** argv,
                               char** envp) {
  pid_t pid = 0;
  const int error = posix_spawn(&pid, path, setup.actions(), setup.attr(), argv, envp);
  if (error != 0) {
    Send(reportFd, Report::kFailed, error);
  } else {
    Send(reportFd, Report::kStarted, pid);
  }
  _exit(0);
}

// Every signal blocked in the calling thread while it lives: a handler of
// the starter must not run in the intermediate, which shares its memory.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &saved_);
  }
  ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t saved_;
};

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
  const os2::SessionSpawnSetup setup("/dev/null");
  if (!setup.ok()) return ERROR_NOT_ENOUGH_MEMORY;
  pid_t intermediate;
  {
    const AllSignalsBlocked blocked;
    intermediate = vfork();
    if (intermediate == 0) StartProgram(pipe.fds[1], setup, path.c_str(), argv, envp);
  }
  if (intermediate < 0) return ERROR_NOT_ENOUGH_MEMORY;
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

bool IsTextSession(USHORT type) {
  return type == SSF_TYPE_FULLSCREEN || type == SSF_TYPE_WINDOWABLEVIO || type == SSF_TYPE_VDM ||
         type == SSF_TYPE_WINDOWEDVDM;
}

// The text session window lives beside the base library.
std::string TextSessionProgram() {
  Dl_info info;
  if (!dladdr(reinterpret_cast<const void*>(&TextSessionProgram), &info) || !info.dli_fname) return "pmvio";
  const std::string self = info.dli_fname;
  const size_t slash = self.rfind('/');
  return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/pmvio";
}

// A variable of an environment block (NAME=VALUE strings, NUL after each and
// after the last), or of the starter's environment without a block.
std::optional<std::string> Variable(PCSZ block, std::string_view name) {
  auto match = [name](PCSZ entry) -> std::optional<std::string> {
    const std::string_view text(entry);
    if (text.size() > name.size() && text.substr(0, name.size()) == name && text[name.size()] == '=')
      return std::string(text.substr(name.size() + 1));
    return std::nullopt;
  };
  if (block) {
    for (PCSZ p = block; *p; p += std::char_traits<char>::length(p) + 1)
      if (auto value = match(p)) return value;
    return std::nullopt;
  }
  for (char** p = environ; *p; ++p)
    if (auto value = match(*p)) return value;
  return std::nullopt;
}

// What the text session runs: the named program, else the session's shell.
std::optional<std::string> SessionProgram(const STARTDATA& sd) {
  if (sd.PgmName && *sd.PgmName) return os2::HostPathFromOs2(sd.PgmName);
  std::optional<std::string> shell = Variable(reinterpret_cast<PCSZ>(sd.Environment), "SHELL");
  return shell && !shell->empty() ? *shell : "/bin/sh";
}

// Whether the program can be run: 0, or the OS/2 error of its start, given
// at once rather than by a window that ends.
APIRET CheckRunnable(const std::string& program) {
  if (program.find('/') == std::string::npos) return NO_ERROR;  // found on PATH by the window
  struct stat st;
  if (stat(program.c_str(), &st) != 0) return Os2ErrorOfStart(errno, program);
  if (!S_ISREG(st.st_mode)) return ERROR_FILE_NOT_FOUND;
  return access(program.c_str(), X_OK) == 0 ? NO_ERROR : Os2ErrorOfStart(EACCES, program);
}

// The text session window's command line for the session.
APIRET TextSessionArguments(const STARTDATA& sd, const std::string& window, StringVector* argv) {
  std::optional<std::string> program = SessionProgram(sd);
  if (!program) return ERROR_PATH_NOT_FOUND;
  if (APIRET rc = CheckRunnable(*program)) return rc;
  argv->Add(window);
  argv->Add("--type");
  argv->Add(std::to_string(sd.SessionType));
  if (sd.PgmTitle && *sd.PgmTitle) {
    argv->Add("--title");
    argv->Add(sd.PgmTitle);
  }
  if (sd.FgBg == SSF_FGBG_BACK) argv->Add("--background");
  argv->Add("--");
  argv->Add(*program);
  AddWords(*argv, reinterpret_cast<PCSZ>(sd.PgmInputs));
  return NO_ERROR;
}

APIRET StartSession(const std::string& path, StringVector& argv, const STARTDATA& sd, pid_t* pid) {
  StringVector envp = Environment(reinterpret_cast<PCSZ>(sd.Environment));
  return Start(path, argv.Get(), envp.Get(), pid);
}

}  // namespace

extern "C" {

APIRET APIENTRY DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid) {
  if (!psd || psd->Length != kOs2StartDataLength || psd->Related != SSF_RELATED_INDEPENDENT) {
    return ERROR_INVALID_PARAMETER;
  }
  std::string path;
  StringVector argv;
  if (IsTextSession(psd->SessionType)) {
    path = TextSessionProgram();
    if (APIRET rc = TextSessionArguments(*psd, path, &argv)) return rc;
  } else if (psd->SessionType == SSF_TYPE_PM && psd->PgmName) {
    auto host = os2::HostPathFromOs2(psd->PgmName);
    if (!host) return ERROR_PATH_NOT_FOUND;
    path = *host;
    argv = Arguments(path, reinterpret_cast<PCSZ>(psd->PgmInputs));
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  pid_t pid = 0;
  APIRET rc = StartSession(path, argv, *psd, &pid);
  if (rc != NO_ERROR) return rc;
  if (pidSession) *pidSession = pid;  // the program leads its session
  if (ppid) *ppid = pid;
  return NO_ERROR;
}

}  // extern "C"
