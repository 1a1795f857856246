/*
 * Runs a text session in a PM window: CreateSessionWindow builds the frame, the Pty, the Terminal
 * and the OutputReader and hangs them as one Session on the client window, where ClientProc finds
 * them. Program output comes from the reader's thread as WMU_OUTPUT, goes through Output into the
 * Terminal and is drawn at the next WM_PAINT. Keys and pasted text go the other way, through the
 * Terminal's output function to the Pty. The Session is touched on the window's thread alone and
 * is deleted at WM_DESTROY.
 */
#include "window.h"

#include <algorithm>
#include <memory>

#include "closing.h"
#include "os2/gpi.h"
#include "painting.h"
#include "pty.h"
#include "reader.h"
#include "../../gpi/cp437.h"

namespace pmvio {
namespace {

constexpr char kClientClass[] = "PmVioTerminal";
// A new window shows the screen of a VIO session.
constexpr int kStartRows = 25, kStartCols = 80;

// The order of the members matters, as they are destroyed from the last to the first: the reader
// joins its thread before the Pty closes the descriptor that thread reads, and the Terminal goes
// before the Pty its output function points to.
struct Session {
  SessionOptions options;
  HWND frame = NULLHANDLE;
  std::unique_ptr<Pty> pty;
  std::unique_ptr<Terminal> terminal;
  std::unique_ptr<OutputReader> reader;
  CellSize cell;
  View view;
  std::optional<Position> anchor;  // where button 1 went down, while it is
  // Set while the message box is open. The box dispatches messages while it waits, so a second
  // WM_CLOSE or a WMU_ENDED can arrive in the middle of Close.
  bool asking = false;
  bool ended = false;
};

// Null until CreateSessionWindow has stored the pointer and again from WM_DESTROY on; ClientProc
// then leaves messages to the default procedure.
Session* SessionOf(HWND client) { return static_cast<Session*>(WinQueryWindowPtr(client, QWL_USER)); }

// Decodes the one character that the conversion to UTF-8 gives, of one to three bytes: E2 96 91
// becomes 0x2000 | 0x580 | 0x11 = 0x2591.
char32_t UnicodeOf(unsigned char cp437) {
  const std::string utf8 = gpi::Cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(&cp437), 1));
  const auto b = [&utf8](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i])); };
  if (utf8.size() == 1) return b(0);
  if (utf8.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

// The clipboard's text is code page 437 with CR LF line ends.
std::string ClipboardTextOf(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // bytes to follow. C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    char32_t c = more ? lead & (0x3F >> more) : lead;
    for (int k = 1; k <= more && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    i += more + 1;
    if (c == U'\n') {
      out += "\r\n";
      continue;
    }
    const unsigned char byte = gpi::Cp437FromUnicode(c);
    out += byte ? static_cast<char>(byte) : '?';
  }
  return out;
}

// Pasted text as the program reads it: UTF-8, lines ending in CR as the
// Enter key ends them.
std::string TerminalTextOf(std::string_view clipboard) {
  std::string text;
  for (size_t i = 0; i < clipboard.size(); ++i) {
    // The CR of a CR LF pair is dropped and the LF replaced by CR below, so that a pasted line
    // ends once and not twice.
    if (clipboard[i] == '\r' && i + 1 < clipboard.size() && clipboard[i + 1] == '\n') continue;
    text += gpi::Cp437ToUtf8(clipboard.substr(i, 1) == "\n" ? std::string_view("\r") : clipboard.substr(i, 1));
  }
  return text;
}

void CopySelection(HWND client, const Session& session) {
  if (!session.view.selection) return;
  const std::string text =
      ClipboardTextOf(session.terminal->Text(session.view.selection->first, session.view.selection->second));
  const HAB hab = WinQueryAnchorBlock(client);
  if (!WinOpenClipbrd(hab)) return;
  WinEmptyClipbrd(hab);
  const ULONG handle = PmAllocClipbrdText(text.c_str());
  // Once set, the text belongs to the clipboard; it is freed here only when the clipboard did not
  // take it.
  if (!WinSetClipbrdData(hab, handle, CF_TEXT, CFI_POINTER)) PmFreeClipbrdText(handle);
  WinCloseClipbrd(hab);
}

void Paste(HWND client, Session& session) {
  const HAB hab = WinQueryAnchorBlock(client);
  if (!WinOpenClipbrd(hab)) return;
  const ULONG handle = WinQueryClipbrdData(hab, CF_TEXT);
  // The text is copied while the clipboard is open, because the handle is the clipboard's. It is
  // sent after closing, since the write to the terminal may wait for the program to read.
  const std::string text = handle && PmQueryClipbrdText(handle) ? TerminalTextOf(PmQueryClipbrdText(handle)) : "";
  WinCloseClipbrd(hab);
  if (!text.empty()) session.terminal->Paste(text);
}

int Modifiers(ULONG fs) {
  return (fs & KC_SHIFT ? VTERM_MOD_SHIFT : 0) | (fs & KC_CTRL ? VTERM_MOD_CTRL : 0) |
         (fs & KC_ALT ? VTERM_MOD_ALT : 0);
}

// The terminal's key for a virtual key that is no character.
std::optional<VTermKey> VTermKeyOf(USHORT vk) {
  switch (vk) {
    case VK_NEWLINE:
    case VK_ENTER: return VTERM_KEY_ENTER;
    case VK_BACKSPACE: return VTERM_KEY_BACKSPACE;
    case VK_TAB: return VTERM_KEY_TAB;
    case VK_ESC: return VTERM_KEY_ESCAPE;
    case VK_UP: return VTERM_KEY_UP;
    case VK_DOWN: return VTERM_KEY_DOWN;
    case VK_LEFT: return VTERM_KEY_LEFT;
    case VK_RIGHT: return VTERM_KEY_RIGHT;
    case VK_INSERT: return VTERM_KEY_INS;
    case VK_DELETE: return VTERM_KEY_DEL;
    case VK_HOME: return VTERM_KEY_HOME;
    case VK_END: return VTERM_KEY_END;
    case VK_PAGEUP: return VTERM_KEY_PAGEUP;
    case VK_PAGEDOWN: return VTERM_KEY_PAGEDOWN;
    default:
      if (vk >= VK_F1 && vk <= VK_F12) return static_cast<VTermKey>(VTERM_KEY_FUNCTION(vk - VK_F1 + 1));
      return std::nullopt;
  }
}

void ScrollView(HWND client, Session& session, int rows) {
  // The top stays between the oldest line kept and the live screen: with 30 lines kept, going 12
  // back from -20 stops at -30.
  const int top = std::clamp(session.view.top + rows, -session.terminal->scrollback(), 0);
  if (top == session.view.top) return;
  session.view.top = top;
  WinInvalidateRect(client, nullptr, FALSE);
}

// Keys the window keeps for itself: the system menu, the clipboard,
// scrolling back (the frame's keys, Alt+F4 among them, are its frame's
// accelerators).
bool WindowKey(HWND client, Session& session, ULONG fs, USHORT vk) {
  if (!(fs & KC_VIRTUALKEY)) return false;
  const bool shift = fs & KC_SHIFT, ctrl = fs & KC_CTRL, alt = fs & KC_ALT;
  if (vk == VK_SPACE && alt && !ctrl && !shift) {
    WinPostMsg(session.frame, WM_SYSCOMMAND, MPFROMSHORT(SC_SYSMENU), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
  } else if (vk == VK_INSERT && shift && !ctrl) {
    Paste(client, session);
  } else if (vk == VK_INSERT && ctrl && !shift) {
    CopySelection(client, session);
  } else if ((vk == VK_PAGEUP || vk == VK_PAGEDOWN) && shift) {
    // With 25 rows a step is 12; the minimum of 1 lets a screen of one row still scroll.
    const int half = std::max(1, session.terminal->rows() / 2);
    ScrollView(client, session, vk == VK_PAGEUP ? -half : half);
  } else {
    return false;
  }
  return true;
}

MRESULT Char(HWND client, Session& session, MPARAM mp1, MPARAM mp2) {
  const ULONG fs = SHORT1FROMMP(mp1);
  const USHORT ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  if (fs & KC_KEYUP) return MRFROMLONG(TRUE);
  if (WindowKey(client, session, fs, vk)) return MRFROMLONG(TRUE);
  // Virtual keys are tried before characters, so a key such as Enter that carries both is sent
  // once, as a key. Those VTermKeyOf does not know, such as the space bar, fall through to their
  // character.
  const std::optional<VTermKey> key = fs & KC_VIRTUALKEY ? VTermKeyOf(vk) : std::nullopt;
  if (key) {
    session.terminal->TypeKey(*key, Modifiers(fs));
  } else if ((fs & KC_CHAR) && ch) {
    // Shift is in the character already.
    session.terminal->TypeChar(UnicodeOf(static_cast<unsigned char>(ch)), Modifiers(fs) & ~VTERM_MOD_SHIFT);
  } else if (fs & KC_VIRTUALKEY && vk == VK_BACKTAB) {
    session.terminal->TypeKey(VTERM_KEY_TAB, VTERM_MOD_SHIFT);
  } else {
    return MRFROMLONG(FALSE);
  }
  // Typing brings a view that was scrolled back to the live screen.
  ScrollView(client, session, -session.view.top);
  return MRFROMLONG(TRUE);
}

Position CellAtPoint(const Session& session, HWND client, MPARAM mp1) {
  RECTL rect;
  WinQueryWindowRect(client, &rect);
  // The coordinates are signed: while the mouse is captured, the pointer may be left of the client
  // or below it.
  const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  // Window coordinates count up from the bottom, rows down from the top: in a client 400 high with
  // cells of 16, y = 399 is row 0 and y = 0 is row 24. Points outside go to the nearest edge cell.
  const int row = std::clamp<int>((rect.yTop - 1 - y) / session.cell.cy, 0, session.terminal->rows() - 1);
  const int col = std::clamp<int>(x / session.cell.cx, 0, session.terminal->cols() - 1);
  return Position{row + session.view.top, col};
}

// Needs the anchor to be set. Dragging may go either way, and minmax puts the ends in the order
// that painting and copying rely on; the assignment copies both positions.
void Select(HWND client, Session& session, MPARAM mp1) {
  const Position at = CellAtPoint(session, client, mp1);
  session.view.selection = std::minmax(*session.anchor, at);
  WinInvalidateRect(client, nullptr, FALSE);
}

void Resize(HWND client, Session& session) {
  RECTL rect;
  WinQueryWindowRect(client, &rect);
  // A minimised window shows nothing: the program keeps its screen's size.
  if (rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom) return;
  const int rows = std::max<int>(1, (rect.yTop - rect.yBottom) / session.cell.cy);
  const int cols = std::max<int>(1, (rect.xRight - rect.xLeft) / session.cell.cx);
  if (rows == session.terminal->rows() && cols == session.terminal->cols()) return;
  // The Terminal changes first, so that what the program draws in answer to SIGWINCH is
  // interpreted at the new size. Resizing can move lines between screen and scrollback, so the
  // view and the selection, which are kept by row number, start afresh.
  session.terminal->Resize(rows, cols);
  session.pty->Resize(rows, cols);
  session.view.top = 0;
  session.view.selection.reset();
  WinInvalidateRect(client, nullptr, FALSE);
}

void Paint(HWND client, const Session& session) {
  RECTL update;
  HPS hps = WinBeginPaint(client, NULLHANDLE, &update);
  RECTL rect;
  WinQueryWindowRect(client, &rect);
  PaintTerminal(hps, *session.terminal, session.view, session.cell, update, rect.xRight, rect.yTop);
  WinEndPaint(hps);
}

// Take also lets the reader post its next WMU_OUTPUT. A message handled without it would leave the
// reader silent and, once its buffer is full, waiting.
void Output(HWND client, Session& session) {
  if (session.terminal->Feed(session.reader->Take())) WinInvalidateRect(client, nullptr, FALSE);
}

// Closing while the program runs asks first; Yes ends the whole session.
// Once the program has ended the window closes at once.
void Close(HWND client, Session& session) {
  if (session.asking) return;
  if (!session.ended && session.pty->Running()) {
    session.asking = true;
    const bool yes = ConfirmClose(session.frame, session.options.kind, session.options.title);
    session.asking = false;
    // If the program ended while the question was open, even No closes the window, because Ended
    // left that to this call.
    if (!yes && !session.ended) return;
    session.pty->HangUp();
  }
  WinPostMsg(client, WM_QUIT, nullptr, nullptr);
}

void Ended(HWND client, Session& session) {
  // Output still waiting in the reader goes to the Terminal before the session counts as ended.
  Output(client, session);
  session.ended = true;
  // The question still open decides; its answer closes the window.
  if (!session.asking) WinPostMsg(client, WM_QUIT, nullptr, nullptr);
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Session* session = SessionOf(hwnd);
  if (!session) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *session);
      return nullptr;
    case WM_SIZE:
      Resize(hwnd, *session);
      return nullptr;
    case WM_CHAR:
      return Char(hwnd, *session, mp1, mp2);
    case WM_BUTTON1DOWN:
      WinDefWindowProc(hwnd, msg, mp1, mp2);
      WinSetFocus(HWND_DESKTOP, hwnd);
      session->anchor = CellAtPoint(*session, hwnd, mp1);
      session->view.selection.reset();
      // With the capture, moves and the button's release reach this window even when the pointer
      // has left it.
      WinSetCapture(HWND_DESKTOP, hwnd);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      if (session->anchor) Select(hwnd, *session, mp1);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
      if (!session->anchor) return MRFROMLONG(TRUE);
      WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      // A click without a move has no selection and so leaves the clipboard as it was.
      if (session->view.selection) CopySelection(hwnd, *session);
      session->anchor.reset();
      return MRFROMLONG(TRUE);
    case WM_BUTTON3DOWN:
      Paste(hwnd, *session);
      return MRFROMLONG(TRUE);
    case WMU_OUTPUT:
      Output(hwnd, *session);
      return nullptr;
    case WMU_ENDED:
      Ended(hwnd, *session);
      return nullptr;
    case WM_CLOSE:
      Close(hwnd, *session);
      return nullptr;
    case WM_DESTROY:
      // The pointer is cleared before the Session goes, so that later messages find none. Deleting
      // it also ends whatever still runs in the session, through the Pty's destructor.
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      delete session;
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// The frame class's procedure, which the session's frame passes on to.
PFNWP g_frameProc = WinDefWindowProc;

// The frame closes on the system menu's Close (and Alt+F4, and a double-
// click on the system menu's button) as PM's frames do: by posting
// WM_CLOSE, which it passes to the terminal. The focus it gets (a
// window started in the background, activated later) is the terminal's.
MRESULT EXPENTRY FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SYSCOMMAND && SHORT1FROMMP(mp1) == SC_CLOSE) {
    WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
    return nullptr;
  }
  if (msg == WM_SETFOCUS && SHORT1FROMMP(mp2)) {
    g_frameProc(hwnd, msg, mp1, mp2);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, FID_CLIENT));
    return nullptr;
  }
  return g_frameProc(hwnd, msg, mp1, mp2);
}

