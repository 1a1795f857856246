// MOLTRAX.INI as a user finds it: protected by its mode, a link, a pipe, a
// device or a huge file, left behind by a killed save, or not there yet on a
// new account. Every run is one of an ordinary user.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "moltrax_run.h"
#include "os2.h"
#include "other_user_home.h"
#include "scratch_dir.h"
#include "stopped_writer.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kStatus = {"/Status", "/Batch"};
constexpr char kUserIni[] = "USER_INI=C:\\OS2\\OS2.INI";
constexpr int kNotActive = 187, kSettingsUnreadable = 11;  // the exit statuses a script reads

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}


// A program directory the user owns, so that a settings file in it can be
// replaced unless the file itself says no.
class MoltraxIni : public ::testing::Test {
 protected:
  MoltraxIni() : installed_(Entries(dir_.path())) {
    GiveToOtherUser(dir_.path());
    installed_.push_back("MOLTRAX.INI");
    std::sort(installed_.begin(), installed_.end());
  }

  struct Outcome {
    int exitCode;
    std::string heard;  // what the record file gained
  };
  // A run as the user, with USER_INI set unless extraEnv says otherwise.
  Outcome Run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
    RunOptions options = home_.Options(kUserIni);
    options.env.insert(options.env.end(), extraEnv.begin(), extraEnv.end());
    const std::string before = ReadFileText(home_.record());
    const int exitCode = RunOnTerminal(dir_ / "MOLTRAX", args, options).exitCode;
    return {exitCode, ReadFileText(home_.record()).substr(before.size())};
  }
  // The program directory's files and its settings file, nothing else.
  const std::vector<std::string>& Installed() const { return installed_; }
  std::string Ini() const { return dir_ / "MOLTRAX.INI"; }
  std::string UserProfileIni() const { return home_.drive() + "/OS2/MOLTRAX.INI"; }
  // A settings file of the user's own, as an earlier run left it.
  std::string PlantIni(const std::string& path) {
    {
      HAB hab = WinInitialize(0);
      HINI hini = PrfOpenProfile(hab, Os2Path(path).c_str());
      const ULONG session[4] = {0, 0, 1, 1};
      PrfWriteProfileData(hini, "Moltrax!", "SessionPrf", session, sizeof session);
      PrfCloseProfile(hini);
      WinTerminate(hab);
    }
    GiveToOtherUser(path);
    return ReadFileText(path);
  }

  OtherUserHome home_;
  ProgramDir dir_;
  std::vector<std::string> installed_;
  const std::string readError = Error("Moltrax!", "Error on reading  Moltrax! profile data.");
};

// The user made the settings file read-only, or it is another user's: it
// stays as it is, byte for byte, and the settings go beside the user profile.
TEST_F(MoltraxIni, AFileTheUserMayNotWriteIsLeftAndTheSettingsGoBesideTheUserProfile) {
  for (bool own : {true, false}) {
    SCOPED_TRACE(own ? "read-only" : "another user's");
    fs::remove(UserProfileIni());
    const std::string text = PlantIni(Ini());
    if (own)
      chmod(Ini().c_str(), 0444);
    else if (chown(Ini().c_str(), 0, 0) != 0)
      GTEST_SKIP() << "the test does not run as root";
    const mode_t mode = ModeOf(Ini());

    const Outcome run = Run(kStatus);
    EXPECT_EQ(run.exitCode, kNotActive);
    EXPECT_EQ(run.heard, "");
    EXPECT_EQ(ReadFileText(Ini()), text);
    EXPECT_EQ(ModeOf(Ini()), mode);
    EXPECT_EQ(Stored(UserProfileIni(), "CallDir"), dir_.os2Path() + '\0');
    EXPECT_TRUE(Stored(UserProfileIni(), "SessionPrf"));
    EXPECT_EQ(Entries(dir_.path()), Installed());
    fs::remove(Ini());
  }
}

