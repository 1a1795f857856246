// The manual page moltrax(1), written from the help source at build time:
// its sections, every option of the command line and every exit status of
// the program in it, the environment it names, and man showing it without
// a warning; a source that lacks what the manual takes fails the build.
#include <gmock/gmock.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "test_env.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string Manual() { return ReadFileText(BinPath("moltrax.1")); }

std::string SourceText(const std::string& path) { return ReadFileText(std::string(MOLTRAX_SOURCE_DIR) + "/" + path); }

// Every first group of pattern in text.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1]);
  return found;
}

// A section of the manual: from its .SH line to the next.
std::string Section(const std::string& manual, const std::string& heading) {
  const std::string start = ".SH " + heading + "\n";
  const size_t begin = manual.find(start);
  if (begin == std::string::npos) return {};
  const size_t end = manual.find("\n.SH ", begin + start.size());
  return manual.substr(begin + start.size(), end == std::string::npos ? std::string::npos : end - begin - start.size());
}

// The terms of a section's tagged paragraphs, each split at separator.
std::set<std::string> Terms(const std::string& section, const std::string& separator) {
  std::set<std::string> terms;
  for (std::string term : Matches(section, R"(\.TP\n\.B ([^\n]*))")) {
    for (size_t at; (at = term.find("\\-")) != std::string::npos;) term.erase(at, 1);
    for (size_t at; (at = term.find(separator)) != std::string::npos; term.erase(0, at + separator.size()))
      terms.insert(term.substr(0, at));
    terms.insert(term);
  }
  return terms;
}

TEST(ManualPage, HasItsSectionsInOrder) {
  EXPECT_THAT(Matches(Manual(), R"(\n\.SH ([^\n]*))"),
              ::testing::ElementsAre("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "\"EXIT STATUS\"", "ENVIRONMENT",
                                     "FILES", "EXAMPLES"));
  EXPECT_THAT(Section(Manual(), "NAME"), ::testing::StartsWith("moltrax \\- "));
}

TEST(ManualPage, TablesEveryExitStatusOfTheProgramAndNoOther) {
  const std::vector<std::string> statuses = Matches(SourceText("control/exitstatus.h"), R"(\bk\w+ = (\d+),)");
  ASSERT_GT(statuses.size(), 10u);
  EXPECT_EQ(Terms(Section(Manual(), "\"EXIT STATUS\""), ", "), std::set<std::string>(statuses.begin(), statuses.end()));
}

TEST(ManualPage, ListsEveryOptionOfTheCommandLineAndNoOther) {
  const std::vector<std::string> keywords =
      Matches(SourceText("control/commandline.cpp"), R"re(\{"([A-Z?]+)", &ProgramState::)re");
  ASSERT_GT(keywords.size(), 5u);
  std::set<std::string> options;
  for (std::string term : Terms(Section(Manual(), "OPTIONS"), " or ")) {
    ASSERT_EQ(term.front(), '/') << term;
    for (char& c : term) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    options.insert(term.substr(1));
  }
  EXPECT_EQ(options, std::set<std::string>(keywords.begin(), keywords.end()));
}

// The variables the program and the libraries it loads read by name, as
// their sources spell them: the system's directories and the platform's,
// without the system programs of platform/apps, which are programs of their own.
std::set<std::string> VariablesRead() {
  std::set<std::string> names;
  const std::filesystem::path source(MOLTRAX_SOURCE_DIR);
  for (const char* dir : {"control", "common", "hookhost", "hookdll", "mclb", "resources", "platform"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / dir)) {
      const std::string path = entry.path().string();
      const std::string ext = entry.path().extension().string();
      if (path.find("/platform/apps/") != std::string::npos || (ext != ".cpp" && ext != ".h")) continue;
      for (const std::string& name : Matches(ReadFileText(path), R"re(\b(?:getenv|DosScanEnv)\("([A-Z][A-Z0-9_]*)")re"))
        names.insert(name);
    }
  }
  return names;
}

// Every variable the sources read is in the manual, unless it is the
// desktop's own or one that only the tests set; the manual names no other.
TEST(ManualPage, NamesTheEnvironmentTheProgramReads) {
  const std::set<std::string> notForUsers = {
      "HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "DISPLAY",  // the desktop's, as every program reads them
      "LIBPATH", "OS2_SYSDLL_DIR",                             // where the installation puts libraries
      "OS2_SCREEN", "OS2_SCREENSHOT_DESKTOP", "OS2_X11_NOSHM", "OS2_NO_SYSTEM_ENV",  // set by the tests
  };
  const std::set<std::string> read = VariablesRead();
  ASSERT_GT(read.size(), 10u);
  std::set<std::string> documented;
  for (const std::string& name : read)
    if (!notForUsers.count(name)) documented.insert(name);
  EXPECT_EQ(Terms(Section(Manual(), "ENVIRONMENT"), ", "), documented);
  for (const std::string& name : notForUsers) EXPECT_TRUE(read.count(name)) << name << " is read nowhere now";
}

TEST(ManualPage, ManShowsItWithoutAWarning) {
  ScratchDir dir;
  const std::string command = "MANWIDTH=80 man --warnings -l '" + BinPath("moltrax.1") + "' >'" + (dir / "out") +
                              "' 2>'" + (dir / "err") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileText(dir / "err");
  EXPECT_THAT(ReadFileText(dir / "err"), IsEmpty());
  const std::string shown = ReadFileText(dir / "out");
  EXPECT_THAT(shown, HasSubstr("EXIT STATUS"));
  EXPECT_THAT(shown, HasSubstr("OS2_SCREENSHOT"));
}

TEST(ManualPage, ASourceWithoutAPanelOfTheManualFailsWithItsName) {
  ScratchDir dir;
  std::ofstream(dir / "short.help") << "@panel 100 contents\n@title Help\nIt answers boxes.\n";
  const std::string command = std::string(MOLTRAX_MAN_TOOL) + " '" + (dir / "short.help") + "' '" +
                              (dir / "moltrax.1") + "' 2>'" + (dir / "err") + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFileText(dir / "err"), dir / "short.help" + ": error: no panel \"command-line\" for the manual\n");
  EXPECT_TRUE(ReadFileText(dir / "moltrax.1").empty()) << "nothing is written";
}

}  // namespace
