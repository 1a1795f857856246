// MOLTRAX /Export and /Import: the profiles as a TOML file on standard output
// and input, on the real executables, with real files and a real hook host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "child_process.h"
#include "moltrax_run.h"
#include "moltrax_names.h"
#include "os2.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace {

struct Piped {
  int exitCode;
  std::string out;  // standard output
  std::string err;  // standard error
};

class MoltraxProfileFile : public ::testing::Test {
 protected:
  void TearDown() override { Moltrax(dir_, {"/Unload", "/Batch", "/Quiet"}); }

  // MOLTRAX in dir with args, its standard input read from a file holding
  // input, its output and error kept in files.
  Piped Moltrax(const ProgramDir& dir, const std::vector<std::string>& args, const std::string& input = "",
                const std::vector<std::string>& env = {}) {
    const std::string in = scratch_.path() + "/in", out = scratch_.path() + "/out", err = scratch_.path() + "/err";
    std::ofstream(in, std::ios::binary) << input;
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" <\"$IN\" >\"$OUT\" 2>\"$ERR\"",
                                     dir / "MOLTRAX"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> runEnv = {"IN=" + in, "OUT=" + out, "ERR=" + err};
    runEnv.insert(runEnv.end(), env.begin(), env.end());
    ChildProcess run(argv, runEnv);
    const int exitCode = run.Wait(std::chrono::seconds(90)).value_or(-1);
    return {exitCode, ReadFileText(out), ReadFileText(err)};
  }
  Piped Export(const ProgramDir& dir, const std::vector<std::string>& env = {}) {
    return Moltrax(dir, {"/Export", "/Batch", "/Quiet"}, "", env);
  }
  Piped Import(const ProgramDir& dir, const std::string& text) {
    return Moltrax(dir, {"/IMport", "/Batch", "/Quiet"}, text);
  }

  ScratchDir scratch_;
  ProgramDir dir_;
};

// 950 characters with both line breaks and code page 437's letters beyond
// ASCII, as UTF-8.
std::string LongText() {
  std::string text = "Überschreiben?\r\nÄÖÜ äöü ß é ñ ¿\n";
  while (text.size() < 1500) text += "abcdefghij";
  // Cut to 950 characters: every one of the first line's letters past ASCII
  // takes two bytes.
  const size_t cbWide = 11;
  text.resize(950 + cbWide);
  return text;
}

std::string TomlString(const std::string& text) {
  std::ostringstream out;
  out << toml::value<std::string>(text);
  return out.str();
}

std::string Profile(const std::string& text, const std::string& button, const std::string& action, bool fActive) {
  return "[[profile]]\ntext = " + TomlString(text) + "\nbutton = \"" + button + "\"\naction = \"" + action +
         "\"\nactive = " + (fActive ? "true" : "false") + "\n";
}

std::vector<std::string> TextsOf(const std::string& exported) {
  std::vector<std::string> texts;
  const toml::table root = toml::parse(exported);
  for (const toml::node& node : *root["profile"].as_array())
    if (const auto text = node.as_table()->get_as<std::string>("text")) texts.push_back(text->get());
  return texts;
}

TEST_F(MoltraxProfileFile, ExportImportExportGivesTheSameBytesAndNothingTwice) {
  const std::string file = Profile(LongText(), "yes", "PRESS", true) + Profile("Delete it?", "No", "default", false) +
                           "[[profile]]\npredefined = \"shutdown\"\nbutton = \"Cancel\"\naction = \"disable\"\n"
                           "active = true\n";
  const Piped imported = Import(dir_, file);
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  const Piped first = Export(dir_);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(TextsOf(first.out), (std::vector<std::string>{LongText(), "Delete it?"}));
  EXPECT_NE(first.out.find("action = 'disable'\nactive = true\nbutton = 'Cancel'\npredefined = 'shutdown'\n"),
            std::string::npos)
      << first.out;

  ProgramDir other({"MOLTRAX", "MLTRXENG.DLL", "MLTRXHK.BIN", "MLTRXDLL.DLL"}, "other");
  ASSERT_EQ(Import(other, first.out).exitCode, 0);
  EXPECT_EQ(Export(other).out, first.out);

  ASSERT_EQ(Import(dir_, first.out).exitCode, 0);
  EXPECT_EQ(Export(dir_).out, first.out) << "a re-import adds nothing twice";
}

