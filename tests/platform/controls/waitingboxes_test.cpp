// The record of waiting message boxes: a box of another process is listed
// while it waits, with its program, title, exact text and default button,
// and is gone when it is answered or its process is killed; files that are
// no sound entry of the user are passed over, and a dead process's entry is
// swept.
#include "waitingboxes.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "os2.h"
#include "terminal_box.h"
#include "test_env.h"

namespace {

using namespace std::chrono_literals;

std::vector<WAITINGBOX> WaitingBoxes() {
  std::vector<WAITINGBOX> boxes(16);
  boxes.resize(PmQueryWaitingBoxes(boxes.data(), static_cast<ULONG>(boxes.size())));
  return boxes;
}

// Waits (ten seconds at most) until so many boxes wait.
std::vector<WAITINGBOX> WaitForBoxes(size_t count) {
  std::vector<WAITINGBOX> boxes;
  for (int attempt = 0; attempt < 400 && (boxes = WaitingBoxes()).size() != count; ++attempt)
    std::this_thread::sleep_for(25ms);
  return boxes;
}

std::string RecordDir() {
  CHAR szDir[1024];
  Os2QueryNamespace(szDir, sizeof szDir);
  return std::string(szDir) + "/" + os2::kWaitingBoxesDir;
}

std::vector<std::string> RecordFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(RecordDir()))
    files.push_back(entry.path().filename());
  return files;
}

TEST(WaitingBoxes, ABoxOfAnotherProcessIsListedWhileItWaits) {
  const std::string text = "Delete the file?\rIt cannot be undone.\nReally delete it?";
  TerminalBox box({"--title", "Sniffed", "--text", text, "--buttons", "yesnocancel", "--default", "2"});
  ASSERT_GT(box.pid(), 0);
  const std::vector<WAITINGBOX> boxes = WaitForBoxes(1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].pid, ULONG(box.pid()));
  EXPECT_STREQ(boxes[0].szProgram, "pmmsgbox");
  EXPECT_STREQ(boxes[0].szTitle, "Sniffed");
  EXPECT_EQ(boxes[0].szText, text);
  EXPECT_EQ(boxes[0].idDefButton, ULONG(MBID_NO));
  EXPECT_NE(boxes[0].hwndBox, NULLHANDLE);

  ASSERT_TRUE(box.Type("yes\n"));
  EXPECT_EQ(box.Wait(), MBID_YES);
  EXPECT_TRUE(WaitingBoxes().empty());
  EXPECT_TRUE(RecordFiles().empty()) << "the box took its entry with it";
}

TEST(WaitingBoxes, AKilledBoxLeavesNoEntry) {
  TerminalBox box({"--title", "Doomed", "--text", "Wait for me"});
  ASSERT_EQ(WaitForBoxes(1).size(), 1u);
  box.Kill();
  EXPECT_EQ(box.Wait(), 128 + SIGKILL);
  EXPECT_TRUE(WaitingBoxes().empty());
  EXPECT_TRUE(RecordFiles().empty()) << "the reader swept the dead process's entry";
}

// The boxes are listed the longest waiting first, and a text longer than
// the record takes is cut to it.
TEST(WaitingBoxes, TheLongestWaitingComesFirst) {
  const os2::WaitingBoxEntry first(1, MBID_OK, "First", std::string(CCHMAXBOXTEXT + 10, 'x'));
  const os2::WaitingBoxEntry second(2, MBID_ENTER, "Second", "Two");
  const std::vector<WAITINGBOX> boxes = WaitingBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_STREQ(boxes[0].szTitle, "First");
  EXPECT_EQ(std::string(boxes[0].szText), std::string(CCHMAXBOXTEXT - 1, 'x'));
  EXPECT_STREQ(boxes[1].szTitle, "Second");
  EXPECT_EQ(boxes[1].idDefButton, ULONG(MBID_ENTER));
}

