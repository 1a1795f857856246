// boxprobe: a PM program that shows one message box and lets a test look
// into it from inside, since focus and default button are the process's own.
//
//   boxprobe --text X | --text-file F  [--buttons yesno|yesnocancel|okcancel]
//            [--wait-show] [--frame IDS | --window IDS]
//
// With --wait-show it becomes a PM process at once and shows the box only
// after the line "show", as a program started before the hook host. With
// --frame it shows, in place of a message box, a frame with Yes and No
// buttons and only the children of the comma-separated IDS (200: a text child
// holding the text, 300: an empty icon area), its title the text as well: a
// frame that has a message box's shape or not. --window shows the same in
// a window of another class than the frame's. The frame never ends by
// itself. While the
// box is up, commands arrive on standard input, one per line, and each is
// carried out by the box's own message loop after everything posted before
// it has been handled (the message hops through the queue a few times), with
// one line of answer (numbers in hexadecimal):
//   state             "focus=<id> default=<id> disabled=<ids>"  (ids of the box's buttons)
//   focus N           the focus to button N ("ok")
//   away              the focus to another window of the program ("ok")
//   back              the box activated again, its focus restored ("ok")
//   post MSG MP1      MSG posted to the box with MP1 and mp2 0: "received" when the
//                     box's window procedure got it, else "consumed"
//   click N           BM_CLICK posted to button N ("ok")
//   text X            X becomes the box's text ("ok")
// When the box ends: "result <id>", and the exit code is the id.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "os2.h"

namespace {

constexpr ULONG WM_PROBECOMMAND = WM_USER + 1;
// Hops of a command through the queue before it runs: the recognition hook's
// post and the input hook's follow-up post are behind it by then.
constexpr ULONG kHops = 4;

HWND g_hwndProbe = NULLHANDLE;
HWND g_hwndAway = NULLHANDLE;
HWND g_hwndBox = NULLHANDLE;
PFNWP g_pfnBoxProc = nullptr;
ULONG g_msgWatched = 0;
bool g_fWatchedReceived = false;

void Answer(const std::string& line) { std::cout << line << std::endl; }

MRESULT EXPENTRY WatchBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == g_msgWatched) g_fWatchedReceived = true;
  return g_pfnBoxProc(hwnd, msg, mp1, mp2);
}

std::string State() {
  std::string default_ = "0", disabled;
  for (USHORT id = MBID_OK; id <= MBID_ENTER; ++id) {
    HWND hwnd = WinWindowFromID(g_hwndBox, id);
    if (!hwnd) continue;
    if (WinQueryWindowULong(hwnd, QWL_STYLE) & BS_DEFAULT) default_ = std::to_string(id);
    if (!WinIsWindowEnabled(hwnd)) disabled += (disabled.empty() ? "" : ",") + std::to_string(id);
  }
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  ULONG focusId = focus && WinIsChild(focus, g_hwndBox) ? WinQueryWindowUShort(focus, QWS_ID) : 0;
  return "focus=" + std::to_string(focusId) + " default=" + default_ + " disabled=" + disabled;
}

void Run(const std::string& line) {
  if (!g_hwndBox) {
    g_hwndBox = WinQueryActiveWindow(HWND_DESKTOP);
    g_pfnBoxProc = WinSubclassWindow(g_hwndBox, WatchBoxProc);
  }
  std::istringstream words(line);
  std::string verb;
  ULONG value = 0;
  words >> verb >> std::hex >> value;
  if (verb == "state") return Answer(State());
  if (verb == "focus") WinSetFocus(HWND_DESKTOP, WinWindowFromID(g_hwndBox, value));
  if (verb == "away") WinSetFocus(HWND_DESKTOP, g_hwndAway);
  if (verb == "back") WinSetActiveWindow(HWND_DESKTOP, g_hwndBox);
  if (verb == "click") WinPostMsg(WinWindowFromID(g_hwndBox, value), BM_CLICK, MPVOID, MPVOID);
  if (verb == "text") WinSetWindowText(WinWindowFromID(g_hwndBox, MBID_TEXT_CHILD), line.substr(verb.size() + 1).c_str());
  if (verb == "post") {
    ULONG mp1 = 0;
    words >> mp1;
    g_msgWatched = value;
    g_fWatchedReceived = false;
    WinPostMsg(g_hwndBox, value, MPFROMLONG(mp1), MPVOID);
    // The answer comes once the posted message has been through the queue.
    WinPostMsg(g_hwndProbe, WM_PROBECOMMAND, new std::string("answer-post"), MPFROMLONG(0));
    return;
  }
  if (verb == "answer-post") return Answer(g_fWatchedReceived ? "received" : "consumed");
  Answer("ok");
}

