// The journal of answered boxes: boxes of other programs answered by the
// hooks, their records handed to the hook host and written by it. The host
// writes what the hooks handed over before it ends, so a test reads the
// journal once the host is gone.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "hookhost_run.h"
#include "journalfile.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace {

// A box of another program on a busy machine.
constexpr auto kBoxPatience = std::chrono::seconds(30);

// Each test starts without a journal, also when several run in one process.
class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::remove_all(JournalDirectory()); }
};

// The host is ended and the lines of the journal, its header left out.
std::vector<std::string> JournalLinesAfterTheHost(HookHostRun& run) {
  EXPECT_EQ(PostTerminate(), NO_ERROR);
  EXPECT_EQ(run.host().Wait(), 0);
  std::istringstream in(ReadFileText(JournalPath()));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line + "\n" != kJournalHeader) lines.push_back(line);
  return lines;
}

TEST_F(JournalTest, EveryAnsweredBoxIsALineWithItsFields) {
  HookHostRun run({{"Close the session?", MBID_YES},
                   {"Default A", MBID_NO, ACTION_DEFAULT},
                   {"Disable No", MBID_NO, ACTION_DISABLE}});
  ASSERT_EQ(run.Start(), NO_ERROR);
  auto pressed = StartPmMsgBox("Close the session?");
  const pid_t pressedPid = pressed->pid();
  EXPECT_EQ(pressed->Wait(kBoxPatience), MBID_YES);
  BoxProbe defaulted("Default A");
  EXPECT_EQ(defaulted.Ask("state"), "focus=7 default=7 disabled=");
  BoxProbe disabled("Disable No", "yesnocancel");
  EXPECT_EQ(disabled.Ask("state"), "focus=6 default=6 disabled=7");
  // Coming back to the boxes acts again on the disabled one, which changes
  // nothing, and not on the defaulted one: no more lines.
  for (BoxProbe* probe : {&defaulted, &disabled}) {
    EXPECT_EQ(probe->Ask("away"), "ok");
    EXPECT_EQ(probe->Ask("back"), "ok");
  }
  // Nobody answers this one: headless and without a terminal it ends unanswered.
  EXPECT_EQ(StartPmMsgBox("No profile has this text")->Wait(kBoxPatience), 255);

  const auto lines = JournalLinesAfterTheHost(run);
  ASSERT_EQ(lines.size(), 3u) << ReadFileText(JournalPath());
  struct Expected {
    pid_t pid;
    const char* program;
    const char* title;
    const char* text;
    const char* button;
    const char* action;
  } expected[] = {
      {pressedPid, "pmmsgbox", "Message", "Close the session?", "Yes", "press"},
      {defaulted.process().pid(), "boxprobe", "Probe", "Default A", "No", "default"},
      {disabled.process().pid(), "boxprobe", "Probe", "Disable No", "No", "disable"},
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    auto entry = ParseJournalLine(lines[i]);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->source, "pm");
    EXPECT_EQ(entry->program, expected[i].program);
    EXPECT_EQ(entry->pid, std::to_string(expected[i].pid));
    EXPECT_EQ(entry->title, expected[i].title);
    EXPECT_EQ(entry->text, expected[i].text);
    EXPECT_EQ(entry->button, expected[i].button);
    EXPECT_EQ(entry->action, expected[i].action);
    EXPECT_EQ(entry->time.size(), std::string("2026-12-18T08:19:13+01:00").size());
    EXPECT_EQ(entry->time[10], 'T');
  }
}