CellSize CellSizeOf(HWND client) {
  // The font is set before the presentation space is taken, so that the measuring sees the face
  // the window draws in.
  WinSetPresParam(client, PP_FONTNAMESIZE, sizeof kFontNameSize, const_cast<char*>(kFontNameSize));
  HPS hps = WinGetPS(client);
  const CellSize cell = MeasureCell(hps);
  WinReleasePS(hps);
  return cell;
}

// The frame sized for the screen of a VIO session, placed as the shell
// places new windows, or maximised for the full-screen kinds.
void PlaceFrame(HWND frame, HWND client, const Session& session) {
  // The frame's parts take what they need of a frame of any fair size.
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 640, 480, SWP_SIZE);
  SWP frameSwp, clientSwp;
  WinQueryWindowPos(frame, &frameSwp);
  WinQueryWindowPos(client, &clientSwp);
  // The frame's size less the client's is what borders and title bar take. With 10 pixels of
  // border and cells 8 wide, the frame becomes 10 + 80 * 8 = 650 wide, or the screen's width if
  // that is less.
  const LONG cx = std::min(frameSwp.cx - clientSwp.cx + kStartCols * session.cell.cx,
                           WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  const LONG cy = std::min(frameSwp.cy - clientSwp.cy + kStartRows * session.cell.cy,
                           WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  WinSetWindowPos(frame, NULLHANDLE, (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - cx) / 2,
                  (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - cy) / 2, cx, cy, SWP_MOVE | SWP_SIZE);
  const SessionKind kind = session.options.kind;
  if (kind == SessionKind::kFullScreen || kind == SessionKind::kDosFullScreen)
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
}

}  // namespace