MRESULT EXPENTRY ProbeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PROBECOMMAND) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  auto* line = static_cast<std::string*>(PVOIDFROMMP(mp1));
  const ULONG hops = LONGFROMMP(mp2);
  if (hops < kHops) {
    WinPostMsg(hwnd, WM_PROBECOMMAND, mp1, MPFROMLONG(hops + 1));
    return nullptr;
  }
  Run(*line);
  delete line;
  return nullptr;
}

void ReadCommands() {
  std::string line;
  while (std::getline(std::cin, line)) WinPostMsg(g_hwndProbe, WM_PROBECOMMAND, new std::string(line), MPFROMLONG(0));
}

struct Options {
  std::string text;
  ULONG style = MB_YESNO;
  bool waitShow = false;
  std::vector<ULONG> frameChildren;  // with --frame or --window
  bool frame = false;
  PCSZ pszFrameClass = WC_FRAME;
};

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    if (arg == "--wait-show") {
      options.waitShow = true;
      continue;
    }
    ++i;
    if (arg == "--text") options.text = value;
    if (arg == "--text-file") std::getline(std::ifstream(value), options.text, '\0');
    if (arg == "--frame" || arg == "--window") {
      options.frame = true;
      if (arg == "--window") options.pszFrameClass = WC_STATIC;
      std::istringstream ids(value);
      for (std::string id; std::getline(ids, id, ',');) options.frameChildren.push_back(std::stoul(id));
    }
    if (arg == "--buttons") options.style = value == "yesnocancel" ? MB_YESNOCANCEL : value == "okcancel" ? MB_OKCANCEL : MB_YESNO;
  }
  return options;
}

// The frame of --frame, shown with the focus on its Yes button.
void ShowFrame(const Options& options) {
  g_hwndBox = WinCreateWindow(HWND_DESKTOP, options.pszFrameClass, options.text.c_str(), WS_VISIBLE, 100, 100, 300,
                              120, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  g_pfnBoxProc = WinSubclassWindow(g_hwndBox, WatchBoxProc);
  for (ULONG id : options.frameChildren) {
    WinCreateWindow(g_hwndBox, WC_STATIC, id == MBID_TEXT_CHILD ? options.text.c_str() : "", WS_VISIBLE | SS_TEXT,
                    10, 50, 280, 40, g_hwndBox, HWND_BOTTOM, id, nullptr, nullptr);
  }
  LONG x = 10;
  for (ULONG id : {MBID_YES, MBID_NO}) {
    WinCreateWindow(g_hwndBox, WC_BUTTON, id == MBID_YES ? "~Yes" : "~No", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                    x, 10, 80, 30, g_hwndBox, HWND_BOTTOM, id, nullptr, nullptr);
    x += 90;
  }
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(g_hwndBox, MBID_YES));
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  PmExpectInput(TRUE);  // the test's commands answer the box: it waits for them
  WinRegisterClass(hab, "BoxProbe", ProbeProc, 0, 0);
  g_hwndProbe = WinCreateWindow(HWND_OBJECT, "BoxProbe", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  g_hwndAway = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "away", WS_VISIBLE | SS_TEXT, 0, 0, 50, 20, NULLHANDLE,
                               HWND_TOP, 2, nullptr, nullptr);
  std::string line;
  if (options.waitShow) {
    Answer("ready");
    while (std::getline(std::cin, line) && line != "show") {
    }
  }
  std::thread(ReadCommands).detach();
  if (options.frame) {
    ShowFrame(options);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    std::_Exit(0);
  }
  const ULONG result = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, options.text.c_str(), "Probe", 0, options.style);
  Answer("result " + std::to_string(result));
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  std::_Exit(static_cast<int>(result));
}
