/*
 * Sets up what a help manager test needs and records what the application is told. The HelpTest
 * constructor clears the shared log and answers, compiles a help source into the scratch directory
 * and names that directory in HELP; CreateInstance then opens a library with one of the help
 * tables below. MakeApp subclasses a frame with AppProc, which logs the help messages it gets and
 * answers them from g_answers. A test can then drain the queue, take the log and read the help
 * window's page.
 */
#include "help_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "helpsource.h"

AppAnswers g_answers;

namespace {

std::vector<std::string> g_log;
PFNWP g_frameProc = nullptr;

constexpr char kLibrarySource[] = R"(
@panel 1 contents
@title Test help
[[extended]] is where to start; [[keys|the keys]] are listed too.

@panel 200 extended
@title Extended help of window 10
This is what window 10 is about. See [[control-21|the help of control 21]].

@panel 210 control-21
@title Help for control 21
Control 21 does things. Back to [[extended]].

@panel 2049 keys
@title Keys
F1 asks for help.
)";

// Panel 300: more lines than the help window shows.
std::string LongPanel() {
  std::string source = "@panel 300 long\n@title A long panel\n";
  // A blank line ends each paragraph; without it the sixty lines would be joined into a single
  // one.
  for (int i = 1; i <= 60; ++i) source += "Paragraph " + std::to_string(i) + ".\n\n";
  return source;
}

// The help tables: window 10 has no help per control and extended help 200;
// window 20 has help for control 21 (panel 210) and for control 22 (panel
// 999, which the library lacks) and no extended help; window 30's subtable
// is damaged.
const HELPTABLE kHelpTable[] = {{10, 0xFFFF0000 | 10, 200}, {20, 0xFFFF0000 | 20, 0}, {30, 0xFFFF0000 | 30, 200},
                                {0, 0, 0}};
const HELPTABLE kTruncated[] = {{10, 0xFFFF0000 | 10, 200}};
// The first number is the size of an entry in USHORTs, here a control and its panel; a zero
// control ends the table.
const HELPSUBTABLE kSubTable10[] = {2, 0};
const HELPSUBTABLE kSubTable20[] = {2, 21, 210, 22, 999, 0};
const HELPSUBTABLE kSubTable30[] = {1, 0};

std::string Hex(ULONG value) {
  std::ostringstream text;
  text << "0x" << std::hex << std::uppercase << value;
  return text.str();
}

// WM_HELP is logged and still goes on to the frame's own procedure; the HM_ messages handled here
// are answered at once and never reach it.
MRESULT EXPENTRY AppProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_HELP:
      g_log.push_back("WM_HELP " + std::to_string(SHORT1FROMMP(mp2)));
      break;
    case HM_HELPSUBITEM_NOT_FOUND:
      g_log.push_back("HM_HELPSUBITEM_NOT_FOUND " + std::to_string(SHORT1FROMMP(mp1)) + " " +
                      std::to_string(SHORT1FROMMP(mp2)) + " " + std::to_string(SHORT2FROMMP(mp2)));
      return MRFROMLONG(g_answers.subitemHandled);
    case HM_QUERY_KEYS_HELP:
      g_log.push_back("HM_QUERY_KEYS_HELP");
      return MRFROMSHORT(g_answers.keysPanel);
    case HM_EXT_HELP_UNDEFINED:
      g_log.push_back("HM_EXT_HELP_UNDEFINED");
      return nullptr;
    case HM_ERROR:
      g_log.push_back("HM_ERROR " + Hex(LONGFROMMP(mp1)));
      // Sent and not posted, so the new request runs before this HM_ERROR has returned.
      if (g_answers.helpAgainOnError) WinSendMsg(hwnd, WM_HELP, nullptr, MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return nullptr;
    default:
      break;
  }
  return g_frameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

