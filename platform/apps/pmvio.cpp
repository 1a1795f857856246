// pmvio: the window of a text session. A frame whose client is a terminal
// running the user's shell (or the command given), as DosStartSession
// starts it for the text session types; it can be run directly too.
//
//   pmvio [--fullscreen] [--type N] [--title T] [--background] [command...]
//
// --fullscreen: an OS/2 full-screen session (the same as --type 1), shown
// maximised; --type N: the session type of DosStartSession (1 OS/2 full
// screen, 2 OS/2 window, 4 DOS full screen, 7 DOS window); --title T: the
// window's title; --background: shown behind the windows already there and
// not made active, as a session started in the background. Without a command the program is
// $SHELL, else /bin/sh.
//
// Exit status: 0 when the window closed; 64 for a bad command line; 1 when
// the session could not start (the reason on standard error).
//
// A request to end the process (SIGTERM, SIGINT, SIGHUP) closes the window
// as the user's close does: it asks first while the program runs.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "os2.h"
#include "pmsession.h"
#include "pmvio/window.h"

namespace {

constexpr int kExitUsage = 64;
constexpr int kExitNoSession = 1;

constexpr const char* kUsage =
    "usage: pmvio [--fullscreen] [--type N] [--title T] [--background] [command...]\n"
    "  --fullscreen  an OS/2 full-screen session, shown maximised (as --type 1)\n"
    "  --type N      the session type: 1 OS/2 full screen, 2 OS/2 window,\n"
    "                4 DOS full screen, 7 DOS window (default 2)\n"
    "  --title T     the window's title\n"
    "  --background  shown behind the other windows, not made active\n"
    "Without a command the session runs $SHELL, else /bin/sh.\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "pmvio: %s\n%s", problem.c_str(), kUsage);
  return kExitUsage;
}

std::optional<pmvio::SessionKind> KindOf(std::string_view type) {
  for (auto kind : {pmvio::SessionKind::kFullScreen, pmvio::SessionKind::kWindowed,
                    pmvio::SessionKind::kDosFullScreen, pmvio::SessionKind::kDosWindowed})
    if (type == std::to_string(static_cast<ULONG>(kind))) return kind;
  return std::nullopt;
}

std::optional<int> Parse(int argc, char** argv, pmvio::SessionOptions& options) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg.substr(0, 2) != "--") break;
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--fullscreen") {
      options.kind = pmvio::SessionKind::kFullScreen;
      continue;
    }
    if (arg == "--background") {
      options.background = true;
      continue;
    }
    if (i + 1 >= argc) return Usage("missing value of " + std::string(arg));
    const char* value = argv[++i];
    if (arg == "--title") {
      options.title = value;
    } else if (arg == "--type") {
      std::optional<pmvio::SessionKind> kind = KindOf(value);
      if (!kind) return Usage("bad session type " + std::string(value));
      options.kind = *kind;
    } else {
      return Usage("unknown option " + std::string(arg));
    }
  }
  for (; i < argc; ++i) options.command.emplace_back(argv[i]);
  if (options.command.empty()) {
    const char* shell = std::getenv("SHELL");
    options.command.emplace_back(shell && *shell ? shell : "/bin/sh");
  }
  if (options.title.empty()) options.title = options.command.front();
  return std::nullopt;
}

// A request to end the process closes the window, which asks first; one
// that comes before the window exists is kept for it.
class CloseOnSignal {
 public:
  CloseOnSignal() : registration_{nullptr, Handler} { DosSetExceptionHandler(&registration_); }
  ~CloseOnSignal() { DosUnsetExceptionHandler(&registration_); }
  CloseOnSignal(const CloseOnSignal&) = delete;
  CloseOnSignal& operator=(const CloseOnSignal&) = delete;

  void SetWindow(HWND frame) {
    std::lock_guard guard(lock_);
    frame_ = frame;
    if (frame && requested_) WinPostMsg(frame, WM_CLOSE, nullptr, nullptr);
  }

 private:
  static ULONG APIENTRY Handler(PEXCEPTIONREPORTRECORD report, PEXCEPTIONREGISTRATIONRECORD, PCONTEXTRECORD, PVOID) {
    if (report->ExceptionNum != XCPT_SIGNAL) return XCPT_CONTINUE_SEARCH;
    std::lock_guard guard(lock_);
    requested_ = true;
    if (frame_) WinPostMsg(frame_, WM_CLOSE, nullptr, nullptr);
    return XCPT_CONTINUE_EXECUTION;
  }

  EXCEPTIONREGISTRATIONRECORD registration_;
  static inline std::mutex lock_;
  static inline HWND frame_ = NULLHANDLE;
  static inline bool requested_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  pmvio::SessionOptions options;
  if (std::optional<int> status = Parse(argc, argv, options)) return *status;
  CloseOnSignal closeOnSignal;
  PmSession pm;
  if (!pm.ok()) {
    std::fputs("pmvio: cannot initialise the Presentation Manager\n", stderr);
    return kExitNoSession;
  }
  std::string error;
  const HWND frame = pmvio::CreateSessionWindow(pm.hab(), options, &error);
  if (!frame) {
    std::fprintf(stderr, "pmvio: %s\n", error.c_str());
    return kExitNoSession;
  }
  closeOnSignal.SetWindow(frame);
  QMSG qmsg;
  while (WinGetMsg(pm.hab(), &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(pm.hab(), &qmsg);
  closeOnSignal.SetWindow(NULLHANDLE);
  WinDestroyWindow(frame);
  return 0;
}
