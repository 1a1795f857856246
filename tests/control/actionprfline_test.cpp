// The lines of the profile lists: their three columns, sorted insertion
// with the record as handle, and the rewrite of the selected line, in the
// multi-column list box the Actions page shows them in.
#include <gmock/gmock.h>

#include <cstring>
#include <vector>

#include "mclb.h"
#include "settings/actionprfline.h"
#include "test_env.h"

namespace {

using ::testing::ElementsAre;

// A profile record with its text, as the private list holds it.
std::vector<BYTE> Record(ULONG button, ULONG action, const std::string& text, ULONG predefinedId = 0) {
  std::vector<BYTE> bytes(ACTIONPRF_FIXEDCB + text.size() + 1);
  ActionPrf* prf = reinterpret_cast<ActionPrf*>(bytes.data());
  prf->cb = static_cast<ULONG>(bytes.size());
  prf->ulButtonId = button;
  prf->ulAction = action;
  prf->fPredefined = predefinedId != 0;
  prf->ulPredefinedId = predefinedId;
  std::memcpy(prf->szMessage, text.c_str(), text.size() + 1);
  return bytes;
}
ActionPrf* Prf(std::vector<BYTE>& bytes) { return reinterpret_cast<ActionPrf*>(bytes.data()); }

class ActionPrfLines : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    hmod_ = WinLoadLibrary(hab_, Os2Path(BinPath("MLTRXENG.DLL")).c_str());
    ASSERT_NE(hmod_, NULLHANDLE);
    page_ = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 0, 0, 500, 300, NULLHANDLE, HWND_TOP, 560,
                            nullptr, nullptr);
    LONG widths[] = {11, 3, 6};
    MCLBCDATA cd{};
    cd.cb = sizeof cd;
    cd.pszTitles = const_cast<PSZ>("message text\x7F" "button\x7F" "action\x7F");
    std::strcpy(cd.szTitleFont, "8.Helv");
    std::strcpy(cd.szListFont, "8.Helv");
    cd.plWidths = widths;
    cd.usColumns = 3;
    cd.chSeparator = kActionPrfLineSeparator;
    list_ = MclbCreate(page_, page_, 0x80020808, 10, 10, 480, 200, HWND_TOP, 562, &cd);
    ASSERT_NE(list_, NULLHANDLE);
  }
  void TearDown() override {
    WinDestroyWindow(page_);
    WinDeleteLibrary(hab_, hmod_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  std::string Line(SHORT row) {
    char buffer[kActionPrfLineSize + 100];
    WinSendMsg(list_, LM_QUERYITEMTEXT, MPFROM2SHORT(row, sizeof buffer), buffer);
    return buffer;
  }
  SHORT Selected() { return SHORT(SHORT1FROMMR(WinSendMsg(list_, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0))); }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HMODULE hmod_ = NULLHANDLE;
  HWND page_ = NULLHANDLE, list_ = NULLHANDLE;
};

TEST_F(ActionPrfLines, ColumnsOfUserAndPredefinedProfiles) {
  auto user = Record(6, 0, "Close the window?");
  auto predefined = Record(6, 2, "End the session?", 2048);
  ASSERT_TRUE(InsertActionPrfLine(page_, hmod_, 562, Prf(user)));
  EXPECT_EQ(Selected(), 0);
  ASSERT_TRUE(InsertActionPrfLine(page_, hmod_, 562, Prf(predefined)));
  EXPECT_EQ(Selected(), 0);  // the new line, sorted before the user's by its 0x10
  EXPECT_EQ(Line(0), "\x10OS/2 win close: End the session?\x7FYes\x7F" "Disable button");
  EXPECT_EQ(Line(1), "Close the window?\x7FYes\x7FPress button");
  EXPECT_EQ(WinSendMsg(list_, LM_QUERYITEMHANDLE, MPFROMSHORT(0), nullptr), Prf(predefined));
  EXPECT_EQ(WinSendMsg(list_, LM_QUERYITEMHANDLE, MPFROMSHORT(1), nullptr), Prf(user));
}

TEST_F(ActionPrfLines, NullRecordsInsertAndRewriteNothing) {
  EXPECT_FALSE(InsertActionPrfLine(page_, hmod_, 562, nullptr));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list_, LM_QUERYITEMCOUNT, nullptr, nullptr)), 0);
  auto user = Record(1, 1, "Save?");
  InsertActionPrfLine(page_, hmod_, 562, Prf(user));
  EXPECT_FALSE(UpdateActionPrfLine(page_, hmod_, 562, nullptr));
  EXPECT_EQ(Line(0), "Save?\x7FOK\x7F" "Default to button");
}

TEST_F(ActionPrfLines, RewriteChangesTheSelectedLinesTextOnly) {
  auto a = Record(1, 0, "Alpha?"), b = Record(2, 0, "Beta?");
  InsertActionPrfLine(page_, hmod_, 562, Prf(a));
  InsertActionPrfLine(page_, hmod_, 562, Prf(b));
  WinSendMsg(list_, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
  auto edited = Record(7, 1, "Alpha, edited?");
  EXPECT_TRUE(UpdateActionPrfLine(page_, hmod_, 562, Prf(edited)));
  EXPECT_EQ(Line(0), "Alpha, edited?\x7FNo\x7F" "Default to button");
  EXPECT_EQ(WinSendMsg(list_, LM_QUERYITEMHANDLE, MPFROMSHORT(0), nullptr), Prf(a));
  EXPECT_EQ(Line(1), "Beta?\x7F" "Cancel\x7FPress button");
}

// A stored text is only known to be whole: one far longer than a line is
// cut so that the line keeps its other columns and ends within its buffer.
TEST_F(ActionPrfLines, ALongTextIsCutToTheLine) {
  auto huge = Record(9, 2, std::string(5000, 'x'), 2050);
  CHAR built[kActionPrfLineSize];
  std::memset(built, '#', sizeof built);
  BuildActionPrfLine(hab_, hmod_, Prf(huge), built);
  ASSERT_NE(std::memchr(built, '\0', sizeof built), nullptr);
  const std::string line = built;
  EXPECT_EQ(line.size(), kActionPrfLineSize - 1);
  const std::string tail = "\x7F" "Enter\x7F" "Disable button\x7F";
  EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
  EXPECT_EQ(line.substr(0, 13), "\x10shutdown: xx");
  // In the list, the last column's text ends before its separator.
  ASSERT_TRUE(InsertActionPrfLine(page_, hmod_, 562, Prf(huge)));
  EXPECT_EQ(Line(0), line.substr(0, line.size() - 1));
}

}  // namespace