OS2_RESOURCES(OS2_RESOURCE(RT_HELPTABLE, kTable, kHelpTable), OS2_RESOURCE(RT_HELPTABLE, kTruncatedTable, kTruncated),
              OS2_RESOURCE(RT_HELPSUBTABLE, 10, kSubTable10), OS2_RESOURCE(RT_HELPSUBTABLE, 20, kSubTable20),
              OS2_RESOURCE(RT_HELPSUBTABLE, 30, kSubTable30));

HelpTest::HelpTest() : hab_(WinInitialize(0)), hmq_(WinCreateMsgQueue(hab_, 0)) {
  g_answers = AppAnswers{};
  g_log.clear();
  WriteLibrary(kLibrarySource + LongPanel());
  std::string os2Dir = "Z:" + dir_.path();
  for (char& c : os2Dir)
    if (c == '/') c = '\\';
  // Puts C:\NOWHERE and an empty entry ahead of the real directory, so the search must get past
  // both. A scratch path /tmp/x is listed as Z:\tmp\x.
  setenv("HELP", ("C:\\NOWHERE;;" + os2Dir).c_str(), 1);
}

HelpTest::~HelpTest() {
  if (instance_) WinDestroyHelpInstance(instance_);
  unsetenv("HELP");
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
}

void HelpTest::WriteLibrary(const std::string& source, const std::string& name) {
  help::SourceError error;
  std::optional<help::Library> library = help::ParseHelpSource(source, &error);
  // ASSERT_TRUE returns from this function alone; a caller, the constructor included, runs on
  // without the file.
  ASSERT_TRUE(library) << error.line << ": " << error.message;
  const std::vector<std::uint8_t> bytes = help::WriteHelpFile(*library);
  std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The handle is only returned: a test stores it in instance_ if the destructor is to destroy it.
HWND HelpTest::CreateInstance(ULONG table, const char* library, ULONG* rc, ULONG cb) {
  HELPINIT init{};
  init.cb = cb;
  // A value to be overwritten: finding it afterwards means the call set no return code.
  init.ulReturnCode = 0xDEAD;
  // A high word of 0xFFFF marks a resource id in the low word, not an address: table 100 gives
  // 0xFFFF0064.
  init.phtHelpTable = reinterpret_cast<PHELPTABLE>(static_cast<std::uintptr_t>(0xFFFF0000 | table));
  init.hmodHelpTableModule = NULLHANDLE;
  init.pszHelpWindowTitle = const_cast<PSZ>(kHelpTitle);
  init.pszHelpLibraryName = const_cast<PSZ>(library);
  const HWND hwnd = WinCreateHelpInstance(hab_, &init);
  if (rc) *rc = init.ulReturnCode;
  return hwnd;
}

HWND HelpTest::MakeApp(USHORT id, USHORT idFocus) {
  FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_DLGBORDER, 0, 0};
  const HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Application", WS_VISIBLE, 10, 10, 300, 200, NULLHANDLE,
                                     HWND_TOP, id, &fcd, nullptr);
  g_frameProc = WinSubclassWindow(frame, AppProc);
  WinSetActiveWindow(HWND_DESKTOP, frame);
  if (idFocus) {
    const HWND button = WinCreateWindow(frame, WC_BUTTON, "Button", WS_VISIBLE, 10, 10, 60, 24, frame, HWND_TOP,
                                        idFocus, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, button);
  }
  return frame;
}

void HelpTest::Drain() {
  QMSG qmsg;
  while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &qmsg);
}

// Leaves g_log empty, so a second call returns only what arrived in between.
std::vector<std::string> HelpTest::Log() { return std::exchange(g_log, {}); }

HWND HelpTest::HelpWindow() {
  for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) {
    char title[64] = "";
    WinQueryWindowText(h, sizeof title, title);
    if (std::string(title) == kHelpTitle) return h;
  }
  return NULLHANDLE;
}

std::string HelpTest::PageShown() {
  const HWND window = HelpWindow();
  if (!window) return {};
  char text[128] = "";
  WinQueryWindowText(WinWindowFromID(window, FID_CLIENT), sizeof text, text);
  return text;
}
