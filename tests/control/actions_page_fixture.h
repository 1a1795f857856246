// The Actions page on its own, for the tests of the page and of the dialog
// it opens: the real resource library, a private list of the test's records,
// the page loaded over it, and its two lists as the tests read them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actionprflist.h"
#include "list_bytes.h"
#include "os2.h"
#include "profiledata.h"
#include "scratch_dir.h"
#include "settings/actionspage.h"
#include "settings/settingswindow.h"
#include "test_env.h"

class ActionsPageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    data_.hab = hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    hmod_ = WinLoadLibrary(hab_, Os2Path(BinPath("MLTRXENG.DLL")).c_str());
    ASSERT_NE(hmod_, NULLHANDLE);
    ASSERT_EQ(ResetActionPrfList(&data_.pActionPrfList, 1), NO_ERROR);
    pageData_ = PageData{IDD_ACTIONS_PAGE, IDD_ACTIONS_PAGE, NULLHANDLE, hmod_, 0, &data_};
    PmExpectInput(TRUE);
  }
  void TearDown() override {
    PmExpectInput(FALSE);
    if (page_) WinDestroyWindow(page_);
    if (data_.hini) PrfCloseProfile(data_.hini);
    DosFreeMem(data_.pActionPrfList);
    WinDeleteLibrary(hab_, hmod_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  // The settings file of the test, as the program's run would open it.
  HINI OpenSettings() { return PrfOpenProfile(hab_, Os2Path(dir_ / "MOLTRAX.INI").c_str()); }
  PActionPrf Add(const Rec& rec) {
    const Bytes bytes = TemplateBytes(rec);
    return AppendActionPrf(data_.pActionPrfList, reinterpret_cast<const ActionPrf*>(bytes.data()));
  }
  // The page, loaded over the private list as it is and shown.
  void LoadPage() {
    page_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ActionsPageProc, hmod_, IDD_ACTIONS_PAGE, &pageData_);
    ASSERT_NE(page_, NULLHANDLE);
    WinShowWindow(page_, TRUE);
  }
  HWND List(USHORT id) { return WinWindowFromID(page_, id); }
  void Select(USHORT id, SHORT index) { WinSendMsg(List(id), LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE)); }
  // The lines of a list, their columns joined by '|'.
  std::vector<std::string> Lines(USHORT id) {
    std::vector<std::string> lines;
    const SHORT count = SHORT1FROMMR(WinSendMsg(List(id), LM_QUERYITEMCOUNT, nullptr, nullptr));
    for (SHORT i = 0; i < count; ++i) {
      CHAR sz[2048] = "";
      WinSendMsg(List(id), LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof sz), sz);
      std::string line = sz;
      std::replace(line.begin(), line.end(), '\x7F', '|');
      lines.push_back(line);
    }
    return lines;
  }
  // A text of the resource library: a message (RT_MESSAGE) or a string.
  std::string Text(ULONG kind, ULONG id) {
    CHAR sz[950] = "";
    if (kind == RT_MESSAGE)
      WinLoadMessage(hab_, hmod_, id, sizeof sz, sz);
    else
      WinLoadString(hab_, hmod_, id, sizeof sz, sz);
    return sz;
  }

  ScratchDir dir_;
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HMODULE hmod_ = NULLHANDLE;
  ProfileData data_{};
  PageData pageData_{};
  HWND page_ = NULLHANDLE;
};
