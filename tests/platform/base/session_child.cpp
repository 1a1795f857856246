// A program for the session tests, in two roles:
//   session_child report FILE ARGS...   writes what it sees of its process
//     (ids, standard handles, other open handles, environment, arguments)
//     into FILE, then waits to be killed (a minute at most);
//   session_child start PROGRAM INPUTS...   starts PROGRAM (an OS/2 path) as
//     a PM session with INPUTS as its arguments, prints "started PID" or
//     "error RC" and ends at once;
//   session_child starttext TYPE TITLE INPUTS...   starts a text session of
//     the session type as the test of the predefined profiles does (no
//     program name: the command processor, with INPUTS as its arguments),
//     prints as start does and ends at once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "os2.h"

namespace {

bool IsDevNull(int fd) {
  struct stat st, null;
  return fstat(fd, &st) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(st.st_mode) &&
         st.st_rdev == null.st_rdev;
}

// The open handles above the standard ones, probed before anything is opened.
std::string OpenHandles() {
  std::string list;
  for (int fd = 3; fd < 1024; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0) list += std::to_string(fd) + " ";
  }
  return list;
}

int Report(int argc, char** argv) {
  std::string handles = OpenHandles();
  std::string args;
  for (int i = 3; i < argc; ++i) args += std::string(argv[i]) + "|";
  const char* env = std::getenv("MOLTRAX_SESSION_TEST");
  std::string file = argv[2];
  {
    std::ofstream out(file + ".tmp");
    out << "pid=" << getpid() << "\nppid=" << getppid() << "\nsid=" << getsid(0)
        << "\ntty=" << isatty(0) << "\nstdin=" << IsDevNull(0) << "\nstdout=" << IsDevNull(1) << "\nstderr=" << IsDevNull(2)
        << "\nhandles=" << handles << "\nenv=" << (env ? env : "(none)") << "\nargs=" << args
        << "\n";
  }
  std::rename((file + ".tmp").c_str(), file.c_str());  // the report appears whole
  sleep(60);
  return 0;
}

std::string Inputs(int argc, char** argv, int first) {
  std::string inputs;
  for (int i = first; i < argc; ++i) inputs += std::string(i > first ? " " : "") + argv[i];
  return inputs;
}

int Started(STARTDATA& sd) {
  PID pid = 0;
  APIRET rc = DosStartSession(&sd, nullptr, &pid);
  if (rc != NO_ERROR) {
    std::printf("error %u\n", rc);
  } else {
    std::printf("started %u\n", pid);
  }
  return 0;
}

int Start(int argc, char** argv) {
  std::string inputs = Inputs(argc, argv, 3);
  STARTDATA sd{};
  sd.Length = 60;
  sd.FgBg = SSF_FGBG_BACK;
  sd.PgmName = argv[2];
  sd.PgmInputs = reinterpret_cast<PBYTE>(inputs.data());
  sd.InheritOpt = SSF_INHERTOPT_PARENT;
  sd.SessionType = SSF_TYPE_PM;
  return Started(sd);
}

int StartText(int argc, char** argv) {
  std::string inputs = Inputs(argc, argv, 4);
  STARTDATA sd{};
  sd.Length = 60;
  sd.FgBg = SSF_FGBG_BACK;
  sd.PgmTitle = argv[3];
  sd.PgmInputs = inputs.empty() ? nullptr : reinterpret_cast<PBYTE>(inputs.data());
  sd.InheritOpt = SSF_INHERTOPT_PARENT;
  sd.SessionType = static_cast<USHORT>(std::atoi(argv[2]));
  char objectBuffer[950];
  sd.ObjectBuffer = objectBuffer;
  sd.ObjectBuffLen = sizeof objectBuffer;
  return Started(sd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "report") return Report(argc, argv);
  if (argc >= 3 && std::string(argv[1]) == "start") return Start(argc, argv);
  if (argc >= 4 && std::string(argv[1]) == "starttext") return StartText(argc, argv);
  return 2;
}