// A link is the user's way to keep the settings elsewhere: the link stays and
// the file it names gets the settings.
TEST_F(MoltraxIni, ALinkedFileGetsTheSettingsAndTheLinkStays) {
  const std::string target = home_.own() + "/SHARED.INI";
  PlantIni(target);
  chmod(target.c_str(), 0640);
  fs::create_symlink(target, Ini());

  const Outcome run = Run(kStatus);
  EXPECT_EQ(run.exitCode, kNotActive);
  EXPECT_EQ(run.heard, "");
  EXPECT_EQ(fs::read_symlink(Ini()), target);
  EXPECT_TRUE(Stored(target, "ActionPrfList")) << "written by the run";
  EXPECT_EQ(Stored(target, "TestWrite"), std::nullopt);
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_FALSE(fs::exists(UserProfileIni()));
}

// A pipe would hold the run forever, a device or a huge file would be read
// without end: the run ends at once with the read error, and none of them
// was read into memory.
TEST_F(MoltraxIni, APipeADeviceOrAHugeFileEndsTheRunWithTheReadError) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"a pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); }},
      {"a link to /dev/zero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
      {"a link to /dev/null", [](const std::string& path) { fs::create_symlink("/dev/null", path); }},
      {"a file of 512 MiB",
       [](const std::string& path) {
         std::ofstream(path).flush();
         fs::resize_file(path, uintmax_t{512} << 20);  // sparse: takes no room
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(Ini());
    const Outcome run = Run(kStatus);
    EXPECT_EQ(run.exitCode, kSettingsUnreadable) << "-1: still running after a minute";
    EXPECT_EQ(run.heard, readError);
    EXPECT_EQ(Entries(dir_.path()), Installed()) << "nothing made in its place or beside it";
    fs::remove(Ini());
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(ModeOf("/dev/null"), 0666u);
  rusage usage;
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 256 * 1024) << "kilobytes at most in any run";
}

// A save killed half-way leaves its temporary file beside MOLTRAX.INI; the
// next run's save removes it.
TEST_F(MoltraxIni, TheNextRunRemovesTheTemporaryFileOfAKilledSave) {
  {
    StoppedWriter writer(Ini());
    ASSERT_TRUE(writer.caught()) << "the writer was never caught in the middle of a save";
    ASSERT_TRUE(writer.Kill());
  }
  // The killed writer was the user too: its files are the user's, whatever
  // moment of the save (before its mode was set) it was killed at.
  for (const std::string& entry : Entries(dir_.path())) GiveToOtherUser(dir_ / entry);
  ASSERT_EQ(Entries(dir_.path()).size(), Installed().size() + 1) << "the killed save's file is there";

  const Outcome run = Run(kStatus);
  EXPECT_EQ(run.exitCode, kNotActive);
  EXPECT_EQ(run.heard, "");
  EXPECT_EQ(Entries(dir_.path()), Installed());
  EXPECT_TRUE(Stored(Ini(), "SessionPrf"));
}

// A new account has no directory for its profile yet: with the program's
// directory read-only, the first run makes it, private to the user, and keeps
// the settings there.
TEST_F(MoltraxIni, OnANewAccountTheFirstRunMakesTheUserProfileDirectory) {
  const std::string config = home_.own() + "/config";
  fs::create_directory(config);
  GiveToOtherUser(config);
  dir_.MakeReadOnly();
  const std::vector<std::string> newAccount = {"USER_INI", "OS2_NO_SYSTEM_ENV", "XDG_CONFIG_HOME=" + config};

  const Outcome run = Run(kStatus, newAccount);
  EXPECT_EQ(run.exitCode, kNotActive);
  EXPECT_EQ(run.heard, "");
  EXPECT_TRUE(fs::is_directory(config + "/os2"));
  EXPECT_EQ(ModeOf(config + "/os2"), 0700u);
  EXPECT_EQ(Stored(config + "/os2/MOLTRAX.INI", "CallDir"), dir_.os2Path() + '\0');
  EXPECT_EQ(Entries(config), std::vector<std::string>{"os2"});
  EXPECT_FALSE(fs::exists(Ini()));

  EXPECT_EQ(Run(kStatus, newAccount).heard, "") << "a second run finds it";
}

// Watches a directory for the temporary file of a save, made beside the
// settings file and renamed over it at the end.
class SaveWatch {
 public:
  explicit SaveWatch(const std::string& dir) : dir_(dir), fd_(inotify_init1(IN_CLOEXEC)) {
    if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), IN_CREATE);
  }
  ~SaveWatch() {
    if (fd_ >= 0) close(fd_);
  }
  SaveWatch(const SaveWatch&) = delete;
  SaveWatch& operator=(const SaveWatch&) = delete;

  // Waits until process pid makes a temporary file, or ends; true for the file.
  bool WaitForTemporaryFile(pid_t pid) {
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    bool made = false;
    for (pollfd fds[2] = {{fd_, POLLIN, 0}, {pidfd, POLLIN, 0}}; !made && poll(fds, 2, 20000) > 0 && !fds[1].revents;) {
      alignas(inotify_event) char events[4096];
      const ssize_t length = read(fd_, events, sizeof events);
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        made |= event->len && std::string(event->name) != "MOLTRAX.INI";
        at += sizeof(inotify_event) + event->len;
      }
    }
    if (pidfd >= 0) close(pidfd);
    return made;
  }
  // Whether a temporary file lies beside the settings file.
  bool TemporaryFileThere() const {
    for (const std::string& entry : Entries(dir_))
      if (entry.rfind("MOLTRAX.INI.~", 0) == 0) return true;
    return false;
  }

 private:
  std::string dir_;
  int fd_;
};

