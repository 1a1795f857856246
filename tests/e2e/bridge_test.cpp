// The desktop bridge, whole: the hook host started as the control program's
// load starts it, on a desktop of the test's own (Xvfb, a session bus, the
// accessibility bus), answering zenity's GTK dialogs and Qt message boxes.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "actionprflist.h"
#include "desktop_session.h"
#include "hookhost_run.h"
#include "journalfile.h"
#include "journalline.h"
#include "os2/pmwaitingboxes.h"
#include "session_processes.h"
#include "test_env.h"

namespace {

using namespace std::chrono_literals;

constexpr char kPython[] = "/usr/bin/python3";

std::string SystemText(PCSZ pszModule, ULONG ulId) {
  HAB hab = WinInitialize(0);
  HMODULE hmod = WinLoadLibrary(hab, pszModule);
  CHAR szText[950] = {};
  WinLoadString(hab, hmod, ulId, sizeof szText, szText);
  WinDeleteLibrary(hab, hmod);
  return szText;
}

// The system's own confirmation of a text window's close, written with CR,
// as a toolkit shows it: lines joined by LF.
std::string PredefinedText() { return SystemText("PMVIOP", 60001); }
std::string WithLf(std::string text) {
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text;
}

// The bridges of this test's own hosts: those in its namespace.
std::vector<pid_t> Bridges() {
  std::vector<pid_t> bridges;
  for (pid_t pid : ProcessesOf(BinPath("MLTRXAT.BIN")))
    if (ProcessEnvironmentHolds(pid, std::string("OS2_NAMESPACE=") + getenv("OS2_NAMESPACE"))) bridges.push_back(pid);
  return bridges;
}

// Waits until a bridge runs, other than the one given: its process id, or
// -1 when none came within ten seconds.
pid_t WaitForBridge(pid_t other = -1) {
  for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(20ms)) {
    for (pid_t pid : Bridges())
      if (pid != other) return pid;
  }
  return -1;
}

// Waits, at most timeout, for the process to end.
bool EndsWithin(pid_t pid, std::chrono::milliseconds timeout) {
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return true;
  pollfd pfd{fd, POLLIN, 0};
  const bool fEnded = poll(&pfd, 1, static_cast<int>(timeout.count())) == 1;
  close(fd);
  return fEnded;
}

std::unique_ptr<ChildProcess> Zenity(const std::string& text, const std::string& title,
                                     const std::vector<std::string>& options = {}) {
  std::vector<std::string> argv{ProgramPath("zenity"), "--question", "--no-markup", "--title=" + title,
                                "--text=" + text};
  argv.insert(argv.end(), options.begin(), options.end());
  return std::make_unique<ChildProcess>(argv);
}

std::unique_ptr<ChildProcess> QtBoxes(const std::vector<std::string>& texts) {
  std::vector<std::string> argv{kPython, std::string(MOLTRAX_TEST_SOURCE_DIR) + "/qt_message_box.py"};
  argv.insert(argv.end(), texts.begin(), texts.end());
  return std::make_unique<ChildProcess>(argv);
}

std::string FileText(const std::string& path) {
  std::ifstream file(path);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The entries of the journal, its comments left out.
std::vector<JournalEntry> JournalEntries() {
  std::istringstream journal(FileText(JournalPath()));
  std::vector<JournalEntry> entries;
  for (std::string line; std::getline(journal, line);)
    if (auto entry = ParseJournalLine(line)) entries.push_back(*entry);
  return entries;
}

std::vector<WAITINGBOX> WaitingBoxes() {
  std::vector<WAITINGBOX> boxes(16);
  boxes.resize(PmQueryWaitingBoxes(boxes.data(), static_cast<ULONG>(boxes.size())));
  return boxes;
}

// The texts of the waiting boxes once they are these (within ten seconds),
// else as they are then.
std::vector<std::string> WaitForWaitingTexts(const std::vector<std::string>& expected) {
  std::vector<std::string> texts;
  for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(50ms)) {
    texts.clear();
    for (const WAITINGBOX& box : WaitingBoxes()) texts.push_back(box.szText);
    if (texts == expected) break;
  }
  return texts;
}

