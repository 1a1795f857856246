// MLTRXENG.DLL holds exactly the strings and messages of the resource
// library, byte for byte in code page 437.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>
#include <string>

#include "os2.h"
#include "test_env.h"

namespace {

const std::set<ULONG> kStringIds = {261,  262,  263,  264,  265,  266,  267,  288,  289,  290,
                                    291,  292,  304,  305,  306,  307,  320,  321,  322,  323,
                                    324,  325,  326,  327,  328,  336,  337,  338,  352,  353,
                                    354,  355,  2048, 2049, 2050, 4080, 4081, 4082};
// 773 is the help text's table of exit statuses; 812 to 815 say why a
// request failed and report a damaged stored list; 826 names the test sessions
// that could not be started; 827 says a confirmed profile found no room;
// 856 to 860 are the Journal page's.
const std::set<ULONG> kMessageIds = {768, 769, 770, 771, 772, 773, 784, 785, 786, 787,
                                     788, 789, 790, 800, 801, 802, 803, 804, 805, 806, 807,
                                     808, 809, 810, 811, 812, 813, 814, 815, 816, 817,
                                     818, 819, 820, 821, 822, 823, 824, 825, 826, 827,
                                     828, 829, 830, 831, 832, 833, 834, 835,
                                     848, 849, 850, 851, 852, 856, 857, 858, 859, 860};

constexpr LONG kBufferSize = 1024;

class ResourceLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    hmod_ = WinLoadLibrary(NULLHANDLE, os2Path_.c_str());
    ASSERT_NE(hmod_, NULLHANDLE) << os2Path_;
  }
  void TearDown() override {
    if (hmod_) WinDeleteLibrary(NULLHANDLE, hmod_);
  }

  // The text of a string (RT_STRING) or message (RT_MESSAGE); empty when the
  // library lacks it.
  std::string Load(ULONG type, ULONG id) {
    char buffer[kBufferSize];
    LONG length = type == RT_STRING
                      ? WinLoadString(NULLHANDLE, hmod_, id, kBufferSize, buffer)
                      : static_cast<LONG>(WinLoadMessage(NULLHANDLE, hmod_, id, kBufferSize, buffer));
    return std::string(buffer, length > 0 ? length : 0);
  }

  std::string os2Path_ = [] {
    std::string path = "Z:";
    for (char c : BinPath("MLTRXENG.DLL")) path += c == '/' ? '\\' : c;
    return path;
  }();
  HMODULE hmod_ = NULLHANDLE;
};

TEST_F(ResourceLibrary, HoldsExactlyTheTablesIds) {
  // Every id of the tables has a text, and no other id up to the highest one
  // (and a little beyond) has one.
  for (ULONG id = 0; id <= 0x1100; ++id) {
    EXPECT_EQ(!Load(RT_STRING, id).empty(), kStringIds.count(id) == 1) << "string " << id;
    EXPECT_EQ(!Load(RT_MESSAGE, id).empty(), kMessageIds.count(id) == 1) << "message " << id;
  }
}

TEST_F(ResourceLibrary, TextsAreTheExactBytes) {
  struct Case {
    ULONG type;
    ULONG id;
    std::string text;
  };
  const Case cases[] = {
      {RT_STRING, 261, "Moltrax! is not loaded"},
      {RT_STRING, 304, "Moltrax! V2.0 Settings"},
      {RT_STRING, 320, "OK"},
      {RT_STRING, 328, "Enter"},
      {RT_STRING, 354, "DOS Window "},  // the trailing blank belongs to it
      {RT_STRING, 2048, "OS/2 win close"},
      {RT_STRING, 4081, "~Actions"},
      {RT_MESSAGE, 768, "English"},
      {RT_MESSAGE, 769, "Moltrax!\x0DV2.0 1996\x0D\x0DUsage: MOLTRAX options\x0D\x0D"},
      {RT_MESSAGE, 770,
       "Options:\x0D/Initialize\x0D \xFA initialize Moltrax!\x0D/Load\x0D \xFA load Moltrax!\x0D"
       "/Unload\x0D \xFA unload active Moltrax!\x0D/Batch\x0D \xFA do no display message boxes\x0D"},
      {RT_MESSAGE, 772, "\x0DOnly uppercase characters of the parameters are required."},
      {RT_MESSAGE, 787, "Moltrax!Help"},
      {RT_MESSAGE, 789, "Moltrax!: test for closing "},
      {RT_MESSAGE, 800, "Invalid parameter given.\x0DProgram aborted.\x0DHelp with /?"},
      {RT_MESSAGE, 802, "Moltrax! is already active.\x0DProgram aborted."},
      {RT_MESSAGE, 811,
       "MOLTRAX.INI in directory %s cannot be written.\x0DSettings will be written to %s when "
       "Moltrax! is called within this directory."},
      {RT_MESSAGE, 816, "Moltrax! GUI is already active.\x0D"},
      {RT_MESSAGE, 819,
       "Do you want to test test the predefined action profiles for closing text sessions "
       "?\x0D\x0D"},
      {RT_MESSAGE, 823,
       "The predefined action profile labeled \xAE%s\xAF is not activated. Do you want to "
       "activate it ?\x0D\x0D"},
      {RT_MESSAGE, 825,
       "Moltrax! is not active. You must first activate Moltrax! before testing the predefined "
       "action profiles for closing text sessions."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.type, c.id), c.text) << (c.type == RT_STRING ? "string " : "message ") << c.id;
  }
}

