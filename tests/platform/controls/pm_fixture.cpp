/*
 * Gives the control tests a message queue, ready-made windows and a readable log of sent messages.
 * A test creates windows through PmTest and calls Drain to have queued messages dispatched.
 * Meanwhile a MessageLog, hooked into the sending of messages, turns those of the chosen kinds
 * into lines of text that Take hands over. The hook finds its log through one global pointer, so
 * only one log may be alive at a time.
 */
#include "pm_fixture.h"

#include <algorithm>
#include <sstream>

#include "scratch_dir.h"
#include "test_env.h"

namespace {

MessageLog* g_log = nullptr;

// Every kind given to a MessageLog needs an entry here: Describe looks names up with at(), which
// throws for a missing one.
const std::map<ULONG, std::string>& MessageNames() {
  static const std::map<ULONG, std::string> names = {
      {WM_CREATE, "WM_CREATE"},         {WM_DESTROY, "WM_DESTROY"},   {WM_SIZE, "WM_SIZE"},
      {WM_FOCUSCHANGE, "WM_FOCUSCHANGE"}, {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_CLOSE, "WM_CLOSE"},           {WM_COMMAND, "WM_COMMAND"},   {WM_CONTROL, "WM_CONTROL"},
      {WM_ADJUSTWINDOWPOS, "WM_ADJUSTWINDOWPOS"}, {WM_ADJUSTFRAMEPOS, "WM_ADJUSTFRAMEPOS"},
      {WM_FORMATFRAME, "WM_FORMATFRAME"}, {TBM_SETHILITE, "TBM_SETHILITE"}, {WM_CHAR, "WM_CHAR"},
      {BM_CLICK, "BM_CLICK"},           {WM_INITDLG, "WM_INITDLG"},   {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
      {WM_TRACKFRAME, "WM_TRACKFRAME"}, {WM_QUERYTRACKINFO, "WM_QUERYTRACKINFO"}, {WM_SHOW, "WM_SHOW"},
  };
  return names;
}

}  // namespace

// The queue is created from hab_, so the class must declare hab_ before hmq_; members are
// initialised in the order of declaration.
PmTest::PmTest() : hab_(WinInitialize(0)), hmq_(WinCreateMsgQueue(hab_, 0)) {}

PmTest::~PmTest() {
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
}

HWND PmTest::MakeFrame(LONG x, LONG y, LONG cx, LONG cy, ULONG fcf) {
  FRAMECDATA fcd{sizeof(FRAMECDATA), fcf, 0, 0};
  return WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Frame", WS_VISIBLE, x, y, cx, cy, NULLHANDLE, HWND_TOP, 0, &fcd,
                         nullptr);
}

// The parent is also the owner, so it receives the button's messages. HWND_BOTTOM puts each new
// button behind its siblings, which keeps them in order of creation.
HWND PmTest::MakeButton(HWND parent, USHORT id, ULONG style, LONG x, LONG y, LONG cx, LONG cy) {
  return WinCreateWindow(parent, WC_BUTTON, "Button", WS_VISIBLE | style, x, y, cx, cy, parent, HWND_BOTTOM, id,
                         nullptr, nullptr);
}

// Goes on until the queue is empty, so messages posted while others are dispatched are handled
// too. It does not wait for input still to come.
void PmTest::Drain() {
  QMSG qmsg;
  while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &qmsg);
}

MessageLog::MessageLog(HAB hab, std::vector<ULONG> kinds) : hab_(hab), kinds_(std::move(kinds)) {
  // Set before the hook is installed, and cleared after its release, so the hook finds its log
  // while it is in place.
  g_log = this;
  WinSetHook(hab_, HMQ_CURRENT, HK_SENDMSG, reinterpret_cast<PFN>(Hook), NULLHANDLE);
}

MessageLog::~MessageLog() {
  WinReleaseHook(hab_, HMQ_CURRENT, HK_SENDMSG, reinterpret_cast<PFN>(Hook), NULLHANDLE);
  g_log = nullptr;
}

// Leaves the log empty, so the next call returns only what came after this one.
std::vector<std::string> MessageLog::Take() { return std::exchange(lines_, {}); }

void EXPENTRY MessageLog::Hook(HAB, PSMHSTRUCT psmh, BOOL) {
  if (g_log && std::count(g_log->kinds_.begin(), g_log->kinds_.end(), psmh->msg))
    g_log->lines_.push_back(g_log->Describe(*psmh));
}

// The first match wins: a name given by the test, then the menu class, then the frame control ids,
// then the other classes. Anything else becomes class and id, so a button with id 10 is "#3:10".
std::string MessageLog::Role(HWND hwnd) const {
  if (!hwnd) return "0";
  if (auto it = names_.find(hwnd); it != names_.end()) return it->second;
  char cls[16] = "";
  WinQueryClassName(hwnd, sizeof cls, cls);
  if (std::string(cls) == "#4") return "menu";
  switch (WinQueryWindowUShort(hwnd, QWS_ID)) {
    case FID_CLIENT: return "client";
    case FID_SYSMENU: return "sysmenu";
    case FID_MINMAX: return "minmax";
    default: break;
  }
  if (std::string(cls) == "#1") return "frame";
  if (std::string(cls) == "#9") return "titlebar";
  return std::string(cls) + ":" + std::to_string(WinQueryWindowUShort(hwnd, QWS_ID));
}

// Starts with role and message name, then adds the parameters worth comparing, as in "frame
// WM_SIZE 500x400". Kinds without a case get no parameters.
std::string MessageLog::Describe(const SMHSTRUCT& smh) const {
  std::ostringstream line;
  line << Role(smh.hwnd) << " " << MessageNames().at(smh.msg);
  switch (smh.msg) {
    case WM_FOCUSCHANGE:
      line << " " << Role(HWNDFROMMP(smh.mp1)) << " " << SHORT1FROMMP(smh.mp2);
      break;
    case WM_SETFOCUS:
      line << " " << SHORT1FROMMP(smh.mp2);
      break;
    case WM_INITDLG:
      line << " " << Role(HWNDFROMMP(smh.mp1));
      break;
    case WM_SHOW:
    case WM_SYSCOMMAND:
    case WM_TRACKFRAME:
      line << " 0x" << std::hex << SHORT1FROMMP(smh.mp1) << std::dec;
      break;
    case WM_ACTIVATE:
    case TBM_SETHILITE:
    case WM_COMMAND:
      line << " " << SHORT1FROMMP(smh.mp1);
      break;
    case WM_SIZE:
      line << " " << SHORT1FROMMP(smh.mp2) << "x" << SHORT2FROMMP(smh.mp2);
      break;
    case WM_CONTROL:
      line << " " << SHORT1FROMMP(smh.mp1) << " " << SHORT2FROMMP(smh.mp1);
      break;
    default:
      break;
  }
  return line.str();
}

// Reads the whole record anew at each call and returns an empty string if it has no lines. A
// newline at the end adds no empty line: "a\nb\n" gives "b".
std::string LastRecordLine() {
  std::istringstream record(ReadFileText(TestRecordPath()));
  std::string line, last;
  while (std::getline(record, line)) last = line;
  return last;
}
