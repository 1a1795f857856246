// Message boxes of other programs, answered (or left to the user) by the hook
// host's hooks according to the published action profiles.
#include <gtest/gtest.h>

#include "hookhost_run.h"
#include "test_env.h"

namespace {

// A text longer than a box's text that the recognition hook reads.
std::string LongText(char first) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>(first + i % 26);
  return text;
}

const std::string kLongAnswered = LongText('a');
const std::string kLongTooLongProfile = LongText('A');

TEST(BoxAnswerTest, ProfilesActOnBoxesOfOtherPrograms) {
  const std::vector<ProfileSpec> profiles = {
      {"Close the session?", MBID_YES},
      {"Really quit?", MBID_NO},
      {"Save changes?", MBID_OK, ACTION_PRESS, 0, 0},  // inactive: skipped
      {"Save changes?", MBID_OK, ACTION_PRESS, 1, 1},  // deleted: skipped
      {"Save changes?", MBID_CANCEL},                  // the first that matches
      {"Save changes?", MBID_OK},
      {kLongAnswered.substr(0, 255), MBID_YES},
      {kLongTooLongProfile.substr(0, 256), MBID_YES},
      {"Missing button", MBID_ABORT},
      {"Action three", MBID_YES, 3},
      {"case differs", MBID_YES},
      {"Trailing blank ", MBID_YES},
      {"Inactive only", MBID_YES, ACTION_PRESS, 0, 0},
      {"Deleted only", MBID_YES, ACTION_PRESS, 1, 1},
      {"Started before the host", MBID_NO},
  };
  // A PM program that was running before Moltrax! was loaded.
  BoxProbe before("Started before the host", "yesno", true);
  HookHostRun run(profiles);
  ASSERT_EQ(run.Start(), NO_ERROR);
  before.Show();

  struct Pressed {
    std::string text, buttons;
    int result;
  };
  const Pressed pressed[] = {
      {"Close the session?", "yesno", MBID_YES},
      {"Really quit?", "yesnocancel", MBID_NO},
      {"Save changes?", "okcancel", MBID_CANCEL},
      {kLongAnswered, "yesno", MBID_YES},
  };
  const std::string leftAlone[] = {"Missing button", "Action three",  "Case differs",      "Trailing blank",
                                   "Inactive only",  "Deleted only", kLongTooLongProfile};

  std::vector<std::unique_ptr<ChildProcess>> boxes;
  for (const Pressed& box : pressed) boxes.push_back(StartPmMsgBox(box.text, box.buttons));
  std::vector<std::unique_ptr<BoxProbe>> probes;
  for (const std::string& text : leftAlone) probes.push_back(std::make_unique<BoxProbe>(text));

  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(pressed[i].text.substr(0, 40));
    EXPECT_EQ(boxes[i]->Wait(), pressed[i].result);
  }
  EXPECT_EQ(before.Result(), MBID_NO);
  for (size_t i = 0; i < probes.size(); ++i) {
    SCOPED_TRACE(leftAlone[i].substr(0, 40));
    EXPECT_EQ(probes[i]->Ask("state"), kUntouchedYesNo);
    EXPECT_EQ(probes[i]->Ask("click 7"), "ok");
    EXPECT_EQ(probes[i]->Result(), MBID_NO);
  }
}

TEST(BoxAnswerTest, DefaultActsOncePerBoxUntilAnotherBoxIsDefaulted) {
  HookHostRun run({{"Default A", MBID_NO, ACTION_DEFAULT}, {"Default B", MBID_NO, ACTION_DEFAULT}});
  ASSERT_EQ(run.Start(), NO_ERROR);
  BoxProbe first("Default A");
  EXPECT_EQ(first.Ask("state"), "focus=7 default=7 disabled=");

  // The user moves the focus, switches away and back: it stays where they put it.
  EXPECT_EQ(first.Ask("focus 6"), "ok");
  EXPECT_EQ(first.Ask("away"), "ok");
  EXPECT_EQ(first.Ask("back"), "ok");
  EXPECT_EQ(first.Ask("state").substr(0, 8), "focus=6 ");

  BoxProbe second("Default B");
  EXPECT_EQ(second.Ask("state"), "focus=7 default=7 disabled=");

  // The first box is no longer the one last defaulted.
  EXPECT_EQ(first.Ask("away"), "ok");
  EXPECT_EQ(first.Ask("back"), "ok");
  EXPECT_EQ(first.Ask("state").substr(0, 8), "focus=7 ");
  EXPECT_EQ(first.Ask("click 6"), "ok");
  EXPECT_EQ(first.Result(), MBID_YES);
}

