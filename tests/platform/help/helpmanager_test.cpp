// The help manager: creating an instance (its library along HELP, its help
// table), associations, and the routing of a help request between the
// window, the help table and the application, as message sequences.
#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>

#include "help_fixture.h"
#include "os2/pminput.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using HelpManager = HelpTest;

// Each row makes one instance from a help table, a library name and a record size, and expects
// either a window and code 0, or no window and the reason in the record.
TEST_F(HelpManager, AnInstanceNeedsItsLibraryAndItsTableOrSaysWhyInTheRecord) {
  // The file is there and can be opened but holds no usable library, which keeps
  // HMERR_INVALID_LIB_FILE apart from the HMERR_OPEN_LIB_FILE of the missing one.
  std::ofstream(dir_ / "BROKEN.HLP") << "PMHLP\r\n\x1A but nothing more";
  WriteLibrary("@panel 1 a\n@title A\nText.\n", "other.hlp");
  struct Case {
    ULONG table;
    const char* library;
    // The size the record claims for itself: HELPINIT_CB_PM and sizeof(HELPINIT) are both
    // accepted, 40 is refused.
    ULONG cb;
    ULONG rc;
    bool created;
  };
  const Case cases[] = {
      {kTable, kLibraryName, HELPINIT_CB_PM, 0, true},
      {kTable, kLibraryName, sizeof(HELPINIT), 0, true},
      {kTable, "OTHER.HLP", HELPINIT_CB_PM, 0, true},  // found whatever its case
      {kTable, "MISSING.HLP", HELPINIT_CB_PM, HMERR_OPEN_LIB_FILE, false},
      {kTable, "BROKEN.HLP", HELPINIT_CB_PM, HMERR_INVALID_LIB_FILE, false},
      {101, kLibraryName, HELPINIT_CB_PM, HMERR_HELPTABLE_UNDEFINE, false},             // no such resource
      {kTruncatedTable, kLibraryName, HELPINIT_CB_PM, HMERR_HELPTABLE_UNDEFINE, false},  // no end
      {kTable, kLibraryName, 40, 0xDEAD, false},  // not a record it knows: untouched
  };
  for (const Case& c : cases) {
    // Starts at 0, so the 0xDEAD of the last row can only come out of CreateInstance and shows
    // that the refused record was not written to.
    ULONG rc = 0;
    const HWND hwnd = CreateInstance(c.table, c.library, &rc, c.cb);
    EXPECT_EQ(hwnd != NULLHANDLE, c.created) << c.library << " " << c.table;
    EXPECT_EQ(rc, c.rc) << c.library << " " << c.table;
    if (hwnd) {
      EXPECT_TRUE(WinDestroyHelpInstance(hwnd));
    }
  }
  // A live window handle alone is not enough: the call tells an instance from an ordinary frame.
  EXPECT_FALSE(WinDestroyHelpInstance(MakeApp(10)));  // not an instance
}

TEST_F(HelpManager, TheLibraryIsLookedForInTheProgramsDirectoryAfterHelp) {
  // The process id keeps test programs that run at the same time from using each other's copy.
  const std::string name = "PROGDIR" + std::to_string(getpid()) + ".HLP";
  char exe[CCHMAXPATH];
  ASSERT_EQ(DosQueryModuleName(NULLHANDLE, sizeof exe, exe), NO_ERROR);
  std::string programDir(exe);
  // Drops the drive and the program's name: Z:\build\bin\test has its last backslash at 12, so ten
  // characters from 2 give \build\bin, which the loop turns into /build/bin.
  programDir = programDir.substr(2, programDir.rfind('\\') - 2);  // Z: is the root
  for (char& c : programDir)
    if (c == '\\') c = '/';
  const std::string path = programDir + "/" + name;
  // Both streams are temporaries, so the copy is flushed and closed at the end of this statement,
  // before CreateInstance looks for it.
  std::ofstream(path, std::ios::binary) << std::ifstream(dir_ / kLibraryName, std::ios::binary).rdbuf();
  ULONG rc = 0;
  instance_ = CreateInstance(kTable, name.c_str(), &rc);
  // The copy goes before the results are checked; the checks need only the handle and the code.
  std::remove(path.c_str());
  EXPECT_NE(instance_, NULLHANDLE);
  EXPECT_EQ(rc, 0u);
}