// The usage shows 769 to 773 one after the other in the help box, whose
// text holds 949 characters: the exit statuses written from the help
// source fit whole, the last one included.
TEST_F(ResourceLibrary, TheUsageWithTheProfileFileOptionsAndItsExitStatusesFitsTheHelpBox) {
  std::string usage;
  for (ULONG id = 769; id <= 773; ++id) usage += Load(RT_MESSAGE, id);
  EXPECT_LE(usage.size(), 949u);
  const std::string statuses = Load(RT_MESSAGE, 773);
  EXPECT_EQ(statuses.rfind("\x0D\x0D" "/Export, /IMport\x0D" " \xFA" " profiles as TOML\x0D\x0D" "Exit status:\x0D"
                           "0 done\x0D" "1 cannot unload\x0D",
                           0),
            0u)
      << statuses;
  EXPECT_TRUE(statuses.ends_with("\x0D" "187 not active (/Status)\x0D" "130, 143 ended by a signal")) << statuses;
}

// The context menus of the Actions page: their items in order, with their
// texts and which of them is disabled.
TEST_F(ResourceLibrary, MenusHoldTheProfileCommands) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  struct Item {
    USHORT id;
    std::string text;
    bool disabled;
  };
  const std::map<ULONG, std::vector<Item>> menus = {
      {592,
       {{593, "~New...", false},
        {594, "~Activate", false},
        {595, "~Edit...", false},
        {596, "~Copy...", false},
        {597, "~Delete...", false},
        {598, "~Sniffer...", true}}},
      {608,
       {{609, "De~activate", false}, {610, "~Edit...", false}, {611, "~Delete...", false}, {612, "~Test...", false}}},
  };
  const HWND owner = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 1, nullptr,
                                     nullptr);
  for (const auto& [id, items] : menus) {
    const HWND menu = WinLoadMenu(owner, hmod_, id);
    ASSERT_NE(menu, NULLHANDLE) << id;
    EXPECT_EQ(WinQueryWindow(menu, QW_OWNER), owner);
    EXPECT_EQ(WinQueryWindowUShort(menu, QWS_ID), id);
    char font[32] = "";
    ULONG found = 0;
    EXPECT_GT(WinQueryPresParam(menu, PP_FONTNAMESIZE, 0, &found, sizeof font, font, QPF_NOINHERIT), 0u);
    EXPECT_STREQ(font, "8.Helv");
    ASSERT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), items.size()) << id;
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID)), items[i].id);
      char text[64] = "";
      WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(items[i].id, sizeof text), MPFROMP(text));
      EXPECT_EQ(text, items[i].text);
      EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(items[i].id, FALSE),
                                      MPFROMSHORT(MIA_DISABLED))),
                items[i].disabled ? ULONG{MIA_DISABLED} : 0u)
          << items[i].id;
    }
    WinDestroyWindow(menu);
  }
  WinDestroyWindow(owner);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