// Runs killed at any moment of their life, the writing of their settings
// included, leave MOLTRAX.INI whole: the old file or the new one, never a
// torn one, and nothing else beside it once a later run has saved. Every
// killed run has a change to save: it runs on a screen of a size of its own,
// for which it stores a window position. Every other run is stopped as
// soon as its save has made its temporary file, and killed there.
TEST(MoltraxIniCrash, AKilledRunLeavesTheOldFileOrTheNewOne) {
  ProgramDir dir;
  ASSERT_EQ(RunOnTerminal(dir / "MOLTRAX", kStatus).exitCode, kNotActive);
  const std::string ini = dir / "MOLTRAX.INI";
  const auto whole = [&] { return Stored(ini, "SessionPrf") && Stored(ini, "ActionPrfList"); };
  ASSERT_TRUE(whole());
  const std::vector<std::string> installed = Entries(dir.path());
  int killedInSave = 0;
  for (int run = 0; run < 24; ++run) {
    const std::string screen = std::to_string(800 + run) + "x600";
    SCOPED_TRACE(screen);
    const std::string before = ReadFileText(ini);
    SaveWatch watch(dir.path());
    ChildProcess moltrax({dir / "MOLTRAX", "/Status", "/Batch"}, {"OS2_SCREEN=" + screen});
    if (run % 2 == 0) {
      ASSERT_TRUE(watch.WaitForTemporaryFile(moltrax.pid())) << "the run saved nothing";
      moltrax.Kill(SIGSTOP);
      killedInSave += watch.TemporaryFileThere();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(3 * run));
    }
    moltrax.Kill(SIGKILL);
    moltrax.Wait();
    EXPECT_TRUE(whole());
    const bool saved = Stored(ini, ("SWP_" + screen).c_str()).has_value();
    EXPECT_TRUE(saved || ReadFileText(ini) == before) << "neither the old file nor the new one";
  }
  EXPECT_GT(killedInSave, 0) << "no run was killed inside its save";
  ASSERT_EQ(RunOnTerminal(dir / "MOLTRAX", kStatus).exitCode, kNotActive);
  EXPECT_TRUE(whole());
  EXPECT_EQ(Entries(dir.path()), installed) << "the killed saves' files are gone";
}

}  // namespace