TEST_F(HelpManager, AWindowFindsTheInstanceOfItsOwnerOrParentChain) {
  instance_ = CreateInstance();
  const HWND app = MakeApp(10, 11);
  const HWND button = WinWindowFromID(app, 11);
  // The dialog is a child of the desktop and merely owned by the application, so its instance can
  // be found through the owner alone.
  FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_DLGBORDER, 0, 0};
  const HWND dialog =
      WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Dialog", 0, 0, 0, 50, 50, app, HWND_TOP, 576, &fcd, nullptr);
  EXPECT_EQ(WinQueryHelpInstance(app), NULLHANDLE);
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, app));
  EXPECT_EQ(WinQueryHelpInstance(app), instance_);
  EXPECT_EQ(WinQueryHelpInstance(button), instance_);  // parent
  EXPECT_EQ(WinQueryHelpInstance(dialog), instance_);  // owner
  EXPECT_FALSE(WinAssociateHelpInstance(app, app));   // not an instance
  ASSERT_TRUE(WinAssociateHelpInstance(NULLHANDLE, app));
  EXPECT_EQ(WinQueryHelpInstance(dialog), NULLHANDLE);
  // Associated once more so that the instance is destroyed while a window still refers to it; the
  // query after that must not return the dead handle.
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, app));
  ASSERT_TRUE(WinDestroyHelpInstance(std::exchange(instance_, NULLHANDLE)));
  EXPECT_EQ(WinQueryHelpInstance(app), NULLHANDLE);
}

// F1 and WM_HELP through the help table, as the application sees them.
TEST_F(HelpManager, HelpRequestsGoThroughTheTableSubtableAndApplication) {
  struct Case {
    const char* what;
    // Ids of the application window and of the control with the focus; a focus of 0 means none,
    // and the window's id then stands in for the control, as in "10 10".
    USHORT window, focus;
    // TRUE as the first member means the application has dealt with the missing subitem, which
    // holds back the extended help.
    AppAnswers answers;
    std::vector<std::string> log;
    // The title of the page shown at the end, empty when no help may appear.
    std::string page;
  };
  const std::string f1 = "WM_HELP " + std::to_string(CMDSRC_ACCELERATOR);
  const Case cases[] = {
      {"control with a panel", 20, 21, {}, {f1}, "Help for control 21"},
      {"control without one: the application first, then extended help",
       10, 11, {}, {f1, "HM_HELPSUBITEM_NOT_FOUND 1 10 11"}, "Extended help of window 10"},
      {"the application handles it itself", 10, 11, {TRUE}, {f1, "HM_HELPSUBITEM_NOT_FOUND 1 10 11"}, ""},
      {"no focus in the window: its own id", 10, 0, {}, {f1, "HM_HELPSUBITEM_NOT_FOUND 1 10 10"},
       "Extended help of window 10"},
      {"no extended help", 20, 23, {}, {f1, "HM_HELPSUBITEM_NOT_FOUND 1 20 23", "HM_EXT_HELP_UNDEFINED"}, ""},
      {"a panel the library lacks", 20, 22, {}, {f1, "HM_ERROR 0x2010"}, ""},
      {"a window the table lacks", 40, 41, {}, {f1, "HM_ERROR 0x100B"}, ""},
      {"a damaged subtable", 30, 31, {}, {f1, "HM_ERROR 0x100C"}, ""},
      {"an application that asks again on the error: it ends", 40, 41, {FALSE, 0, true},
       {f1, "HM_ERROR 0x100B", "WM_HELP 0"}, ""},
  };
  // One instance serves all the rows, so each row has to dismiss its page and destroy its window
  // before the next one.
  instance_ = CreateInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_answers = c.answers;
    const HWND app = MakeApp(c.window, c.focus);
    ASSERT_TRUE(WinAssociateHelpInstance(instance_, app));
    // The key is only queued here; Drain dispatches it, and what follows from it is logged.
    ASSERT_TRUE(PmInputKey(KC_VIRTUALKEY, 0, 0, VK_F1));
    Drain();
    // Log also empties the record, so a row sees its own messages and none of the row before.
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(PageShown(), c.page);
    // Without this a page would stay up and be taken for the result of a later row that expects
    // none.
    WinSendMsg(instance_, HM_DISMISS_WINDOW, nullptr, nullptr);
    WinDestroyWindow(app);
  }
}

