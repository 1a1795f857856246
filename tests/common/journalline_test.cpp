/*
 * Pins the text form of a journal entry: eight fields separated by tabs, escaped so that a field
 * can hold tabs and line breaks, with # opening a comment line. It also checks the time stamp
 * under several time zones, for which it changes the TZ variable of the whole process and puts it
 * back.
 */
#include "journalline.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(JournalLineTest, FieldsComeBackExactlyAfterEscaping) {
  const std::string fields[] = {
      "",
      "plain",
      "tab\there",
      "two\nlines\r\nand a carriage return",
      "back\\slash, \\n typed as such, and a last \\",
      "Grüße, «quotes», ½ and ─ box lines",
  };
  for (const std::string& field : fields) {
    const std::string escaped = EscapeJournalField(field);
    // A raw tab would split the field and a raw line break would split the entry.
    EXPECT_EQ(escaped.find_first_of("\t\n\r"), std::string::npos) << field;
    EXPECT_EQ(UnescapeJournalField(escaped), field);
  }
  EXPECT_EQ(EscapeJournalField("a\tb\nc\\d"), "a\\tb\\nc\\\\d");
}

TEST(JournalLineTest, LineHoldsTheEightFieldsInOrder) {
  const JournalEntry entry{"2026-12-18T08:19:13+01:00", "pm", "pmmsgbox", "4711", "",
                           "Close?\n\tReally?", "Yes", "press"};
  const std::string line = FormatJournalLine(entry);
  EXPECT_EQ(line, "2026-12-18T08:19:13+01:00\tpm\tpmmsgbox\t4711\t\tClose?\\n\\tReally?\tYes\tpress\n");
  // The parser takes a line without its "\n", as getline delivers it.
  auto parsed = ParseJournalLine(std::string_view(line).substr(0, line.size() - 1));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->text, entry.text);
  EXPECT_EQ(parsed->title, "");
  EXPECT_EQ(parsed->action, "press");
}

TEST(JournalLineTest, CommentsAndWrongFieldCountsAreNoEntries) {
  for (std::string_view line : {std::string_view(kJournalHeader).substr(0, kJournalHeader.size() - 1),
                                std::string_view("# 3 answered box(es) could not be journalled here"),
                                std::string_view("a\tb\tc\td\te\tf\tg"), std::string_view("a\tb\tc\td\te\tf\tg\th\ti"),
                                std::string_view("")})
    EXPECT_FALSE(ParseJournalLine(line)) << line;
  // The last tab opens an eighth field, which may be empty.
  EXPECT_TRUE(ParseJournalLine("a\tb\tc\td\te\tf\tg\t"));
  EXPECT_EQ(LostRecordsLine(12).front(), '#');
}

TEST(JournalLineTest, TimeIsLocalWithItsZoneOffset) {
  const char* saved = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer that getenv gave.
  const std::string savedTz = saved ? saved : "";
  struct Case {
    const char* tz;
    const char* expected;
  };
  // POSIX zones count west of Greenwich as positive, so -5:30 gives +05:30. Second 86400 is
  // midnight UTC on 2 January, which at -03:00 is still 21:00 on the 1st.
  const Case cases[] = {
      {"UTC0", "1970-01-02T00:00:00+00:00"},
      {"<+0530>-5:30", "1970-01-02T05:30:00+05:30"},
      {"<-03>3", "1970-01-01T21:00:00-03:00"},
  };
  for (const Case& c : cases) {
    setenv("TZ", c.tz, 1);
    tzset();
    EXPECT_EQ(JournalTime({86400, 0}), c.expected) << c.tz;
  }
  if (saved)
    setenv("TZ", savedTz.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