// Whether Qt's message boxes can be shown: Python with PyQt5.
bool QtAvailable() {
  if (access(kPython, X_OK) != 0) return false;
  ChildProcess check({kPython, "-c", "import PyQt5.QtWidgets"});
  return check.Wait(30s) == 0;
}

// In a test that shows Qt boxes: skipped without PyQt5, failed in CI.
#define SKIP_WITHOUT_QT()                                                          \
  do {                                                                             \
    if (!QtAvailable()) {                                                          \
      if (XTestsRequired()) GTEST_FAIL() << "python3-pyqt5 is missing in CI";      \
      GTEST_SKIP() << "python3-pyqt5 is missing";                                  \
    }                                                                              \
  } while (false)

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_DESKTOP(desktop_); }
  // The host started with the profiles, its bridge listening on the bus.
  void Load(const std::vector<ProfileSpec>& profiles) {
    run_ = std::make_unique<HookHostRun>(profiles);
    ASSERT_EQ(run_->Start(), NO_ERROR);
    const pid_t bridge = WaitForBridge();
    ASSERT_GT(bridge, 0);
    ASSERT_TRUE(desktop_.WaitForListening(bridge));
  }

  DesktopSession desktop_;
  std::unique_ptr<HookHostRun> run_;
};

TEST_F(BridgeTest, ZenityWithAnActiveProfilesTextEndsWithYesOtherTextsAndUnloadedWait) {
  ASSERT_TRUE(desktop_.SetAccessibilityEnabled(false));
  ASSERT_EQ(desktop_.AccessibilityEnabled(), false);
  Load({{PredefinedText(), MBID_YES}});
  EXPECT_EQ(desktop_.AccessibilityEnabled(), true);

  auto other = Zenity("Close the window anyway?", "Other");
  ASSERT_FALSE(desktop_.x().WaitForWindow("Other").empty());
  auto matching = Zenity(WithLf(PredefinedText()), "Matching");
  EXPECT_EQ(matching->Wait(20s), 0);
  const pid_t matchingPid = matching->pid();
  // The dialog shown first was read first, and left alone.
  EXPECT_EQ(other->Wait(0ms), std::nullopt);

  const std::vector<pid_t> bridges = Bridges();
  ASSERT_EQ(PostTerminate(), NO_ERROR);
  EXPECT_EQ(run_->host().Wait(), 0);
  for (pid_t bridge : bridges) EXPECT_TRUE(EndsWithin(bridge, 5s));
  EXPECT_EQ(desktop_.AccessibilityEnabled(), false);
  // The answered dialog is the journal's one line; the one left alone has none.
  const std::vector<JournalEntry> entries = JournalEntries();
  ASSERT_EQ(entries.size(), 1u) << FileText(JournalPath());
  EXPECT_EQ(entries[0].source, "desktop");
  EXPECT_EQ(entries[0].program, "zenity");
  EXPECT_EQ(entries[0].pid, std::to_string(matchingPid));
  EXPECT_EQ(entries[0].title, "Matching");
  EXPECT_EQ(entries[0].text, WithLf(PredefinedText()));
  EXPECT_EQ(entries[0].button, "Yes");
  EXPECT_EQ(entries[0].action, "press");

  auto unloaded = Zenity(WithLf(PredefinedText()), "Unloaded");
  ASSERT_FALSE(desktop_.x().WaitForWindow("Unloaded").empty());
  EXPECT_TRUE(Bridges().empty());
  EXPECT_EQ(unloaded->Wait(0ms), std::nullopt);
}

TEST_F(BridgeTest, ADialogWaitingAtTheLoadIsAnswered) {
  auto waiting = Zenity("Delete the file?", "Waiting");
  ASSERT_FALSE(desktop_.x().WaitForWindow("Waiting").empty());
  Load({{"Delete the file?", MBID_YES}});
  EXPECT_EQ(waiting->Wait(20s), 0);
}

