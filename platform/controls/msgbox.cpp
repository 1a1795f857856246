// WinMessageBox: a frame window of class "#1" with the text in a static
// child (id MBID_TEXT_CHILD), the icon area in another (MBID_ICON_CHILD,
// always present, hidden for MB_NOICON) and a push button per answer, ids
// MBID_OK to MBID_ENTER. It takes the focus on its default button, runs its
// own modal loop (so posted messages pass the input hooks) and ends with
// the id of the button clicked; Help (MB_HELP) does not end it but sends
// WM_HELP to the box's owner, with the box's window id. Headless, it is also written to standard
// error and asked on the terminal, and its end is recorded (msgboxrecord.h).
// While it waits it stands in the user's record of waiting boxes
// (waitingboxes.h), so that a program can make a profile from it; a box
// that a hook answers at once never waits and never costs the record.
// A box that nobody can answer (no terminal, no test feeding input) handles
// what is already posted, so that the hooks act on it, and then ends as a box
// that cannot be shown ends, with MBID_ERROR: nothing waits for nobody.
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../base/record.h"
#include "controls.h"
#include "painting.h"
#include "msgboxconsole.h"
#include "msgboxrecord.h"
#include "../base/waitingboxes.h"

namespace pm {
namespace {

struct ButtonDef {
  USHORT id;
  const char* text;
};

constexpr ButtonDef kOk{MBID_OK, "~OK"}, kCancel{MBID_CANCEL, "Cancel"}, kAbort{MBID_ABORT, "~Abort"},
    kRetry{MBID_RETRY, "~Retry"}, kIgnore{MBID_IGNORE, "~Ignore"}, kYes{MBID_YES, "~Yes"}, kNo{MBID_NO, "~No"},
    kHelp{MBID_HELP, "Help"}, kEnter{MBID_ENTER, "~Enter"};

// The button sets of MB_OK to MB_ENTERCANCEL, by their value.
constexpr ULONG kButtonSetMask = 0x000F;
const std::array<std::vector<ButtonDef>, 9> kButtonSets = {{
    {kOk},
    {kOk, kCancel},
    {kRetry, kCancel},
    {kAbort, kRetry, kIgnore},
    {kYes, kNo},
    {kYes, kNo, kCancel},
    {kCancel},
    {kEnter},
    {kEnter, kCancel},
}};
constexpr ULONG kIconMask = 0x00F0;
constexpr std::pair<ULONG, LONG> kIcons[] = {{MB_ICONQUESTION, SPTR_ICONQUESTION},
                                             {MB_ICONEXCLAMATION, SPTR_ICONWARNING},
                                             {MB_ICONASTERISK, SPTR_ICONINFORMATION},
                                             {MB_ICONHAND, SPTR_ICONERROR}};
constexpr ULONG kDefButtonMask = 0x0F00;

// The layout, in pixels of the system font.
constexpr LONG kCharWidth = 7, kLineHeight = 16, kMargin = 10;
constexpr LONG kButtonHeight = 24, kButtonGap = 8, kMinButtonWidth = 64;
constexpr size_t kLineChars = 60;

std::string WithoutTilde(std::string_view text) {
  std::string out(text);
  std::erase(out, '~');
  return out;
}

// The text's size with lines of at most kLineChars characters.
POINTL TextExtent(std::string_view text) {
  size_t widest = 1, lines = 0, column = 0;
  auto endLine = [&] {
    widest = std::max(widest, std::min(column, kLineChars));
    lines += std::max<size_t>(1, (column + kLineChars - 1) / kLineChars);
    column = 0;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      endLine();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      ++column;
    }
  }
  endLine();
  return POINTL{static_cast<LONG>(widest) * kCharWidth, static_cast<LONG>(lines) * kLineHeight};
}

// The system icon of the box's style; none for MB_NOICON.
HPOINTER IconOf(ULONG style) {
  for (const auto& [mb, sptr] : kIcons)
    if ((style & kIconMask) == mb) return WinQuerySysPointer(HWND_DESKTOP, sptr, FALSE);
  return NULLHANDLE;
}

LONG ButtonWidth(const ButtonDef& button) {
  return std::max<LONG>(kMinButtonWidth, static_cast<LONG>(WithoutTilde(button.text).size()) * kCharWidth + 16);
}

// A box's entry in the record of waiting boxes, made when the box's loop
// first has nothing else to do (its timer, which comes after every posted
// message and painting) and the box has not ended: by then the hooks have
// had their turn. The announcement sits in the frame's QWL_USER while it
// lasts; its entry goes with it.
constexpr ULONG kWaitingTimer = 1;

class WaitingAnnouncement {
 public:
  WaitingAnnouncement(HWND frame, ULONG idDefButton, std::string_view title, std::string_view text)
      : frame_(frame), idDefButton_(idDefButton), title_(title), text_(text) {
    WinSetWindowPtr(frame_, QWL_USER, this);
    WinStartTimer(WinQueryAnchorBlock(frame_), frame_, kWaitingTimer, 0);
  }
  ~WaitingAnnouncement() {
    WinStopTimer(WinQueryAnchorBlock(frame_), frame_, kWaitingTimer);
    WinSetWindowPtr(frame_, QWL_USER, nullptr);
  }
  WaitingAnnouncement(const WaitingAnnouncement&) = delete;
  WaitingAnnouncement& operator=(const WaitingAnnouncement&) = delete;