TEST_F(JournalTest, TabsLineBreaksAndOtherCharactersComeBackExactly) {
  // The box's text is code page 437: u umlaut 0x81, sharp s 0xE1, the
  // guillemets 0xAE and 0xAF, a box line 0xC4.
  const std::string cp437 = "First line\n\tindented by a tab\r\nback\\slash \\n Gr\x81\xE1" "e \xAE\xC4\xAF";
  const std::string utf8 = "First line\n\tindented by a tab\r\nback\\slash \\n Grüße «─»";
  HookHostRun run({{cp437, MBID_YES}});
  ASSERT_EQ(run.Start(), NO_ERROR);
  EXPECT_EQ(StartPmMsgBox(cp437)->Wait(kBoxPatience), MBID_YES);
  const auto lines = JournalLinesAfterTheHost(run);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].find('\r'), std::string::npos);
  EXPECT_EQ(ParseJournalLine(lines[0])->text, utf8);
}

// A program keeps the ring of the host under which it first answered a box;
// the next host takes the ring over, and the program's boxes are journalled
// under it too.
TEST_F(JournalTest, TheNextHostTakesOverTheRingThatAProgramKept) {
  ChildProcess program({BinPath("boxseries"), "2", "Close the session?", "--step"});
  std::vector<std::string> lines;
  for (int host = 0; host < 2; ++host) {
    SCOPED_TRACE(host);
    HookHostRun run({{"Close the session?", MBID_YES}});
    ASSERT_EQ(run.Start(), NO_ERROR);
    program.WriteLine("next");
    EXPECT_EQ(program.ReadLine(), std::to_string(MBID_YES));
    lines = JournalLinesAfterTheHost(run);
  }
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines) EXPECT_EQ(ParseJournalLine(line)->pid, std::to_string(program.pid()));
  EXPECT_EQ(program.ReadLine(), "yes=2 other=0");
}

TEST_F(JournalTest, ManyBoxesAtOnceGiveAWholeLineEachOrACountOfTheLost) {
  // Thirty programs started together, each showing ten boxes back to back:
  // thirty boxes answered at any moment, 300 in all. (One program's boxes
  // on threads of their own would meet in the window manager, which takes
  // windows from one thread at a time.)
  constexpr int kPrograms = 30, kBoxesEach = 10;
  HookHostRun run({{"Close the session?", MBID_YES}});
  ASSERT_EQ(run.Start(), NO_ERROR);
  std::vector<std::unique_ptr<ChildProcess>> programs;
  for (int i = 0; i < kPrograms; ++i)
    programs.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{BinPath("boxseries"), std::to_string(kBoxesEach), "Close the session?"}));
  // What each program's boxes ended with: on a machine busy enough, a box
  // whose look-up waited out the update mutex's time-out is left to its user
  // and ends unanswered, and is not journalled either.
  std::map<std::string, int> answeredOf, linesOf;
  unsigned long cAnswered = 0;
  for (auto& program : programs) {
    const std::string result = program->ReadLine(std::chrono::seconds(60)).value_or("");
    int cYes = -1, cOther = -1;
    ASSERT_EQ(std::sscanf(result.c_str(), "yes=%d other=%d", &cYes, &cOther), 2) << result;
    EXPECT_EQ(cYes + cOther, kBoxesEach);
    EXPECT_EQ(program->Wait(kBoxPatience), 0);
    answeredOf[std::to_string(program->pid())] = cYes;
    linesOf[std::to_string(program->pid())] = 0;
    cAnswered += cYes;
  }
  EXPECT_GT(cAnswered, 0u);
  unsigned long cJournalled = 0, cLost = 0;
  for (const std::string& line : JournalLinesAfterTheHost(run)) {
    SCOPED_TRACE(line);
    if (line.front() == '#') {
      cLost += std::stoul(line.substr(2));
      continue;
    }
    auto entry = ParseJournalLine(line);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text, "Close the session?");
    EXPECT_EQ(entry->program, "boxseries");
    ASSERT_TRUE(linesOf.count(entry->pid));
    ++linesOf[entry->pid];
    ++cJournalled;
  }
  EXPECT_EQ(cJournalled + cLost, cAnswered);
  if (cLost == 0) {
    for (const auto& [pid, lines] : linesOf) EXPECT_EQ(lines, answeredOf[pid]) << pid;
  }
  RecordProperty("lost", std::to_string(cLost));
}

}  // namespace