// A watcher of boxes shown outside PM enters them with the showing
// program's process and name, which the record lists as given; the entry
// lasts until the watcher takes it out.
TEST(WaitingBoxes, ABoxEnteredForAnotherProgramIsListedUntilItIsLeft) {
  WAITINGBOX dialog{};
  dialog.pid = 4321;
  dialog.idDefButton = MBID_YES;
  std::memset(dialog.szProgram, 'p', sizeof dialog.szProgram);  // filled to its end, no NUL
  std::strcpy(dialog.szTitle, "Question");
  std::strcpy(dialog.szText, "Quit?\nUnsaved work is lost.");
  const ULONG hEntry = Os2EnterWaitingBox(&dialog);
  ASSERT_NE(hEntry, 0u);
  std::vector<WAITINGBOX> boxes = WaitingBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].pid, 4321u);
  EXPECT_EQ(boxes[0].hwndBox, NULLHANDLE);
  EXPECT_EQ(std::string(boxes[0].szProgram), std::string(CCHMAXBOXPROGRAM - 1, 'p'));
  EXPECT_STREQ(boxes[0].szTitle, "Question");
  EXPECT_STREQ(boxes[0].szText, dialog.szText);
  EXPECT_EQ(boxes[0].idDefButton, ULONG(MBID_YES));

  EXPECT_TRUE(Os2LeaveWaitingBox(hEntry));
  EXPECT_TRUE(WaitingBoxes().empty());
  EXPECT_TRUE(RecordFiles().empty());
  EXPECT_FALSE(Os2LeaveWaitingBox(hEntry)) << "a handle ends once";
  EXPECT_FALSE(Os2LeaveWaitingBox(0));
  dialog.idDefButton = 0;
  EXPECT_EQ(Os2EnterWaitingBox(&dialog), 0u) << "an entry no reader would take is not made";
  EXPECT_EQ(Os2EnterWaitingBox(nullptr), 0u);
}

std::string EntryBytes(os2::WaitingBoxHeader header, std::string_view fields) {
  return std::string(reinterpret_cast<const char*>(&header), sizeof header) + std::string(fields);
}

os2::WaitingBoxHeader SoundHeader() {
  return os2::WaitingBoxHeader{os2::kWaitingBoxMagic, 4242, 7, MBID_OK, 1, 4, 5, 4, 0};  // "prog" "title" "text"
}