// Every file with an error is refused whole: its own status, the line named
// where there is one, and MOLTRAX.INI as it was to the byte.
TEST_F(MoltraxProfileFile, AFileWithAnErrorChangesNothing) {
  std::string full;
  for (int i = 0; i < 80; ++i) full += Profile(std::to_string(i) + std::string(900, 'x'), "OK", "press", true);
  const struct {
    const char* what;
    std::string file;
    const char* said;  // on standard error
  } cases[] = {
      {"not TOML", Profile("a", "OK", "press", true) + "[[profile]\n", "line 6:"},
      {"a wrong type", "[[profile]]\ntext = 5\nbutton = \"OK\"\naction = \"press\"\n", "line 2: text must be a string"},
      {"an unknown button", Profile("a", "Maybe", "press", true), "line 3: unknown button Maybe"},
      {"an unknown action", Profile("a", "OK", "wait", true), "line 4: unknown action wait"},
      {"an unknown key", Profile("a", "OK", "press", true) + "colour = \"red\"\n", "line 6: unknown key colour"},
      {"an empty text", Profile("", "OK", "press", true), "line 2: the text is empty"},
      {"951 characters", Profile(std::string(951, 'y'), "OK", "press", true), "line 2: the text has 951"},
      {"outside code page 437", Profile("a \xE2\x82\xAC sign", "OK", "press", true), "line 2: the text holds"},
      {"more than the list holds", full, "cannot hold more profiles"},
      {"2 MiB", std::string(2 * 1024 * 1024, '#'), "larger than 1 MiB"},
      {"invalid UTF-8", "[[profile]]\ntext = \"\xC3\x28\"\n", "line 2:"},
  };
  ASSERT_EQ(Moltrax(dir_, {"/Status", "/Batch", "/Quiet"}).exitCode, 187);
  const std::string before = ReadFileText(dir_ / "MOLTRAX.INI");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Piped run = Import(dir_, c.file);
    EXPECT_EQ(run.exitCode, 16);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileText(dir_ / "MOLTRAX.INI"), before);
  }
}

// An open settings window would write its own list over an import at its
// end: the import is refused until the window is closed.
TEST_F(MoltraxProfileFile, AnImportWaitsForTheSettingsWindowToClose) {
  ASSERT_EQ(Moltrax(dir_, {"/Status", "/Batch", "/Quiet"}).exitCode, 187);
  const std::string before = ReadFileText(dir_ / "MOLTRAX.INI");
  {
    HEV hevWindowOpen = NULLHANDLE;  // as the settings window of another run holds it
    ASSERT_EQ(DosCreateEventSem(SEM_GUIACTIVE, &hevWindowOpen, 0, FALSE), NO_ERROR);
    const Piped run = Import(dir_, Profile("Imported", "Yes", "press", true));
    DosCloseEventSem(hevWindowOpen);
    EXPECT_EQ(run.exitCode, 30);
    EXPECT_NE(run.err.find("GUI is already active"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileText(dir_ / "MOLTRAX.INI"), before);
  }
  EXPECT_EQ(Import(dir_, Profile("Imported", "Yes", "press", true)).exitCode, 0);
}

// With Moltrax! loaded, an imported active profile answers its box at once,
// and after a new load too.
TEST_F(MoltraxProfileFile, AnImportReachesALoadedMoltraxAtOnce) {
  ASSERT_EQ(Moltrax(dir_, {"/Load", "/Batch", "/Quiet"}).exitCode, 0);
  ASSERT_EQ(Import(dir_, Profile("Format the disk?", "No", "press", true)).exitCode, 0);
  const std::vector<std::string> box = {BinPath("pmmsgbox"), "--text", "Format the disk?", "--buttons", "yesno"};
  EXPECT_EQ(ChildProcess(box).Wait(std::chrono::seconds(10)), MBID_NO);
  // The profile was stored too: the next load answers with it.
  ASSERT_EQ(Moltrax(dir_, {"/Unload", "/Batch", "/Quiet"}).exitCode, 0);
  ASSERT_EQ(Moltrax(dir_, {"/Load", "/Batch", "/Quiet"}).exitCode, 0);
  EXPECT_EQ(ChildProcess(box).Wait(std::chrono::seconds(10)), MBID_NO);
}

// The administrator's file is the first moltrax/profiles.toml along
// XDG_CONFIG_DIRS: a fresh user's first list has its profiles behind the
// predefined ones; a bad one is told once and left out.
TEST_F(MoltraxProfileFile, AFreshUserGetsTheAdministratorsProfiles) {
  const std::string none = scratch_.path() + "/none", admin = scratch_.path() + "/admin";
  std::filesystem::create_directories(admin + "/moltrax");
  const std::vector<std::string> env = {"XDG_CONFIG_DIRS=" + none + ":relative:" + admin};
  const auto write = [&](const std::string& text) { std::ofstream(admin + "/moltrax/profiles.toml") << text; };

  write(Profile("Empty the trash?", "Yes", "press", true));
  const Piped fresh = Export(dir_, env);
  ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
  EXPECT_EQ(TextsOf(fresh.out), std::vector<std::string>{"Empty the trash?"});
  EXPECT_EQ(fresh.err, "");

  ProgramDir other({"MOLTRAX", "MLTRXENG.DLL", "MLTRXHK.BIN", "MLTRXDLL.DLL"}, "other");
  write(Profile("Empty the trash?", "Sometimes", "press", true));
  const Piped bad = Export(other, env);
  ASSERT_EQ(bad.exitCode, 0);
  EXPECT_EQ(TextsOf(bad.out), std::vector<std::string>{}) << "the predefined profiles alone";
  EXPECT_EQ(bad.err, "The administrator's action profiles are not used:\n" + admin +
                         "/moltrax/profiles.toml: line 3: unknown button Sometimes\n");
  EXPECT_EQ(Export(other, env).err, "") << "told once";
}

}  // namespace
