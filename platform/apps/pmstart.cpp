// pmstart: starts a session through DosStartSession, as OS/2's START command
// does, independent and in the background, and ends at once.
//
//   pmstart [--type N] [--title T] [PROGRAM [ARGUMENTS...]]
//
// N: the session type, 1 OS/2 full screen, 2 OS/2 window (the default),
// 3 Presentation Manager, 4 DOS full screen, 7 DOS window. PROGRAM is an
// OS/2 path or a host path; without it a text session runs the session's
// command processor (the user's shell), with ARGUMENTS as its arguments.
//
// Prints the session's process id; exit status 0, 64 for a bad command line,
// 1 when the session could not be started (with OS/2's error on standard error).
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "os2.h"

namespace {

constexpr int kExitUsage = 64;
constexpr int kExitNotStarted = 1;

constexpr const char* kUsage =
    "usage: pmstart [--type N] [--title T] [PROGRAM [ARGUMENTS...]]\n"
    "  N: 1 OS/2 full screen, 2 OS/2 window (default), 3 Presentation Manager,\n"
    "     4 DOS full screen, 7 DOS window\n"
    "Without PROGRAM a text session runs the user's shell.\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "pmstart: %s\n%s", problem.c_str(), kUsage);
  return kExitUsage;
}

// A host path becomes the OS/2 path of drive Z:, which is the host's root.
std::string Os2PathOf(std::string_view path) {
  if (path.empty() || path.front() != '/') return std::string(path);
  std::string os2 = "Z:";
  for (char c : path) os2 += c == '/' ? '\\' : c;
  return os2;
}

}  // namespace

int main(int argc, char** argv) {
  USHORT type = SSF_TYPE_WINDOWABLEVIO;
  std::string title, program, inputs;
  int i = 1;
  for (; i < argc && std::string_view(argv[i]).substr(0, 2) == "--"; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) return Usage("missing value of " + std::string(arg));
    const char* value = argv[++i];
    if (arg == "--type") {
      char* end = nullptr;
      const long n = std::strtol(value, &end, 10);
      if (*end || n < 1 || n > 7) return Usage("bad session type " + std::string(value));
      type = static_cast<USHORT>(n);
    } else if (arg == "--title") {
      title = value;
    } else {
      return Usage("unknown option " + std::string(arg));
    }
  }
  if (i < argc) program = Os2PathOf(argv[i++]);
  for (; i < argc; ++i) inputs += std::string(inputs.empty() ? "" : " ") + argv[i];
  char objectBuffer[950] = "";
  STARTDATA sd{};
  sd.Length = 60;
  sd.Related = SSF_RELATED_INDEPENDENT;
  sd.FgBg = SSF_FGBG_BACK;
  sd.PgmTitle = title.empty() ? nullptr : title.data();
  sd.PgmName = program.empty() ? nullptr : program.data();
  sd.PgmInputs = inputs.empty() ? nullptr : reinterpret_cast<PBYTE>(inputs.data());
  sd.InheritOpt = SSF_INHERTOPT_PARENT;
  sd.SessionType = type;
  sd.ObjectBuffer = objectBuffer;
  sd.ObjectBuffLen = sizeof objectBuffer;
  PID pid = 0;
  const APIRET rc = DosStartSession(&sd, nullptr, &pid);
  if (rc != NO_ERROR) {
    std::fprintf(stderr, "pmstart: the session could not be started: error %u\n", static_cast<unsigned>(rc));
    return kExitNotStarted;
  }
  std::printf("%u\n", static_cast<unsigned>(pid));
  return 0;
}
