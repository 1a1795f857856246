// MLTRXAT.BIN: the desktop bridge. Started by the hook host, it answers the
// desktop's own (GTK, Qt) confirmation dialogs with the published action
// profiles, through the session's accessibility bus, and ends as soon as
// the host is gone or it is told to (SIGTERM, SIGINT, SIGHUP).
#include <atspi/atspi.h>
#include <glib-unix.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "accessibilitybus.h"
#include "desktopbridge.h"
#include "dialogwatch.h"
#include "hostwatch.h"

namespace {

// The main loop, unreferenced when it goes.
class MainLoop {
 public:
  MainLoop() : loop_(g_main_loop_new(nullptr, FALSE)) {}
  ~MainLoop() { g_main_loop_unref(loop_); }
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;
  void Run() { g_main_loop_run(loop_); }
  static gboolean Quit(gpointer pLoop) {
    g_main_loop_quit(static_cast<MainLoop*>(pLoop)->loop_);
    // The loop runs no more; each source goes with its guard.
    return G_SOURCE_CONTINUE;
  }
  static gboolean QuitOnEnd(gint, GIOCondition, gpointer pLoop) { return Quit(pLoop); }

 private:
  GMainLoop* loop_;
};

// A source of the main loop, removed when it goes.
class LoopSource {
 public:
  explicit LoopSource(guint id) : id_(id) {}
  ~LoopSource() { g_source_remove(id_); }
  LoopSource(const LoopSource&) = delete;
  LoopSource& operator=(const LoopSource&) = delete;

 private:
  guint id_;
};

// The library's connection to the accessibility bus, closed when it goes.
struct AtspiSession {
  ~AtspiSession() { atspi_exit(); }
};

int NotAnswered(const std::string& why) {
  std::fprintf(stderr, "%s: native dialogs are not answered: %s\n", BRIDGE_PROGRAM, why.c_str());
  return BRIDGE_EXIT_NO_BUS;
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  const HostWatch host;
  if (!host.ok()) return 0;
  // The end is awaited from the start: a signal or the host's end during
  // the set-up ends the run as soon as the loop runs.
  MainLoop loop;
  const LoopSource hostGone(g_unix_fd_add(host.fd(), G_IO_IN, &MainLoop::QuitOnEnd, &loop));
  const LoopSource term(g_unix_signal_add(SIGTERM, &MainLoop::Quit, &loop));
  const LoopSource interrupt(g_unix_signal_add(SIGINT, &MainLoop::Quit, &loop));
  const LoopSource hangUp(g_unix_signal_add(SIGHUP, &MainLoop::Quit, &loop));
  AccessibilityBus bus;
  if (std::string why = FindAccessibilityBus(bus); !why.empty()) return NotAnswered(why);
  const AccessibilityEnabled enabled(bus.session.get());
  // The library finds the bus where the session bus said it is.
  g_setenv("AT_SPI_BUS_ADDRESS", bus.address.c_str(), TRUE);
  if (atspi_init() != 0) return NotAnswered("the accessibility bus at " + bus.address + " cannot be reached");
  const AtspiSession session;
  DialogWatch watch;
  if (std::string why = watch.Start(); !why.empty()) return NotAnswered(why);
  loop.Run();
  return 0;
}