// The dialogs of the settings window load from the library; the action
// profile dialog's template is there too (its entry field and combo boxes
// load with those controls).
TEST_F(ResourceLibrary, HoldsTheDialogTemplates) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  auto items = [](HWND dialog) {
    std::string text;
    for (HWND h = WinQueryWindow(dialog, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) {
      char sz[128] = "";
      WinQueryWindowText(h, sizeof sz, sz);
      text += std::to_string(WinQueryWindowUShort(h, QWS_ID)) + " " + sz + "|";
    }
    return text;
  };
  const HWND frame = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, hmod_, 528, nullptr);
  ASSERT_TRUE(frame);
  EXPECT_EQ(items(frame), "");
  const HWND session = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, hmod_, 544, nullptr);
  ASSERT_TRUE(session);
  EXPECT_EQ(items(session),
            "545 Moltrax! V2.0|546 1996|547 Warning: This change will not take effect until you shutdown and "
            "reboot.|548 ~activate Moltrax!|549 ~load by separate process|550 u~nload on deactivation|551 |552 |"
            "553 ~Undo|554 ~Default|555 Help|");
  EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(session, 547)));
  EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(session, 549)));
  char font[64] = "";
  ULONG found = 0;
  WinQueryPresParam(WinWindowFromID(session, 545), PP_FONTNAMESIZE, 0, &found, sizeof font, font, QPF_NOINHERIT);
  EXPECT_STREQ(font, "24.Times New Roman Bold Italic");
  // Dialog units become pixels in the same proportion across all templates.
  SWP swpFrame, swpPage;
  WinQueryWindowPos(frame, &swpFrame);
  WinQueryWindowPos(session, &swpPage);
  EXPECT_NEAR(static_cast<double>(swpPage.cx) / swpFrame.cx, 205.0 / 280, 0.02);
  EXPECT_NEAR(static_cast<double>(swpPage.cy) / swpFrame.cy, 190.0 / 230, 0.02);
  const HWND actions = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, hmod_, 560, nullptr);
  ASSERT_TRUE(actions);
  EXPECT_EQ(items(actions),
            "561 Defined action profiles|562 |563 Active action profiles|564 |565 ~Undo|566 ~Default|567 Help|");
  // The Sniffer: the text over its list gives the list a mnemonic; New
  // profile is the default button.
  const HWND sniffer = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, hmod_, 624, nullptr);
  ASSERT_TRUE(sniffer);
  std::string snifferItems;
  for (USHORT id = 625; id <= 630; ++id) {
    char sz[64] = "";
    WinQueryWindowText(WinWindowFromID(sniffer, id), sizeof sz, sz);
    snifferItems += std::to_string(id) + " " + sz + "|";
  }
  EXPECT_EQ(snifferItems, "625 ~Message boxes waiting now|626 |627 |628 ~New profile...|629 ~Cancel|630 Help|");
  EXPECT_TRUE(WinQueryWindowULong(WinWindowFromID(sniffer, 625), QWL_STYLE) & DT_MNEMONIC);
  EXPECT_TRUE(WinQueryWindowULong(WinWindowFromID(sniffer, 628), QWL_STYLE) & BS_DEFAULT);
  const HWND profile = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, hmod_, 576, nullptr);
  ASSERT_TRUE(profile);
  // The push button and the action are drop-down lists that take rows.
  for (USHORT id : {578, 579}) {
    SCOPED_TRACE(id);
    const HWND combo = WinWindowFromID(profile, id);
    ASSERT_TRUE(combo);
    char cls[16] = "";
    WinQueryClassName(combo, sizeof cls, cls);
    EXPECT_STREQ(cls, "#2");
    EXPECT_TRUE(WinQueryWindowULong(combo, QWL_STYLE) & CBS_DROPDOWNLIST);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("OK"))), 0);
  }
  // No pel of the action profile dialog belongs to two of its windows, the
  // labels and the title bar included: a window over another would hide it
  // (a closed drop-down list is its field; its list drops down as a popup
  // of its own) and take its clicks.
  std::vector<SWP> placed;
  for (HWND h = WinQueryWindow(profile, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) {
    SWP swp;
    WinQueryWindowPos(h, &swp);
    if (WinQueryWindowUShort(h, QWS_ID) != FID_SYSMENU) placed.push_back(swp);  // it sits within the title bar
  }
  for (size_t i = 0; i < placed.size(); ++i)
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const SWP &a = placed[i], &b = placed[j];
      const bool apart = a.x + a.cx <= b.x || b.x + b.cx <= a.x || a.y + a.cy <= b.y || b.y + b.cy <= a.y;
      EXPECT_TRUE(apart) << WinQueryWindowUShort(a.hwnd, QWS_ID) << " and " << WinQueryWindowUShort(b.hwnd, QWS_ID);
    }
  // Every item of the action profile dialog, the label "Message text" at its
  // top included, lies whole inside the border and under the title bar.
  SWP whole, bar;
  WinQueryWindowPos(profile, &whole);
  WinQueryWindowPos(WinWindowFromID(profile, FID_TITLEBAR), &bar);
  const LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
  for (HWND h = WinQueryWindow(profile, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) {
    const USHORT id = WinQueryWindowUShort(h, QWS_ID);
    if (id == FID_SYSMENU || id == FID_TITLEBAR) continue;
    char text[64] = "";
    WinQueryWindowText(h, sizeof text, text);
    SWP item;
    WinQueryWindowPos(h, &item);
    EXPECT_GE(item.x, border) << id << " " << text;
    EXPECT_GE(item.y, border) << id << " " << text;
    EXPECT_LE(item.x + item.cx, whole.cx - border) << id << " " << text;
    EXPECT_LE(item.y + item.cy, bar.y) << id << " " << text;
  }
  for (HWND dialog : {frame, session, actions, profile}) WinDestroyWindow(dialog);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
