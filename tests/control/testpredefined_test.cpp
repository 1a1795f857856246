// The test of the predefined profiles: its questions, what it activates and
// tells the Actions page, and what a cancel leaves. The boxes are answered by
// a send-message hook of the test's queue, as a user would click their
// buttons; the boxes' texts are recorded.
#include "settings/testpredefined.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "actionprflist.h"
#include "box_watch.h"
#include "list_bytes.h"
#include "os2.h"
#include "test_env.h"

namespace {


// What the hook answers, box after box, and what the boxes said.
std::deque<ULONG> answers;
std::vector<std::string> shown;

void EXPENTRY AnswerBoxes(HAB, PSMHSTRUCT psmh, BOOL) {
  const std::optional<FocusedBox> box = BoxTakingFocus(*psmh);
  if (!box) return;
  shown.push_back(box->text);
  if (answers.empty()) return;
  ClickBoxButton(box->hwnd, answers.front());
  answers.pop_front();
}

// The Actions page as the test sees it: the messages it is sent.
std::vector<ULONG> pageMessages;
MRESULT EXPENTRY PageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WMU_INITCONTROLS || msg == WMU_APPLY) {
    pageMessages.push_back(msg);
    return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A list of these records, in a block as large as it says it is.
Bytes Block(const std::vector<Bytes>& records) {
  Bytes bytes = ListBytes(4096, static_cast<ULONG>(records.size()), records);
  bytes.resize(4096, 0);
  return bytes;
}

// The two profiles of the test and a user profile, fActive as given.
Bytes ListWith(ULONG fWinActive, ULONG fFsActive) {
  return Block({RecordBytes({35, 6, ACTION_PRESS, 1, 0, 0, 0, "user"}),
                RecordBytes({36, 6, ACTION_PRESS, fWinActive, 1, PREDEFINED_WIN_CLOSE, 0, "window"}),
                RecordBytes({32, 6, ACTION_PRESS, fFsActive, 1, PREDEFINED_FS_CLOSE, 0, "fs"})});
}

class TestOfPredefined : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    hmod_ = WinLoadLibrary(hab_, Os2Path(BinPath("MLTRXENG.DLL")).c_str());
    ASSERT_NE(hmod_, NULLHANDLE);
    WinRegisterClass(hab_, "TestActionsPage", PageProc, 0, 0);
    hwndPage_ =
        WinCreateWindow(HWND_OBJECT, "TestActionsPage", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 560, nullptr, nullptr);
    ASSERT_TRUE(WinSetHook(hab_, hmq_, HK_SENDMSG, reinterpret_cast<PFN>(AnswerBoxes), NULLHANDLE));
    PmExpectInput(TRUE);
    answers.clear();
    shown.clear();
    pageMessages.clear();
  }
  void TearDown() override {
    PmExpectInput(FALSE);
    WinReleaseHook(hab_, hmq_, HK_SENDMSG, reinterpret_cast<PFN>(AnswerBoxes), NULLHANDLE);
    WinDestroyWindow(hwndPage_);
    WinDeleteLibrary(hab_, hmod_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  std::string Message(ULONG ulId) {
    CHAR sz[950] = {};
    WinLoadMessage(hab_, hmod_, ulId, sizeof sz, sz);
    return sz;
  }
  std::string String(ULONG ulId) {
    CHAR sz[950] = {};
    WinLoadString(hab_, hmod_, ulId, sizeof sz, sz);
    return sz;
  }
  std::string Question() { return Message(0x333) + Message(0x334); }
  std::string ActivateQuestion(const std::string& label) {
    return "The predefined action profile labeled \xAE" + label +
           "\xAF is not activated. Do you want to activate it ?\r\r" + Message(0x338);
  }
  static ULONG Active(const PActionPrfList pList, ULONG ulId) { return FindPredefinedActionPrf(pList, ulId)->fActive; }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HMODULE hmod_ = NULLHANDLE;
  HWND hwndPage_ = NULLHANDLE;
};

struct CancelCase {
  const char* what;
  ULONG fWinActive, fFsActive;
  std::vector<ULONG> answers;
  size_t cQuestions;  // boxes shown, the last one cancelled
};

// However the test is cancelled, nothing is started, nothing is told to the
// page, and no activation of an earlier Yes is left behind.
TEST_F(TestOfPredefined, ACancelLeavesTheListAsItWas) {
  const CancelCase cases[] = {
      {"at the first question", 0, 0, {MBID_CANCEL}, 1},
      {"at the first profile's question", 0, 0, {MBID_OK, MBID_CANCEL}, 2},
      {"after a Yes to the first profile", 0, 0, {MBID_OK, MBID_YES, MBID_CANCEL}, 3},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes before = ListWith(c.fWinActive, c.fFsActive);
    std::vector<BYTE> bytes = before;
    answers.assign(c.answers.begin(), c.answers.end());
    shown.clear();
    pageMessages.clear();
    EXPECT_TRUE(TestPredefinedProfiles(hwndPage_, hmod_, reinterpret_cast<PActionPrfList>(bytes.data())));
    EXPECT_EQ(shown.size(), c.cQuestions);
    EXPECT_EQ(bytes, before);
    EXPECT_TRUE(pageMessages.empty());
  }
}

// Both answered No: nothing activated, no session started, and the final
// message lists none.
TEST_F(TestOfPredefined, TwoNosStartNothingAndSaySo) {
  std::vector<BYTE> bytes = ListWith(0, 0);
  answers = {MBID_OK, MBID_NO, MBID_NO, MBID_OK};
  EXPECT_TRUE(TestPredefinedProfiles(hwndPage_, hmod_, reinterpret_cast<PActionPrfList>(bytes.data())));
  EXPECT_EQ(shown, (std::vector<std::string>{Question(), ActivateQuestion("OS/2 win close"),
                                             ActivateQuestion("OS/2 fs close"), Message(0x335) + Message(0x336)}));
  EXPECT_EQ(bytes, ListWith(0, 0));
  EXPECT_TRUE(pageMessages.empty());
}

// A box that nobody answers (no terminal, no input expected) ends as
// MBID_ERROR: that is no consent, so nothing goes on.
TEST_F(TestOfPredefined, AnUnansweredQuestionIsNoConsent) {
  PmExpectInput(FALSE);
  const int stdinCopy = dup(STDIN_FILENO);
  const int devNull = open("/dev/null", O_RDONLY);
  dup2(devNull, STDIN_FILENO);
  std::vector<BYTE> bytes = ListWith(0, 0);
  EXPECT_TRUE(TestPredefinedProfiles(hwndPage_, hmod_, reinterpret_cast<PActionPrfList>(bytes.data())));
  dup2(stdinCopy, STDIN_FILENO);
  close(stdinCopy);
  close(devNull);
  EXPECT_EQ(shown, std::vector<std::string>{Question()});
  EXPECT_EQ(bytes, ListWith(0, 0));
}

// A predefined profile the user deleted is shown nowhere: the test does not
// ask about it.
TEST_F(TestOfPredefined, ADeletedProfileIsNotAskedAbout) {
  std::vector<BYTE> bytes = Block({RecordBytes({36, 6, ACTION_PRESS, 0, 1, PREDEFINED_WIN_CLOSE, 1, "window"}),
                                   RecordBytes({32, 6, ACTION_PRESS, 0, 1, PREDEFINED_FS_CLOSE, 0, "fs"})});
  answers = {MBID_OK, MBID_CANCEL};
  TestPredefinedProfiles(hwndPage_, hmod_, reinterpret_cast<PActionPrfList>(bytes.data()));
  EXPECT_EQ(shown, (std::vector<std::string>{Question(), ActivateQuestion("OS/2 fs close")}));
}

}  // namespace
