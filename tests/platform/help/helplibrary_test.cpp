// The help library's source, its compiler and the binary file: what a good
// source becomes, where a bad one is refused, and a reader that survives
// any damage to a file.
#include <gtest/gtest.h>

#include <fstream>

#include "child_process.h"
#include "helpsource.h"
#include "scratch_dir.h"

namespace {

using help::BlockKind;
using help::Span;

// Covers a comment line, joined lines, a link to a later panel, links with and without their own
// text, a link to the panel it stands in and a name in capitals.
constexpr char kGoodSource[] = R"(# Two panels that link to each other.
@panel 128 session-page
@title The Session page
Moltrax! answers boxes
for you.

- First item
  continued here.
- Second item with [[actions]].
@heading Next
See [[actions|the Actions page]] and [[session-page]].

@panel 129 actions
@title The Actions page
Back to [[SESSION-PAGE|the start]].
)";

// ASSERT_TRUE cannot be used in a function that returns a value, so a failed parse is reported
// here and the caller goes on with a library of no panels.
help::Library Parsed(std::string_view source) {
  help::SourceError error;
  std::optional<help::Library> library = help::ParseHelpSource(source, &error);
  EXPECT_TRUE(library) << error.line << ": " << error.message;
  return library ? *library : help::Library{};
}

TEST(HelpSource, PanelsKeepTheirBlocksSpansAndResolvedLinks) {
  const help::Library library = Parsed(kGoodSource);
  ASSERT_EQ(library.panels.size(), 2u);
  const help::Panel& session = library.panels[0];
  EXPECT_EQ(session.id, 128);
  EXPECT_EQ(session.name, "session-page");
  EXPECT_EQ(session.title, "The Session page");
  ASSERT_EQ(session.blocks.size(), 5u);
  // The number in a Span is the id of the panel it links to, 0 for plain text. Source lines of one
  // paragraph are joined by a space.
  EXPECT_EQ(session.blocks[0], (help::Block{BlockKind::kParagraph, {Span{"Moltrax! answers boxes for you.", 0}}}));
  EXPECT_EQ(session.blocks[1], (help::Block{BlockKind::kListItem, {Span{"First item continued here.", 0}}}));
  // [[actions]] gives no text of its own, so the target's title is shown for it, although panel
  // 129 comes later in the source.
  EXPECT_EQ(session.blocks[2],
            (help::Block{BlockKind::kListItem, {Span{"Second item with ", 0}, Span{"The Actions page", 129},
                                                Span{".", 0}}}));
  EXPECT_EQ(session.blocks[3], (help::Block{BlockKind::kHeading, {Span{"Next", 0}}}));
  EXPECT_EQ(session.blocks[4],
            (help::Block{BlockKind::kParagraph, {Span{"See ", 0}, Span{"the Actions page", 129}, Span{" and ", 0},
                                                 Span{"The Session page", 128}, Span{".", 0}}}));
  EXPECT_EQ(library.panels[1].blocks[0].spans[1], (Span{"the start", 128}));  // names ignore case
}

