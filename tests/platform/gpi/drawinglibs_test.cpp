// The drawing libraries are mapped when a process first draws: a program
// with a queue and an object window maps none of them, its first window on
// the desktop maps them, and drawing goes on as before.
#include <gtest/gtest.h>

#include "child_process.h"
#include "test_env.h"

namespace {

TEST(DrawingLibraries, AreMappedWhenTheFirstWindowIsDrawn) {
  ChildProcess child({BinPath("drawinglibs_child")}, {"OS2_DISPLAY=headless"});
  EXPECT_EQ(child.ReadLine(), "queue no");
  EXPECT_EQ(child.ReadLine(), "object no");
  EXPECT_EQ(child.ReadLine(), "frame yes");
  EXPECT_EQ(child.Wait(), 0);
}

}  // namespace
