// Moltrax!'s hook host answers a box of another X client before the X
// server ever shows it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "hookhost_run.h"
#include "x_server.h"
#include "x_wm.h"

namespace {

TEST(HookHostOnX, AnswersABoxOfAnotherClientBeforeItIsMapped) {
  XServer x;
  SKIP_WITHOUT_X_SERVER(x);
  MapWatch watch(x.display());
  ASSERT_TRUE(watch.ok());
  HookHostRun run({{"Close the session?", MBID_YES}});
  ASSERT_EQ(run.Start(), NO_ERROR);
  // The boxes' programs are on the X server; this process shows nothing.
  setenv("DISPLAY", x.display().c_str(), 1);
  setenv("OS2_DISPLAY", "x11", 1);
  auto box = StartPmMsgBox("Close the session?", "yesno");
  EXPECT_EQ(box->Wait(), MBID_YES);
  EXPECT_EQ(watch.Maps(), 0) << "the box was shown before it was answered";

  // The same box without a profile is shown and waits: the watch sees maps.
  auto other = StartPmMsgBox("Another question", "yesno");
  ASSERT_FALSE(x.WaitForWindow("Message").empty());
  EXPECT_GT(watch.Maps(), 0);
}

}  // namespace