TEST(HelpSource, AMalformedSourceIsRefusedAtItsLine) {
  struct Case {
    const char* source;
    int line;
    const char* words;
  };
  const Case cases[] = {
      {"", 0, "no @panel"},
      {"Text first.\n", 1, "before the first @panel"},
      {"@panel 1 a\n@title A\n@colour red\nText.\n", 3, "unknown directive @colour"},
      {"@panel 0 a\n@title A\nText.\n", 1, "id from 1 to 65535"},
      {"@panel 65536 a\n@title A\nText.\n", 1, "id from 1 to 65535"},
      {"@panel 12x a\n@title A\nText.\n", 1, "id from 1 to 65535"},
      {"@panel 1 a b\n@title A\nText.\n", 1, "needs a name"},
      {"@panel 1\n@title A\nText.\n", 1, "needs a name"},
      {"@panel 1 a\nText.\n\n@panel 2 b\n@title B\nText.\n", 1, "panel 1 has no @title"},
      {"@panel 1 a\n@title A\n\n@panel 2 b\n@title B\nText.\n", 1, "panel 1 has no text"},
      {"@panel 1 a\n@title A\n@title Again\nText.\n", 3, "a second @title"},
      {"@panel 1 a\n@title A\nText.\n@panel 1 b\n@title B\nText.\n", 4, "a second panel with the id 1"},
      {"@panel 1 a\n@title A\nText.\n@panel 2 A\n@title B\nText.\n", 4, "a second panel named A"},
      {"@panel 1 a\n@title A\nOne\nSee [[nowhere]].\n", 3, "a link to nowhere"},
      {"@panel 1 a\n@title A\nSee [[a\n", 3, "without its \"]]\""},
      {"@panel 1 a\n@title A\nSee a]].\n", 3, "without \"[[\""},
      {"@panel 1 a\n@title A\nSee [[a|]].\n", 3, "empty text"},
      {"@panel 1 a\n@title A\nSee [[|x]].\n", 3, "without a panel name"},
      {"@panel 1 a\n@title A\nTab\there.\n", 3, "printable ASCII"},
      {"@panel 1 a\n@title A\nCaf\xc3\xa9.\n", 3, "printable ASCII"},
      {"@panel 1 a\n@title A [[a]]\nText.\n", 2, "cannot hold a link"},
  };
  for (const Case& c : cases) {
    help::SourceError error;
    EXPECT_FALSE(help::ParseHelpSource(c.source, &error)) << c.source;
    EXPECT_EQ(error.line, c.line) << c.source;
    EXPECT_NE(error.message.find(c.words), std::string::npos) << c.source << " gave: " << error.message;
  }
}

// The file counts a panel's blocks in 16 bits: a source with more is refused.
TEST(HelpSource, APanelOfMoreBlocksThanTheFileCountsIsRefused) {
  std::string source = "@panel 1 a\n@title A\n";
  // The loop runs from 0 to 65535 inclusive, which makes 65536 paragraphs, one more than 16 bits
  // can count. The blank line keeps them from being joined.
  for (int i = 0; i <= 0xFFFF; ++i) source += "x\n\n";
  help::SourceError error;
  EXPECT_FALSE(help::ParseHelpSource(source, &error));
  EXPECT_NE(error.message.find("too many blocks"), std::string::npos) << error.message;
  source.resize(source.size() - 3);  // one paragraph fewer: as many as it can count
  EXPECT_TRUE(help::ParseHelpSource(source, &error)) << error.message;
}

TEST(HelpFile, WhatIsWrittenReadsBackTheSame) {
  const help::Library library = Parsed(kGoodSource);
  const std::vector<std::uint8_t> bytes = help::WriteHelpFile(library);
  std::string error;
  std::optional<help::Library> read = help::ReadHelpFile(bytes, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->panels, library.panels);
}

// Every byte of the file damaged in turn, and every shorter length: the
// reader refuses or reads, and never reads outside the bytes (the sanitizers
// watch that).
TEST(HelpFile, DamagedOrTruncatedFilesAreRefusedNeverOverread) {
  const std::vector<std::uint8_t> good = help::WriteHelpFile(Parsed(kGoodSource));
  for (size_t length = 0; length < good.size(); ++length) {
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(length));
    EXPECT_FALSE(help::ReadHelpFile(cut, nullptr)) << length;
  }
  for (size_t at = 0; at < good.size(); ++at)
    for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x7F}}) {
      std::vector<std::uint8_t> bad = good;
      bad[at] = value;
      // The result is not checked: a changed byte may fall in text or already have that value, and
      // the file can then still be read. The call only has to return without reading out of
      // bounds.
      help::ReadHelpFile(bad, nullptr);
    }
}

