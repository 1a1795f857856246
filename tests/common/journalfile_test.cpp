/*
 * Exercises the journal on real files: appending, the move to the older file at the size limit,
 * clearing, and following what is added. Lines are made by Entry and FormatJournalLine, written by
 * AppendJournal, and read back raw through Lines or parsed through a JournalFollower. The tests
 * share one journal directory, which the fixture removes before each of them.
 */
#include "journalfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "scratch_dir.h"

namespace {

// Only the text and the pid vary, so two entries whose texts and pids are equally long give lines
// of equal length.
JournalEntry Entry(const std::string& text, const std::string& pid = "1") {
  return {"2026-12-18T08:19:13+01:00", "pm", "pmmsgbox", pid, "Title", text, "Yes", "press"};
}

// getline drops the line ends, which is why the tests add "\n" again before they compare the first
// line with kJournalHeader.
std::vector<std::string> Lines(const std::string& path) {
  std::istringstream in(ReadFileText(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each test starts without a journal.
class JournalFileTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::remove_all(JournalDirectory()); }
};

TEST_F(JournalFileTest, FirstLineMakesThePrivateDirectoryAndTheHeader) {
  ASSERT_EQ(AppendJournal(FormatJournalLine(Entry("one"))), 0);
  ASSERT_EQ(AppendJournal(FormatJournalLine(Entry("two"))), 0);
  struct stat st {};
  ASSERT_EQ(stat(JournalDirectory().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(JournalPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto lines = Lines(JournalPath());
  // One header and two entries: the second append must not write the header again.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0] + "\n", kJournalHeader);
  EXPECT_EQ(ParseJournalLine(lines[2])->text, "two");
}

TEST_F(JournalFileTest, FileThatWouldPassOneMebibyteMovesToTheOlderOne) {
  const std::string line = FormatJournalLine(Entry(std::string(1000, 'x')));
  // The block grows until one line more would pass the limit, counting the header that a new file
  // gets. The journal then ends less than one line below the limit.
  std::string block;
  while (kJournalHeader.size() + block.size() + line.size() <= static_cast<size_t>(kJournalMaxSize)) block += line;
  ASSERT_EQ(AppendJournal(block), 0);
  const off_t full = std::filesystem::file_size(JournalPath());
  // One line more would pass the mebibyte.
  ASSERT_EQ(AppendJournal(FormatJournalLine(Entry(std::string(1000, 'y')))), 0);
  ASSERT_EQ(AppendJournal(FormatJournalLine(Entry("next"))), 0);
  EXPECT_EQ(static_cast<off_t>(std::filesystem::file_size(OlderJournalPath())), full);
  auto lines = Lines(JournalPath());
  // Header, y line and "next": the move came before the y line was written, so that line opened
  // the new file.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(ParseJournalLine(lines[1])->text, std::string(1000, 'y'));

  // One older file only: the next move replaces it.
  ASSERT_EQ(AppendJournal(block), 0);
  // The block does not fit behind the y line and "next", so that small file becomes the older one
  // and replaces the full one. The block then starts a new journal, where it fits together with
  // the header.
  EXPECT_EQ(Entries(JournalDirectory()), (std::vector<std::string>{"journal", "journal.1"}));
  lines = Lines(OlderJournalPath());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(ParseJournalLine(lines[2])->text, "next");
  EXPECT_LE(static_cast<off_t>(std::filesystem::file_size(JournalPath())), kJournalMaxSize);
}

TEST_F(JournalFileTest, WritersInSeveralProcessesNeverTearALine) {
  // 2000 lines of about 660 bytes make some 1.3 million bytes. That is more than one mebibyte but
  // less than two, so the file moves once and no line is lost to a second move.
  constexpr int kWriters = 4, kLinesEach = 500;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < kLinesEach; ++i)
        failed += AppendJournal(FormatJournalLine(Entry(std::string(600, 'a' + w) + std::to_string(i),
                                                        std::to_string(w)))) != 0;
      // _exit skips the exit handlers and the stdio buffers that the child inherited from the test
      // process.
      _exit(failed);
    }
    writers.push_back(pid);
  }
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // More than a mebibyte was written, so the file moved once in between.
  int next[kWriters] = {};
  // The older file comes first because next carries each writer's expected line number from one
  // file into the other.
  for (const std::string& path : {OlderJournalPath(), JournalPath()}) {
    const auto lines = Lines(path);
    ASSERT_FALSE(lines.empty()) << path;
    EXPECT_EQ(lines[0] + "\n", kJournalHeader);
    for (size_t i = 1; i < lines.size(); ++i) {
      auto entry = ParseJournalLine(lines[i]);
      ASSERT_TRUE(entry) << path << ":" << i;
      const int w = std::stoi(entry->pid);
      // The pid field holds the writer's number. An equal text shows that the line is whole and
      // that this writer's lines are in order, with none missing or doubled.
      EXPECT_EQ(entry->text, std::string(600, 'a' + w) + std::to_string(next[w]++));
    }
  }
  for (int count : next) EXPECT_EQ(count, kLinesEach);
}

TEST_F(JournalFileTest, ClearLeavesTheHeaderOnly) {
  ASSERT_EQ(AppendJournal(FormatJournalLine(Entry("gone"))), 0);
  // The copy stands in for an older journal without a mebibyte having to be written.
  std::filesystem::copy_file(JournalPath(), OlderJournalPath());
  ASSERT_EQ(ClearJournal(), 0);
  EXPECT_EQ(ReadFileText(JournalPath()), kJournalHeader);
  EXPECT_FALSE(std::filesystem::exists(OlderJournalPath()));
}

TEST_F(JournalFileTest, FollowerReadsNewestFirstThenWhatIsAdded) {
  JournalFollower follower;
  EXPECT_TRUE(follower.ReadNewest(500).empty());
  std::vector<JournalEntry> added;
  EXPECT_FALSE(follower.ReadAdded(added));  // no file yet: read anew once there is

  for (const char* text : {"old 1", "old 2"}) ASSERT_EQ(AppendJournal(FormatJournalLine(Entry(text))), 0);
  // The rename puts the two old entries into the older file, so that the next append starts a new
  // journal.
  std::filesystem::rename(JournalPath(), OlderJournalPath());
  for (const char* text : {"new 1", "new 2"}) ASSERT_EQ(AppendJournal(FormatJournalLine(Entry(text))), 0);
  auto newest = follower.ReadNewest(3);
  // Three of the four entries, "new 2", "new 1" and "old 2": the count is filled up from the older
  // file.
  ASSERT_EQ(newest.size(), 3u);
  EXPECT_EQ(newest[0].text, "new 2");
  EXPECT_EQ(newest[2].text, "old 2");

  ASSERT_EQ(AppendJournal(FormatJournalLine(Entry("new 3")) + FormatJournalLine(Entry("new 4"))), 0);
  ASSERT_TRUE(follower.ReadAdded(added));
  ASSERT_EQ(added.size(), 2u);
  // ReadAdded gives the entries in the order of the file, oldest first, unlike ReadNewest.
  EXPECT_EQ(added[1].text, "new 4");
  added.clear();
  // True with nothing added means no news; false asks the caller to read anew with ReadNewest.
  ASSERT_TRUE(follower.ReadAdded(added));
  EXPECT_TRUE(added.empty());

  ASSERT_EQ(ClearJournal(), 0);
  EXPECT_FALSE(follower.ReadAdded(added));
  EXPECT_TRUE(follower.ReadNewest(500).empty());
}

TEST_F(JournalFileTest, UnwritableDirectoryIsAnErrorAndNoCrash) {
  const std::string dir = JournalDirectory();
  // A plain file at the directory's path makes the writes fail for root too, whom permission bits
  // would not stop.
  std::filesystem::create_directories(std::filesystem::path(dir).parent_path());
  { std::ofstream(dir) << "a file in the directory's place"; }
  EXPECT_NE(AppendJournal(FormatJournalLine(Entry("lost"))), 0);
  EXPECT_NE(ClearJournal(), 0);
  std::filesystem::remove(dir);
}

}  // namespace