TEST(BoxAnswerTest, DisableDisablesOnlyThatButton) {
  HookHostRun run({{"Disable No", MBID_NO, ACTION_DISABLE}});
  ASSERT_EQ(run.Start(), NO_ERROR);
  BoxProbe probe("Disable No", "yesnocancel");
  EXPECT_EQ(probe.Ask("state"), "focus=6 default=6 disabled=7");
  EXPECT_EQ(probe.Ask("click 2"), "ok");
  EXPECT_EQ(probe.Result(), MBID_CANCEL);
}

// The buttons the hooks disabled, from a probe's state.
std::string Disabled(const std::string& state) {
  const size_t at = state.find("disabled=");
  return at == std::string::npos ? state : state.substr(at);
}

// Focus changes that the recognition hook passes by, each beside the nearest
// change that it acts on: a row left alone shows the hook's test, not a
// fixture the hook cannot see.
TEST(BoxAnswerTest, OnlyAMessageBoxTakingTheFocusIsLookedUp) {
  HookHostRun run({{"Disable No", MBID_NO, ACTION_DISABLE}});
  ASSERT_EQ(run.Start(), NO_ERROR);
  const std::vector<std::string> frame200 = {"--frame", "200"}, frame300 = {"--frame", "300"},
                                  frameBoth = {"--frame", "200,300"}, windowBoth = {"--window", "200,300"};
  const struct {
    const char* what;
    const char* text;
    std::vector<std::string> options;
    std::vector<std::string> commands;  // each answered "ok"
    bool fHoldUpdate;                   // another live process holds the update mutex
    const char* disabled;
  } cases[] = {
      {"a box taking the focus", "Disable No", {}, {}, false, "disabled=7"},
      {"a box losing the focus", "Another text", {}, {"text Disable No", "away"}, false, "disabled="},
      {"the box taking it back", "Another text", {}, {"text Disable No", "away", "back"}, false, "disabled=7"},
      {"a frame with the text child 200 and the icon area 300", "Disable No", frameBoth, {}, false, "disabled=7"},
      {"a frame without the icon area 300", "Disable No", frame200, {}, false, "disabled="},
      {"a frame without the text child 200, titled with the text", "Disable No", frame300, {}, false, "disabled="},
      {"a window of another class than the frame's with both children", "Disable No", windowBoth, {}, false,
       "disabled="},
      {"a box while the update mutex is held beyond the time-out", "Disable No", {}, {}, true, "disabled="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ChildProcess> holder;
    if (c.fHoldUpdate) {
      holder = std::make_unique<ChildProcess>(std::vector<std::string>{BinPath("prflist_child")});
      holder->WriteLine("hold");
      ASSERT_EQ(holder->ReadLine(), "0");
    }
    BoxProbe probe(c.text, "yesno", false, c.options);
    for (const std::string& command : c.commands) EXPECT_EQ(probe.Ask(command), "ok") << command;
    // An answer at all: the look-up gave up, the box's process goes on.
    EXPECT_EQ(Disabled(probe.Ask("state")), c.disabled);
  }
}

TEST(BoxAnswerTest, OnlyTheDoublyMarkedMessageIsTakenFromTheBox) {
  HookHostRun run({{"Close the session?", MBID_YES}});
  ASSERT_EQ(run.Start(), NO_ERROR);
  BoxProbe probe("No profile has this text");
  EXPECT_EQ(probe.Ask("post FEDC 1"), "received");
  EXPECT_EQ(probe.Ask("post FEDC FEDC"), "consumed");
  EXPECT_EQ(probe.Ask("state"), kUntouchedYesNo);
}

}  // namespace