std::vector<std::string> g_clientHelp;

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Only notes the message and lets it go on to the default procedure; returning here would end
  // its way up, and the frame would never see it.
  if (msg == WM_HELP) g_clientHelp.push_back("client WM_HELP");
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// WM_HELP that a window leaves to its default goes up its parents to the
// frame; the topic is always the top-level frame or dialog, also for help
// asked in a dialog inside it (a notebook page), and a control of the
// client window is asked about as HLPM_FRAME.
TEST_F(HelpManager, HelpLeftToTheDefaultGoesUpToTheTopLevelFrame) {
  instance_ = CreateInstance();
  const HWND app = MakeApp(10);
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, app));
  WinRegisterClass(hab_, "HelpTestClient", ClientProc, 0, 0);
  // FID_CLIENT makes this window the client of the frame, the place between control and frame that
  // the request has to pass.
  const HWND client = WinCreateWindow(app, "HelpTestClient", nullptr, WS_VISIBLE, 0, 0, 100, 100, app, HWND_TOP,
                                      FID_CLIENT, nullptr, nullptr);
  const HWND control = WinCreateWindow(client, WC_STATIC, "Control", WS_VISIBLE, 0, 0, 50, 20, client, HWND_TOP, 12,
                                       nullptr, nullptr);
  // The focus decides which control the request is about: it supplies the 12 in the log below.
  WinSetFocus(HWND_DESKTOP, control);
  WinSendMsg(control, WM_HELP, nullptr, MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  EXPECT_THAT(g_clientHelp, ElementsAre("client WM_HELP"));
  // The request climbs from control 12 through the client to frame 10, which logs it; 65535 is
  // HLPM_FRAME, -1 in sixteen bits.
  EXPECT_THAT(Log(), ElementsAre("WM_HELP 0", "HM_HELPSUBITEM_NOT_FOUND 65535 10 12"));
  EXPECT_EQ(PageShown(), "Extended help of window 10");

  FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_DLGBORDER, 0, 0};
  // The page has id 20 on purpose: the table has a panel for control 21 of window 20, so a lookup
  // by the page would succeed and log nothing.
  const HWND page = WinCreateWindow(client, WC_FRAME, "Page", WS_VISIBLE, 0, 0, 80, 80, client, HWND_TOP, 20, &fcd,
                                    nullptr);
  const HWND button = WinCreateWindow(page, WC_BUTTON, "Button", WS_VISIBLE, 0, 0, 50, 20, page, HWND_TOP, 21,
                                      nullptr, nullptr);
  WinSetFocus(HWND_DESKTOP, button);
  WinSendMsg(page, WM_HELP, nullptr, MPFROM2SHORT(CMDSRC_OTHER, FALSE));  // window 20's table entry is not used
  EXPECT_THAT(Log(), ElementsAre("HM_HELPSUBITEM_NOT_FOUND 1 10 21"));
}

TEST_F(HelpManager, F1IsAKeyInAWindowWithoutHelp) {
  const HWND app = MakeApp(10, 11);
  ASSERT_TRUE(PmInputKey(KC_VIRTUALKEY, 0, 0, VK_F1));
  QMSG qmsg;
  // Takes the message from the queue undispatched and without a filter, so a WM_HELP made from the
  // key would show up here instead of WM_CHAR.
  ASSERT_TRUE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(qmsg.msg, ULONG{WM_CHAR});
  EXPECT_EQ(qmsg.hwnd, WinWindowFromID(app, 11));
}