TEST(HelpFile, ItsHeaderIsChecked) {
  const std::vector<std::uint8_t> good = help::WriteHelpFile(Parsed(kGoodSource));
  struct Case {
    size_t at;
    std::uint8_t value;
    const char* words;
  };
  // Each case changes one byte of a good file, so the words tell which check refused it. All four
  // offsets lie before byte 20, where the next test finds the panel table.
  for (const Case& c : {Case{0, 'X', "not a help file"}, Case{8, 2, "version 2"}, Case{16, 0, "header says"},
                        Case{12, 0xFF, "outside the file"}}) {
    std::vector<std::uint8_t> bad = good;
    bad[c.at] = c.value;
    std::string error;
    EXPECT_FALSE(help::ReadHelpFile(bad, &error));
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
  }
}

// Panels whose blocks all point at the first panel's long text would make
// a small file read as a huge library: the reader takes no more than the
// file holds.
TEST(HelpFile, RecordsThatReuseTheSameBytesAreRefused) {
  help::Library library;
  // Only the first panel is long. If all 40 used its text, a reader would build 160000 characters
  // from a file far smaller than that.
  library.panels.push_back({1, "p1", "P1", {{BlockKind::kParagraph, {Span{std::string(4000, 'x'), 0}}}}});
  for (std::uint16_t id = 2; id <= 40; ++id)
    library.panels.push_back(
        {id, "p" + std::to_string(id), "P" + std::to_string(id), {{BlockKind::kParagraph, {Span{"y", 0}}}}});
  std::vector<std::uint8_t> bytes = help::WriteHelpFile(library);
  // Shows that the file is good before the change, so the refusal below is due to the copied
  // fields.
  ASSERT_TRUE(help::ReadHelpFile(bytes, nullptr));
  // The panel table starts at byte 20 with 16 bytes a record, and the four bytes at 12 in a record
  // locate its blocks. The second panel's field at 20 + 16 + 12 = 48 thus gets a copy of the first
  // one's at 32.
  constexpr size_t kTable = 20, kRecord = 16, kBlocksField = 12;
  for (size_t panel = 1; panel < library.panels.size(); ++panel)  // every panel's blocks at the first panel's
    std::copy_n(bytes.begin() + kTable + kBlocksField, 4, bytes.begin() + kTable + panel * kRecord + kBlocksField);
  std::string error;
  EXPECT_FALSE(help::ReadHelpFile(bytes, &error));
  EXPECT_NE(error.find("more than it holds"), std::string::npos) << error;
}

class HelpCompiler : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the compiler starts.
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }
  // Runs the compiler; its exit status and its standard error.
  std::pair<int, std::string> Compile(const std::string& source, const std::string& output) {
    // The shell is there for 2>&1, which merges errors into the output that ReadLine takes. The
    // paths go in as quoted $0, $1 and $2, so blanks in them do not split an argument.
    ChildProcess tool({"/bin/sh", "-c", "\"$0\" \"$1\" \"$2\" 2>&1", PMHLPC_PATH, source, output});
    std::string said;
    while (std::optional<std::string> line = tool.ReadLine()) said += *line + "\n";
    // Waits only after reading the output to its end, so the tool cannot block on a full pipe. A
    // status of -1 means Wait gave none.
    return {tool.Wait().value_or(-1), said};
  }
  ScratchDir dir_;
};

TEST_F(HelpCompiler, WritesTheFileOfAGoodSource) {
  auto [status, said] = Compile(Write("good.help", kGoodSource), dir_ / "GOOD.HLP");
  EXPECT_EQ(status, 0) << said;
  const std::string file = ReadFileText(dir_ / "GOOD.HLP");
  std::optional<help::Library> read =
      help::ReadHelpFile(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()), nullptr);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->panels, Parsed(kGoodSource).panels);
}

TEST_F(HelpCompiler, RefusesABadSourceWithItsFileAndLineAndWritesNothing) {
  const std::string source = Write("bad.help", "@panel 7 a\n@title A\nSee [[b]].\n");
  auto [status, said] = Compile(source, dir_ / "BAD.HLP");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said, source + ":3: error: a link to b, which is no panel's name\n");
  // The source is the only entry: a refused compilation leaves neither BAD.HLP nor a partial file
  // under another name.
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"bad.help"});
}

}  // namespace