TEST_F(BridgeTest, QtMessageBoxesOfOneProgramAreAnsweredTheSecondToo) {
  SKIP_WITHOUT_QT();
  Load({{"Save the changes?", MBID_YES}, {"Really quit?", MBID_NO}});
  auto boxes = QtBoxes({"Save the changes?", "Really quit?"});
  EXPECT_TRUE(boxes->WaitForLine("answer Yes", 20s));
  EXPECT_TRUE(boxes->WaitForLine("answer No", 20s));
  EXPECT_EQ(boxes->Wait(10s), 0);
}

TEST_F(BridgeTest, AQtBoxShownBeforeTheLoadIsAnsweredAtTheLoad) {
  SKIP_WITHOUT_QT();
  ASSERT_TRUE(desktop_.SetAccessibilityEnabled(false));
  auto box = QtBoxes({"Quit the program?"});
  ASSERT_FALSE(desktop_.x().WaitForWindow("Qt box").empty());
  Load({{"Quit the program?", MBID_YES}});
  EXPECT_TRUE(box->WaitForLine("answer Yes", 20s));
}

TEST_F(BridgeTest, ADefaultProfileFocusesItsButtonInEachBoxAndPressesNothing) {
  SKIP_WITHOUT_QT();
  Load({{"Overwrite the file?", MBID_YES, ACTION_DEFAULT}});
  auto boxes = QtBoxes({"Overwrite the file?", "Overwrite the file?"});
  // The box's own default is No; Enter presses the button with the focus.
  EXPECT_TRUE(boxes->WaitForLine("focus Yes", 20s));
  ASSERT_TRUE(desktop_.x().Run({"xdotool", "key", "Return"}));
  EXPECT_TRUE(boxes->WaitForLine("answer Yes", 20s));
  // The next box gets the focus on Yes too, and Escape still says No:
  // nothing was pressed.
  EXPECT_TRUE(boxes->WaitForLine("focus Yes", 20s));
  ASSERT_TRUE(desktop_.x().Run({"xdotool", "key", "Escape"}));
  EXPECT_TRUE(boxes->WaitForLine("answer No", 20s));
  // Each box's default is a line of the journal; the key's answers are not.
  const std::vector<JournalEntry> entries = JournalEntries();
  ASSERT_EQ(entries.size(), 2u) << FileText(JournalPath());
  for (const JournalEntry& entry : entries) {
    EXPECT_EQ(entry.text, "Overwrite the file?");
    EXPECT_EQ(entry.action, "default");
    EXPECT_EQ(entry.pid, std::to_string(boxes->pid()));
  }
}

TEST_F(BridgeTest, ADisableProfileLeavesTheDialogAlone) {
  Load({{"Format the disk?", MBID_YES, ACTION_DISABLE}, {"Empty the bin?", MBID_YES}});
  auto disabled = Zenity("Format the disk?", "Disabled");
  ASSERT_FALSE(desktop_.x().WaitForWindow("Disabled").empty());
  auto pressed = Zenity("Empty the bin?", "Pressed");
  EXPECT_EQ(pressed->Wait(20s), 0);
  EXPECT_EQ(disabled->Wait(0ms), std::nullopt);
}

TEST_F(BridgeTest, AProfileMadeActiveInThePublishedListAnswersTheNextDialog) {
  Load({{"Print the page?", MBID_YES, ACTION_PRESS, 0}});
  ProfileList active({{"Print the page?", MBID_YES}});
  ASSERT_EQ(PublishActionPrfList(active.get(), nullptr, FALSE), NO_ERROR);
  auto box = Zenity("Print the page?", "Published");
  EXPECT_EQ(box->Wait(20s), 0);
}

