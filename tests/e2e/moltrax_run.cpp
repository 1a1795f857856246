/*
 * Runs a program as a child on a pseudo-terminal, plays the user at its prompts and collects what
 * it leaves behind. ProgramDir first lays out a private copy of the program, RunOnTerminal starts
 * it from there, and ExecChild sets up environment and user in the child before the program
 * replaces it. Two channels are watched: terminal output for prompts to answer, and the record
 * file for boxes that have ended. Afterwards a test compares the record with the lines Box and its
 * wrappers build, or reads stored values back with Stored.
 */
#include "moltrax_run.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "msgboxrecord.h"
#include "test_env.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr uid_t kOtherUser = 65534;  // nobody
constexpr gid_t kOtherGroup = 65534;
constexpr char kPrompt[] = "Answer with a button's name or number:";
// What every program directory holds besides the deliverables.
constexpr const char* kPlatformFiles[] = {"libos2base.so", "libos2pm.so", "sysdll"};

[[noreturn]] void ExecChild(const std::string& program, const std::vector<std::string>& args,
                            const RunOptions& options) {
  // An entry without an equals sign removes that variable. Only the first equals sign splits, so
  // "A=b=c" sets A to "b=c".
  for (const std::string& entry : options.env) {
    const size_t eq = entry.find('=');
    if (eq == std::string::npos)
      unsetenv(entry.c_str());
    else
      setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
  }
  if (options.asOtherUser && geteuid() == 0) {
    // The user ID goes last: once it is dropped, the process may no longer change its groups.
    // Status 126 marks a failure here, 127 a failed execv.
    if (setgroups(0, nullptr) != 0 || setgid(kOtherGroup) != 0 || setuid(kOtherUser) != 0) _exit(126);
  }
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// A child ended by a signal gives -1, which no exit status (0 to 255) can equal.
int Decode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// The record file a run writes: its own when its environment names one.
std::string RecordOf(const RunOptions& options) {
  constexpr std::string_view kRecord = "OS2_RECORD=";
  for (const std::string& entry : options.env)
    if (entry.starts_with(kRecord)) return entry.substr(kRecord.size());
  return TestRecordPath();
}

// The message boxes that have ended (a box is recorded at its end).
size_t BoxesRecorded(const std::string& record) {
  const std::string text = ReadFileText(record);
  size_t count = 0;
  for (size_t at = 0; (at = text.find("WinMessageBox ", at)) != std::string::npos; ++at) ++count;
  return count;
}

}  // namespace

ProgramDir::ProgramDir(const std::vector<std::string>& files, const std::string& name) : path_(scratch_ / name) {
  fs::create_directory(path_);
  // Other users must reach the program: the scratch directory is private.
  fs::permissions(scratch_.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  for (const std::string& file : files) fs::copy_file(BinPath(file), *this / file);
  for (const char* file : kPlatformFiles) fs::copy(BinPath(file), *this / file, fs::copy_options::recursive);
}

ProgramDir::~ProgramDir() {
  std::error_code ec;
  // Undoes MakeReadOnly, since entries cannot be removed from a directory without write
  // permission. The error code keeps the destructor from throwing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
}

std::string ProgramDir::os2Path() const { return Os2Path(path_); }

void ProgramDir::MakeReadOnly() {
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

// Does nothing unless run as root, matching ExecChild, which also switches users only as root. The
// change covers the path alone, not what a directory holds.
void GiveToOtherUser(const std::string& path) {
  if (geteuid() != 0) return;
  if (chown(path.c_str(), kOtherUser, kOtherGroup) != 0) throw std::runtime_error("chown failed: " + path);
}

RunResult RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                        const RunOptions& options) {
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) ExecChild(program, args, options);
  // Without this, read would block on a silent child and the deadline, the termination checks and
  // waitpid would not get their turn.
  fcntl(master, F_SETFL, O_NONBLOCK);
  RunResult result;
  std::string output;
  size_t answered = 0;  // prompts seen in output so far
  bool terminated = false;
  const std::string record = RecordOf(options);
  const size_t boxesBefore = BoxesRecorded(record);
  for (auto end = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < end;) {
    char chunk[512];
    for (ssize_t n; (n = read(master, chunk, sizeof chunk)) > 0;) output.append(chunk, static_cast<size_t>(n));
    // Here answered is an offset into output, one past the start of the last answered prompt: a
    // prompt at 100 makes the next search begin at 101. A prompt split between two reads is found
    // once its rest arrives. A failed write leaves the offset alone, so the next round tries the
    // same prompt again.
    for (size_t at; (at = output.find(kPrompt, answered)) != std::string::npos; answered = at + 1) {
      if (write(master, options.answer.data(), options.answer.size()) != static_cast<ssize_t>(options.answer.size()))
        break;
      ++result.boxes;
    }
    // A negative count turns this off; 0 terminates in the first round. Boxes recorded by earlier
    // runs are subtracted.
    const bool boxesEnded = options.terminateAfterBoxes >= 0 &&
                            BoxesRecorded(record) - boxesBefore >= static_cast<size_t>(options.terminateAfterBoxes);
    const bool fileMade = !options.terminateOnFile.empty() && fs::exists(options.terminateOnFile);
    if (!terminated && (boxesEnded || fileMade)) {
      kill(pid, SIGTERM);
      terminated = true;
    }
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      result.exitCode = Decode(status);
      // The child is reaped, so its number may be reused; -1 keeps the kill below from hitting
      // another process.
      pid = -1;
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  // Reached with a live child only after 60 seconds; exitCode then keeps its initial value.
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(master);
  result.output = std::move(output);
  return result;
}

// Empty when the profile cannot be opened or lacks the key. The size is queried first so that the
// buffer fits the value, which may hold zero bytes.
std::optional<std::string> Stored(const std::string& hostPath, const char* key) {
  HAB hab = WinInitialize(0);
  HINI hini = PrfOpenProfile(hab, Os2Path(hostPath).c_str());
  std::optional<std::string> value;
  ULONG cb = 0;
  if (hini && PrfQueryProfileSize(hini, "Moltrax!", key, &cb)) {
    value.emplace(cb, '\0');
    PrfQueryProfileData(hini, "Moltrax!", key, value->data(), &cb);
  }
  PrfCloseProfile(hini);
  WinTerminate(hab);
  return value;
}

std::string Box(ULONG flStyle, ULONG ulResult, const std::string& title, const std::string& text) {
  return pm::MessageBoxRecordLine(flStyle | MB_MOVEABLE, ulResult, title, text) + "\n";
}

std::string Info(const std::string& title, const std::string& text) {
  return "WinAlarm 1\n" + QuietInfo(title, text);
}

std::string QuietInfo(const std::string& title, const std::string& text) {
  return Box(MB_OK | MB_INFORMATION, MBID_OK, title, text);
}

std::string Error(const std::string& title, const std::string& text) {
  return Box(MB_CANCEL | MB_ERROR, MBID_CANCEL, title, text);
}