// A file planted in the record; a regular one is held as a waiting box's
// is, so that only its content can make it no entry.
class PlantedFile {
 public:
  PlantedFile(const std::string& name, const std::string& bytes) : path_(RecordDir() + "/" + name) {
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd_ >= 0 && (write(fd_, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || flock(fd_, LOCK_SH) != 0))
      fd_ = -1;
  }
  ~PlantedFile() {
    if (fd_ >= 0) close(fd_);
    unlink(path_.c_str());
  }
  PlantedFile(const PlantedFile&) = delete;
  PlantedFile& operator=(const PlantedFile&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  std::string path_;
  int fd_ = -1;
};

TEST(WaitingBoxes, FilesThatAreNoSoundEntryArePassedOver) {
  const os2::WaitingBoxEntry real(3, MBID_YES, "Real", "Real text");  // makes the record
  auto with = [](auto change) {
    os2::WaitingBoxHeader header = SoundHeader();
    change(header);
    return header;
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"1-truncated", EntryBytes(SoundHeader(), "progtitletext").substr(0, 20)},
      {"1-magic", EntryBytes(with([](auto& h) { h.magic = 0x12345678; }), "progtitletext")},
      {"1-short", EntryBytes(with([](auto& h) { h.cbText = 400; }), "progtitletext")},
      {"1-long", EntryBytes(SoundHeader(), "progtitletext and more")},
      {"1-field", EntryBytes(with([](auto& h) { h.cbText = CCHMAXBOXTEXT; }),
                             "progtitle" + std::string(CCHMAXBOXTEXT, 't'))},
      {"1-wrap", EntryBytes(with([](auto& h) { h.cbTitle = 0xFFFFFFFF - 8; }), "progtitletext")},
      {"1-button", EntryBytes(with([](auto& h) { h.idDefButton = 0; }), "progtitletext")},
      {"1-huge", std::string(4 * os2::kMaxWaitingBoxEntry, 'z')},
  };
  std::vector<std::unique_ptr<PlantedFile>> planted;
  for (const Case& c : cases) {
    planted.push_back(std::make_unique<PlantedFile>(c.name, c.bytes));
    ASSERT_TRUE(planted.back()->ok()) << c.name;
  }
  // Neither a pipe (whose open must not wait for a writer), a directory nor
  // a link to a sound entry is an entry.
  const PlantedFile sound("1-sound", EntryBytes(SoundHeader(), "progtitletext"));
  ASSERT_TRUE(sound.ok());
  ASSERT_EQ(mkfifo((RecordDir() + "/1-pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((RecordDir() + "/1-dir").c_str(), 0700), 0);
  ASSERT_EQ(symlink((RecordDir() + "/1-sound").c_str(), (RecordDir() + "/1-link").c_str()), 0);

  std::vector<std::string> titles;
  for (const WAITINGBOX& box : WaitingBoxes()) titles.push_back(box.szTitle);
  EXPECT_EQ(titles, (std::vector<std::string>{"title", "Real"}));

  // A record others may reach is not read, nor written.
  ASSERT_EQ(chmod(RecordDir().c_str(), 0755), 0);
  EXPECT_TRUE(WaitingBoxes().empty());
  const size_t files = RecordFiles().size();
  const os2::WaitingBoxEntry refused(4, MBID_OK, "Refused", "No");
  EXPECT_EQ(RecordFiles().size(), files);
  ASSERT_EQ(chmod(RecordDir().c_str(), 0700), 0);
}

// A sound entry that no process holds is a dead process's: it is not
// listed, and the reader removes it.
TEST(WaitingBoxes, AnEntryNobodyHoldsIsSwept) {
  { const os2::WaitingBoxEntry made(5, MBID_OK, "Made", "the record"); }
  const std::string path = RecordDir() + "/77-0";
  const std::string bytes = EntryBytes(SoundHeader(), "progtitletext");
  {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fd);
  }
  EXPECT_TRUE(WaitingBoxes().empty());
  EXPECT_FALSE(std::filesystem::exists(path));
}

// As the recognition hooks do: the box taking the focus is sent a posted
// message, which the input hook consumes and answers by a click.
constexpr ULONG kAnswer = WM_USER + 7;

void EXPENTRY PostAnswer(HAB, PSMHSTRUCT psmh, BOOL) {
  const HWND frame = psmh->hwnd;
  if (psmh->msg == WM_FOCUSCHANGE && SHORT1FROMMP(psmh->mp2) && WinWindowFromID(frame, MBID_TEXT_CHILD) &&
      WinWindowFromID(frame, MBID_ICON_CHILD))
    WinPostMsg(frame, kAnswer, nullptr, nullptr);
}

BOOL EXPENTRY ClickOk(HAB, PQMSG pqmsg, ULONG) {
  if (pqmsg->msg != kAnswer) return FALSE;
  WinSendMsg(WinWindowFromID(pqmsg->hwnd, MBID_OK), BM_CLICK, nullptr, nullptr);
  return TRUE;
}

// A box answered as it takes the focus never waits: the record does not
// even see an entry come and go, so answering it costs nothing more.
TEST(WaitingBoxes, ABoxAnsweredAsItTakesTheFocusMakesNoEntry) {
  { const os2::WaitingBoxEntry made(6, MBID_OK, "Made", "the record"); }
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, RecordDir().c_str(), IN_CREATE | IN_MOVED_TO), 0);
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  PmExpectInput(TRUE);  // the box waits for input, as on a display
  ASSERT_TRUE(WinSetHook(hab, hmq, HK_SENDMSG, reinterpret_cast<PFN>(PostAnswer), NULLHANDLE));
  ASSERT_TRUE(WinSetHook(hab, hmq, HK_INPUT, reinterpret_cast<PFN>(ClickOk), NULLHANDLE));
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Go on?", "Quick", 0, MB_OKCANCEL), ULONG(MBID_OK));
  WinReleaseHook(hab, hmq, HK_INPUT, reinterpret_cast<PFN>(ClickOk), NULLHANDLE);
  WinReleaseHook(hab, hmq, HK_SENDMSG, reinterpret_cast<PFN>(PostAnswer), NULLHANDLE);
  PmExpectInput(FALSE);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  char events[4096];
  EXPECT_LT(read(watch, events, sizeof events), 0) << "the answered box made an entry";
  close(watch);
}

}  // namespace