// A dialog no profile answers is in the record of waiting boxes that the
// Sniffer lists, as the toolkit shows it and in the profiles' code page;
// its text made a profile answers the next such dialog, and a dialog that
// ends leaves the record.
TEST_F(BridgeTest, AWaitingZenityDialogIsInTheRecordAndItsTextMakesAProfileThatAnswersIt) {
  Load({});
  const std::string text = "Delete \"caf\xc3\xa9.txt\"?\nIt cannot be undone.";
  const std::string cp437Text = "Delete \"caf\x82.txt\"?\nIt cannot be undone.";
  auto waiting = Zenity(text, "Waiting \xe2\x98\x85");
  ASSERT_EQ(WaitForWaitingTexts({cp437Text}), std::vector<std::string>{cp437Text});
  const WAITINGBOX box = WaitingBoxes().at(0);
  EXPECT_EQ(box.pid, ULONG(waiting->pid()));
  EXPECT_STREQ(box.szProgram, "zenity");
  EXPECT_STREQ(box.szTitle, "Waiting ?") << "a character code page 437 lacks is shown as ?";
  EXPECT_EQ(box.idDefButton, ULONG(MBID_YES));
  EXPECT_EQ(box.hwndBox, NULLHANDLE);

  waiting->Kill(SIGTERM);
  waiting->Wait();
  EXPECT_EQ(WaitForWaitingTexts({}), std::vector<std::string>{});

  ProfileList made({{box.szText, box.idDefButton}});
  ASSERT_EQ(PublishActionPrfList(made.get(), nullptr, FALSE), NO_ERROR);
  auto next = Zenity(text, "Next");
  EXPECT_EQ(next->Wait(20s), 0);
  EXPECT_TRUE(WaitingBoxes().empty()) << "a dialog answered as it comes never waits";
}

// A box closed while its program runs on leaves the record: Qt's boxes, one
// after the other in one program, each with No as its default.
TEST_F(BridgeTest, AQtBoxLeavesTheRecordWhenItIsClosedAndTheProgramsNextBoxEntersIt) {
  SKIP_WITHOUT_QT();
  Load({});
  auto boxes = QtBoxes({"First question?", "Second question?"});
  ASSERT_EQ(WaitForWaitingTexts({"First question?"}), std::vector<std::string>{"First question?"});
  EXPECT_EQ(WaitingBoxes().at(0).idDefButton, ULONG(MBID_NO));
  ASSERT_TRUE(desktop_.x().Run({"xdotool", "key", "Return"}));
  EXPECT_TRUE(boxes->WaitForLine("answer No", 20s));
  EXPECT_EQ(WaitForWaitingTexts({"Second question?"}), std::vector<std::string>{"Second question?"});
  ASSERT_TRUE(desktop_.x().Run({"xdotool", "key", "Escape"}));
  EXPECT_TRUE(boxes->WaitForLine("answer No", 20s));
  EXPECT_EQ(WaitForWaitingTexts({}), std::vector<std::string>{});
}

TEST_F(BridgeTest, TheBridgeEndsWithTheKilledHostAndComesBackWhenKilled) {
  Load({});
  const pid_t first = WaitForBridge();
  kill(first, SIGKILL);
  const pid_t second = WaitForBridge(first);
  ASSERT_GT(second, 0);
  ASSERT_TRUE(desktop_.WaitForListening(second));
  run_->host().Kill(SIGKILL);
  EXPECT_TRUE(EndsWithin(second, 1s));
}

// No accessibility bus: no session bus at all.
TEST(BridgeWithoutBus, TheLoadWorksForPmBoxesAndOneLineSaysWhyNativeDialogsAreNot) {
  const std::string errorPath = TestScratchPath() + "/host-stderr";
  HookHostRun run({{"Close it?", MBID_YES}});
  ASSERT_EQ(run.Start(errorPath), NO_ERROR);
  auto box = StartPmMsgBox("Close it?");
  EXPECT_EQ(box->Wait(20s), MBID_YES);
  // The bridge said why once and ended; after the host's pause before a
  // new start, none runs.
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(Bridges().empty());
  const std::string text = FileText(errorPath);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("MLTRXAT.BIN: native dialogs are not answered: no session bus"), std::string::npos) << text;
  ASSERT_EQ(PostTerminate(), NO_ERROR);
  EXPECT_EQ(run.host().Wait(), 0);
}

}  // namespace