  // The box's loop is idle: the box waits, unless it has just ended.
  void Idle() {
    WinStopTimer(WinQueryAnchorBlock(frame_), frame_, kWaitingTimer);
    const FrameData* data = FrameDataOf(frame_);
    if (data && !data->dismissed && !entry_) entry_.emplace(frame_, idDefButton_, title_, text_);
  }

 private:
  HWND frame_;
  ULONG idDefButton_;
  std::string_view title_, text_;
  std::optional<os2::WaitingBoxEntry> entry_;
};

MRESULT EXPENTRY MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_TIMER && SHORT1FROMMP(mp1) == kWaitingTimer) {
    if (auto* waiting = static_cast<WaitingAnnouncement*>(WinQueryWindowPtr(hwnd, QWL_USER))) waiting->Idle();
    return nullptr;
  }
  if (msg == WM_HELP) {  // from the Help button: the owner's to answer, and the box stays
    const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (owner && owner != WinQueryDesktopWindow(NULLHANDLE, NULLHANDLE))
      Send(owner, WM_HELP, MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), mp2);
    return nullptr;
  }
  if (msg != WM_COMMAND) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  // Only the box's own buttons end it; Cancel (Escape, closing) is OK in
  // a box whose only answer is OK.
  const USHORT id = SHORT1FROMMP(mp1);
  if (id >= MBID_OK && id <= MBID_ENTER && WinWindowFromID(hwnd, id))
    WinDismissDlg(hwnd, id);
  else if (id == DID_CANCEL && WinWindowFromID(hwnd, MBID_OK))
    WinDismissDlg(hwnd, MBID_OK);
  else if (id == MBID_ERROR)  // nobody can answer it any more (its terminal is gone)
    WinDismissDlg(hwnd, MBID_ERROR);
  return nullptr;
}

class MessageBox {
 public:
  MessageBox(HWND parent, HWND owner, std::string_view text, std::string_view title, ULONG id, ULONG style,
             std::span<const ButtonDef> buttons);
  ~MessageBox();
  MessageBox(const MessageBox&) = delete;
  MessageBox& operator=(const MessageBox&) = delete;

  HWND frame() const { return frame_; }
  const std::vector<ConsoleButton>& buttons() const { return buttons_; }
  // Shows the box and gives the focus to its default button.
  void Show(size_t defaultButton);

 private:
  void CreateChildren(std::string_view text, ULONG style, std::span<const ButtonDef> buttons);

  HWND previousFocus_;
  HWND frame_ = NULLHANDLE;
  std::vector<ConsoleButton> buttons_;
};

MessageBox::MessageBox(HWND parent, HWND owner, std::string_view text, std::string_view title, ULONG id,
                       ULONG style, std::span<const ButtonDef> buttons)
    : previousFocus_(WinQueryFocus(HWND_DESKTOP)) {
  ULONG fcf = FCF_TITLEBAR | FCF_DLGBORDER | (style & MB_MOVEABLE ? FCF_SYSMENU : 0);
  FRAMECDATA fcd{sizeof(FRAMECDATA), fcf, 0, 0};
  const std::string caption(title);
  frame_ = WinCreateWindow(parent ? parent : HWND_DESKTOP, WC_FRAME, caption.c_str(), WS_CLIPCHILDREN | WS_SAVEBITS,
                           0, 0, 0, 0, owner, HWND_TOP, id, &fcd, nullptr);
  if (!frame_) return;
  WinSubclassWindow(frame_, MessageBoxProc);
  CreateChildren(text, style, buttons);
}

MessageBox::~MessageBox() {
  if (!frame_) return;
  WinDestroyWindow(frame_);
  if (previousFocus_ && WinIsWindow(NULLHANDLE, previousFocus_)) WinSetFocus(HWND_DESKTOP, previousFocus_);
}