TEST_F(HelpManager, DisplayHelpByIdOrByNameAndItsErrors) {
  instance_ = CreateInstance();
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, MakeApp(10)));
  // The second parameter says whether the first is a panel number or a pointer to a name; a result
  // of 0 means the panel was shown.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(instance_, HM_DISPLAY_HELP, MPFROMSHORT(210), MPFROMSHORT(HM_RESOURCEID))), 0u);
  EXPECT_EQ(PageShown(), "Help for control 21");
  EXPECT_EQ(LONGFROMMR(WinSendMsg(instance_, HM_DISPLAY_HELP, MPFROMP("KEYS"), MPFROMSHORT(HM_PANELNAME))), 0u);
  EXPECT_EQ(PageShown(), "Keys");
  EXPECT_THAT(Log(), IsEmpty());
  EXPECT_EQ(LONGFROMMR(WinSendMsg(instance_, HM_DISPLAY_HELP, MPFROMSHORT(999), MPFROMSHORT(HM_RESOURCEID))),
            ULONG{HMERR_PANEL_NOT_FOUND});
  EXPECT_EQ(LONGFROMMR(WinSendMsg(instance_, HM_DISPLAY_HELP, MPFROMP("nothing"), MPFROMSHORT(HM_PANELNAME))),
            ULONG{HMERR_PANEL_NOT_FOUND});
  // A failure is reported twice over, as the result of the send and as an HM_ERROR to the
  // application with the same code.
  EXPECT_THAT(Log(), ElementsAre("HM_ERROR 0x2010", "HM_ERROR 0x2010"));
  EXPECT_EQ(PageShown(), "Keys");  // what was shown stays
}

TEST_F(HelpManager, KeysHelpAsksTheApplicationForItsPanel) {
  instance_ = CreateInstance();
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, MakeApp(10)));
  WinSendMsg(instance_, HM_KEYS_HELP, nullptr, nullptr);
  EXPECT_THAT(Log(), ElementsAre("HM_QUERY_KEYS_HELP"));
  EXPECT_EQ(PageShown(), "");  // it has none
  g_answers.keysPanel = 2049;
  WinSendMsg(instance_, HM_KEYS_HELP, nullptr, nullptr);
  EXPECT_THAT(Log(), ElementsAre("HM_QUERY_KEYS_HELP"));
  EXPECT_EQ(PageShown(), "Keys");
  // The library has no panel 999, so the application's answer is looked up like any other and ends
  // in the usual error.
  g_answers.keysPanel = 999;
  WinSendMsg(instance_, HM_KEYS_HELP, nullptr, nullptr);
  EXPECT_THAT(Log(), ElementsAre("HM_QUERY_KEYS_HELP", "HM_ERROR 0x2010"));
}

TEST_F(HelpManager, ExtendedHelpIsTheActiveWindowsFromTheTable) {
  instance_ = CreateInstance();
  const HWND app10 = MakeApp(10), app20 = MakeApp(20);
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, app10));
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, app20));
  // Both windows share the instance, so this message, not the association, picks the table entry
  // that HM_EXT_HELP uses.
  WinSendMsg(instance_, HM_SET_ACTIVE_WINDOW, MPFROMHWND(app10), MPFROMHWND(app10));
  WinSendMsg(instance_, HM_EXT_HELP, nullptr, nullptr);
  EXPECT_EQ(PageShown(), "Extended help of window 10");
  WinSendMsg(instance_, HM_SET_ACTIVE_WINDOW, MPFROMHWND(app20), MPFROMHWND(app20));
  WinSendMsg(instance_, HM_EXT_HELP, nullptr, nullptr);
  // Window 20 has no extended panel and the application is told so; the single entry also shows
  // that the request for window 10 sent it nothing.
  EXPECT_THAT(Log(), ElementsAre("HM_EXT_HELP_UNDEFINED"));
}

}  // namespace