// Returns the frame, or NULLHANDLE after a failure, with no window left behind. The steps depend
// on each other: the cell size needs the client, the placing needs the cell size, and the program
// starts only when the window has its size, so it sees the right rows and columns from the
// beginning.
HWND CreateSessionWindow(HAB hab, const SessionOptions& options, std::string* error) {
  if (!WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, sizeof(ULONG))) {
    *error = "cannot register the window class";
    return NULLHANDLE;
  }
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST;
  HWND client = NULLHANDLE;
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass, options.title.c_str(), 0,
                                        NULLHANDLE, 0, &client);
  if (!frame || !client) {
    *error = "cannot create the window";
    if (frame) WinDestroyWindow(frame);
    return NULLHANDLE;
  }
  auto session = std::make_unique<Session>();
  session->options = options;
  session->frame = frame;
  session->cell = CellSizeOf(client);
  PlaceFrame(frame, client, *session);
  RECTL rect;
  WinQueryWindowRect(client, &rect);
  const int rows = std::max<int>(1, rect.yTop / session->cell.cy), cols = std::max<int>(1, rect.xRight / session->cell.cx);
  session->pty = Pty::Start(options.command, rows, cols, error);
  if (!session->pty) {
    // The client does not hold the Session yet, so destroying the window does not delete it; the
    // unique_ptr does.
    WinDestroyWindow(frame);
    return NULLHANDLE;
  }
  Pty* pty = session->pty.get();
  session->terminal = std::make_unique<Terminal>(rows, cols, [pty](std::string_view bytes) { pty->Write(bytes); });
  session->terminal->onBell = [] { WinAlarm(HWND_DESKTOP, WA_WARNING); };
  session->reader = std::make_unique<OutputReader>(pty->master(), pty->programEnd(), client);
  g_frameProc = WinSubclassWindow(frame, FrameProc);
  // From here the window owns the Session. The reader's thread already runs, but its posted
  // messages wait until this thread fetches them, after the pointer is stored. A WMU_OUTPUT that
  // met no Session would be lost, and the reader would not post another.
  WinSetWindowPtr(client, QWL_USER, session.release());
  if (options.background) {
    WinSetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
  } else {
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    WinSetFocus(HWND_DESKTOP, client);
  }
  return frame;
}

// The Terminal still belongs to the session: the pointer is good until the window is destroyed.
const Terminal* TerminalOf(HWND frame) {
  const Session* session = SessionOf(WinWindowFromID(frame, FID_CLIENT));
  return session ? session->terminal.get() : nullptr;
}

}  // namespace pmvio