void MessageBox::CreateChildren(std::string_view text, ULONG style, std::span<const ButtonDef> buttons) {
  const HPOINTER hptr = IconOf(style);
  const bool icon = (style & kIconMask) != MB_NOICON;
  const LONG iconSize = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
  // Lines of at most so many characters; as many as the text takes in that
  // width in the box's font.
  POINTL extent = TextExtent(text);
  if (const HPS hps = WinGetPS(frame_)) {
    extent.y = TextLinesHeight(hps, text, extent.x, DT_WORDBREAK);
    WinReleasePS(hps);
  }
  LONG rowWidth = kButtonGap * static_cast<LONG>(buttons.size() - 1);
  for (const ButtonDef& button : buttons) rowWidth += ButtonWidth(button);
  const LONG iconWidth = icon ? iconSize + kMargin : 0;
  const LONG bodyHeight = std::max<LONG>(extent.y, icon ? iconSize : 0);
  const LONG innerCx = std::max(iconWidth + extent.x, rowWidth) + 2 * kMargin;
  const LONG innerCy = bodyHeight + kButtonHeight + 3 * kMargin;
  const LONG border = FrameBorder(FS_DLGBORDER);
  const LONG cx = innerCx + 2 * border, cy = innerCy + TitleBarHeight() + 2 * border;

  const LONG bodyY = border + 2 * kMargin + kButtonHeight;
  const std::string body(text);
  HWND iconArea = WinCreateWindow(frame_, WC_STATIC, "", (icon ? WS_VISIBLE : 0) | SS_ICON, border + kMargin,
                  bodyY + bodyHeight - (icon ? iconSize : 0), icon ? iconSize : 0, icon ? iconSize : 0, frame_,
                  HWND_BOTTOM, MBID_ICON_CHILD, nullptr, nullptr);
  Send(iconArea, SM_SETHANDLE, MPFROMLONG(hptr));
  WinCreateWindow(frame_, WC_STATIC, body.c_str(), WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK,
                  border + kMargin + iconWidth, bodyY + bodyHeight - extent.y, extent.x, extent.y, frame_,
                  HWND_BOTTOM, MBID_TEXT_CHILD, nullptr, nullptr);
  LONG x = border + (innerCx - rowWidth) / 2;
  for (const ButtonDef& button : buttons) {
    const LONG width = ButtonWidth(button);
    const bool help = button.id == MBID_HELP;
    HWND hwnd = WinCreateWindow(frame_, WC_BUTTON, button.text,
                                WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (help ? BS_HELP : 0), x, border + kMargin,
                                width, kButtonHeight, frame_, HWND_BOTTOM, button.id, nullptr, nullptr);
    buttons_.push_back({hwnd, WithoutTilde(button.text), !help});
    x += width + kButtonGap;
  }
  WinSetWindowPos(frame_, NULLHANDLE, (ScreenWidth() - cx) / 2, (ScreenHeight() - cy) / 2, cx, cy,
                  SWP_MOVE | SWP_SIZE);
}

void MessageBox::Show(size_t defaultButton) {
  HWND button = buttons_[defaultButton].hwnd;
  Send(button, BM_SETDEFAULT, MPFROMSHORT(TRUE));
  WinSetWindowPos(frame_, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
  WinSetFocus(HWND_DESKTOP, button);
}

std::vector<ButtonDef> ButtonsOf(ULONG style) {
  std::vector<ButtonDef> buttons = kButtonSets[style & kButtonSetMask];
  if (style & MB_HELP) buttons.push_back(kHelp);
  return buttons;
}

// Runs the box's queue until nothing is posted any more, then ends the box
// unanswered unless a posted click (a hook's answer) has ended it.
ULONG ProcessPostedThenEnd(HWND frame) {
  const HAB hab = WinQueryAnchorBlock(frame);
  QMSG qmsg;
  FrameData* data = FrameDataOf(frame);
  while (data && !data->dismissed && WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
    if (qmsg.msg == WM_QUIT) {
      WinPostMsg(qmsg.hwnd, WM_QUIT, qmsg.mp1, qmsg.mp2);  // it stays for the application's own loop
      break;
    }
    WinDispatchMsg(hab, &qmsg);
    data = FrameDataOf(frame);
  }
  if (!data) return MBID_ERROR;
  const ULONG result = data->dismissed ? data->result : MBID_ERROR;
  data->dismissed = false;
  return result;
}

size_t DefaultIndex(ULONG style, size_t count) {
  size_t index = (style & kDefButtonMask) == MB_DEFBUTTON2 ? 1 : (style & kDefButtonMask) == MB_DEFBUTTON3 ? 2 : 0;
  return index < count ? index : 0;
}

}  // namespace
}  // namespace pm

using namespace pm;

extern "C" ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                                        ULONG idWindow, ULONG flStyle) {
  if ((flStyle & kButtonSetMask) >= kButtonSets.size() || !CurrentQueue()) return MBID_ERROR;
  const std::vector<ButtonDef> defs = ButtonsOf(flStyle);
  const std::string_view text = pszText ? pszText : "";
  const std::string_view title = pszCaption ? pszCaption : "Error";
  MessageBox box(hwndParent, hwndOwner, text, title, idWindow, flStyle, defs);
  if (!box.frame() || box.buttons().size() != defs.size()) return MBID_ERROR;
  OwnerDisabled ownerDisabled(box.frame());
  const size_t defaultIndex = DefaultIndex(flStyle, defs.size());
  box.Show(defaultIndex);
  ShowOnConsole(title, text, box.buttons());
  ULONG result;
  if (!SomebodyCanAnswer()) {
    result = ProcessPostedThenEnd(box.frame());
  } else {
    TerminalAnswer terminal(box.frame(), box.buttons());
    WaitingAnnouncement waiting(box.frame(), defs[defaultIndex].id, title, text);
    result = WinProcessDlg(box.frame());
  }
  os2::RecordEvent(MessageBoxRecordLine(flStyle, result, title, text));
  return result;
}
