// MOLTRAX runs for tests: an installation of its own in a scratch program
// directory, and runs on a terminal of their own, where every message box
// the run shows is answered with its first button.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "os2.h"
#include "scratch_dir.h"

// A program directory holding copies of the built files named, beside the
// platform's libraries and system libraries that its programs load from
// their own directory; its settings file is its own, whatever other tests run
// at the same time.
class ProgramDir {
 public:
  explicit ProgramDir(const std::vector<std::string>& files = {"MOLTRAX", "MLTRXENG.DLL", "MLTRXHK.BIN",
                                                               "MLTRXDLL.DLL"},
                      const std::string& name = "program");
  ~ProgramDir();
  ProgramDir(const ProgramDir&) = delete;
  ProgramDir& operator=(const ProgramDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  std::string os2Path() const;
  // The directory cannot be written any more (a write-protected medium).
  void MakeReadOnly();

 private:
  ScratchDir scratch_;
  std::string path_;
};

// How a run is started: its environment entries (NAME=VALUE) added to the
// test's (a NAME alone removes it), and whether it runs as a user without rights to the directories
// the test made read-only (needed where the test runs as root).
struct RunOptions {
  std::vector<std::string> env;
  bool asOtherUser = false;
  // SIGTERM to the run once this many of its boxes have ended (the settings
  // window, open after its help box, then closes the normal way); -1: never.
  int terminateAfterBoxes = -1;
  // SIGTERM to the run once this file exists (the window the run's
  // OS2_SCREENSHOT names was drawn); empty: never.
  std::string terminateOnFile{};
  // What is typed at each box's prompt: its first button.
  std::string answer = "1\n";
};

struct RunResult {
  int exitCode = -1;  // -1: killed, or still running after a minute
  int boxes = 0;      // message boxes answered
  std::string output;  // what the terminal showed
};

// Runs program (a path) with args on a pseudo terminal.
RunResult RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                        const RunOptions& options = {});

// The user a run with asOtherUser runs as: directories and files it needs
// must belong to it.
void GiveToOtherUser(const std::string& path);

// A value of "Moltrax!" in the profile file at hostPath; nothing when it has
// none.
std::optional<std::string> Stored(const std::string& hostPath, const char* key);

// The record file's lines for the result boxes of a run (moveable boxes on
// the desktop, answered with their only button).
std::string Box(ULONG flStyle, ULONG ulResult, const std::string& title, const std::string& text);
// A success: the note alarm, then an information box.
std::string Info(const std::string& title, const std::string& text);
std::string QuietInfo(const std::string& title, const std::string& text);
// A failure: an error box with a single Cancel button, no alarm before it.
std::string Error(const std::string& title, const std::string& text);
