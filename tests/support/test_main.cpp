// Every test process gets a namespace of named objects and a record file of
// its own, so that tests never see each other's semaphores, shared memory or
// beeps, and nothing is left behind. The same goes for the journal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "scratch_dir.h"
#include "test_env.h"

namespace {

ScratchDir* g_scratch = nullptr;

}  // namespace

const std::string& TestScratchPath() { return g_scratch->path(); }
std::string TestRecordPath() { return *g_scratch / "record"; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ScratchDir scratch;
  g_scratch = &scratch;
  setenv("OS2_NAMESPACE", (scratch / "namespace").c_str(), 1);
  setenv("OS2_RECORD", TestRecordPath().c_str(), 1);
  // The journal of answered boxes goes to the scratch directory, never to
  // the user's own.
  setenv("XDG_STATE_HOME", (scratch / "state").c_str(), 1);
  // Windows stay off the user's screen: a test that wants a display starts
  // an X server of its own and says so to the programs it starts.
  setenv("OS2_DISPLAY", "headless", 1);
  // The desktop bridge a hook host starts stays off the user's desktop: a
  // test that wants an accessibility bus starts a session bus of its own.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("AT_SPI_BUS_ADDRESS");
  const std::string runtime = scratch / "runtime";
  mkdir(runtime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  int rc = RUN_ALL_TESTS();
  g_scratch = nullptr;
  return rc;
}
