// The help window's frame and its client: navigation between pages (links,
// Back, Contents, Index, Keys help, by the buttons and their mnemonics),
// scrolling by keys, by the vertical scroll bar a page longer than the
// window has and by WM_VSCROLL (which the mouse wheel sends), and closing by
// Escape or Close, which gives the keys back to the window that had them
// before.
#include <algorithm>
#include <memory>
#include <strings.h>
#include <utility>

#include "helplayout.h"
#include "helpwindow.h"

namespace pm::helpmgr {
namespace {

constexpr char kClientClass[] = "PmHelpClient";
constexpr LONG kMargin = 8, kButtonRowHeight = 36, kButtonCx = 92, kButtonCy = 24;
constexpr LONG kWindowCx = 520, kWindowCy = 420;

// The buttons under the page and the page's scroll bar, by window id.
enum : USHORT { kBackButton = 1, kContentsButton, kIndexButton, kKeysButton, kScrollBar };
struct ButtonDef {
  USHORT id;
  const char* text;
};
constexpr ButtonDef kButtons[] = {
    {kBackButton, "~Back"}, {kContentsButton, "~Contents"}, {kIndexButton, "~Index"}, {kKeysButton, "~Keys help"}};

// Made by CreateHelpWindow, kept in the client window's QWL_USER and freed in WM_DESTROY. Both
// link fields are indexes into layout.links with -1 for none, so they mean nothing once another
// page is laid out. A new width keeps them valid, since the same page yields its links in the same
// order.
struct HelpClient {
  // A window handle rather than a pointer: InstanceOf looks the instance up at each use and its
  // result is tested, so the instance may go before this window does.
  HWND instance;
  HWND owner;  // the window that was active when help was shown, which gets the keys back
  std::vector<PageRef> history;  // the page shown last is the current one
  ::help::Panel page;
  PageLayout layout;
  LONG topLine = 0;
  int focusLink = -1;
  int pressedLink = -1;
};

// Null until CreateHelpWindow has stored the pointer, and null again once WM_DESTROY has cleared
// it.
HelpClient* ClientOf(HWND client) { return static_cast<HelpClient*>(WinQueryWindowPtr(client, QWL_USER)); }
HWND ClientWindow(HWND frame) { return WinWindowFromID(frame, FID_CLIENT); }

LONG ScrollBarWidth() { return WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL); }

// The page's text, left of the room kept for the scroll bar.
RECTL TextArea(HWND client) {
  RECTL rect;
  WinQueryWindowRect(client, &rect);
  // The bar's width is taken off even while the bar is hidden. Otherwise showing the bar would
  // narrow the text, which could change the number of lines that decides whether the bar is shown.
  // With a client 504 wide and a bar of 16, the text runs from 8 to 480.
  const LONG right = rect.xRight - ScrollBarWidth() - kMargin;
  // The origin is at the bottom left, so the button row is added to yBottom. The two max calls
  // keep the rectangle from turning inside out when the window is tiny.
  return RECTL{rect.xLeft + kMargin, rect.yBottom + kButtonRowHeight, std::max(rect.xLeft + kMargin, right),
               std::max(rect.yBottom + kButtonRowHeight, rect.yTop - kMargin)};
}

// Counts whole lines only: an area 300 high with lines of 18 shows 16. At least 1, so that Page Up
// and Page Down still move in a tiny window. The page must have been laid out before, because
// LayOutPage sets the line height this divides by.
LONG VisibleLines(HWND client, const HelpClient& data) {
  const RECTL area = TextArea(client);
  return std::max<LONG>(1, (area.yTop - area.yBottom) / data.layout.lineHeight);
}

// The page of a reference: a panel, or the contents (every panel in the
// library's order) or the index (every title in alphabetical order), as
// lists of links.
::help::Panel PageOf(const ::help::Library& library, PageRef ref) {
  if (ref.kind == PageKind::kPanel) {
    const ::help::Panel* panel = library.Find(ref.id);
    // An id the library lacks gives an empty page instead of a failure. A panel that is found is
    // copied, so the page shown does not point into the library.
    return panel ? *panel : ::help::Panel{};
  }
  // Pointers are sorted, not the panels, so the library keeps its own order for the contents.
  std::vector<const ::help::Panel*> panels;
  for (const ::help::Panel& panel : library.panels) panels.push_back(&panel);
  if (ref.kind == PageKind::kIndex)
    std::stable_sort(panels.begin(), panels.end(), [](const auto* a, const auto* b) {
      // The comparison ignores case; titles equal under it stay in the library's order, because
      // the sort is stable.
      return strcasecmp(a->title.c_str(), b->title.c_str()) < 0;
    });
  ::help::Panel page{0, {}, ref.kind == PageKind::kIndex ? "Index" : "Contents", {}};
  // Each entry is a list item with a single span linking to its panel, so the contents and the
  // index need no code of their own for layout, focus or clicks.
  for (const ::help::Panel* panel : panels)
    page.blocks.push_back(::help::Block{::help::BlockKind::kListItem, {::help::Span{panel->title, panel->id}}});
  return page;
}

// Has to run after each change of the page or of the window's width, and before anything that asks
// for the visible lines or the last top line. The presentation space is needed only to measure the
// words.
void LayOut(HWND client, HelpClient& data) {
  const HPS hps = WinGetPS(client);
  const RECTL area = TextArea(client);
  data.layout = LayOutPage(hps, data.page, area.xRight - area.xLeft);
  WinReleasePS(hps);
}

// The scroll bar shows where the view is in a page longer than the window;
// a page that fits has none.
void UpdateScrollBar(HWND client, const HelpClient& data) {
  const HWND bar = WinWindowFromID(client, kScrollBar);
  const LONG visible = VisibleLines(client, data);
  // The highest line that may stand at the top: 40 lines with 16 visible give 24. At 0 the whole
  // page fits and the bar is hidden.
  const LONG last = std::max<LONG>(0, data.layout.lines - visible);
  Send(bar, SBM_SETSCROLLBAR, MPFROMSHORT(data.topLine), MPFROM2SHORT(0, last));
  Send(bar, SBM_SETTHUMBSIZE, MPFROM2SHORT(visible, data.layout.lines));
  WinShowWindow(bar, last > 0);
}

// All scrolling ends here. Callers may pass a line outside the page, such as -1 from Up at the top
// or the full line count from End; with 40 lines and 16 visible, End asks for 40 and gets 24.
void ScrollTo(HWND client, HelpClient& data, LONG line) {
  const LONG last = std::max<LONG>(0, data.layout.lines - VisibleLines(client, data));
  line = std::clamp<LONG>(line, 0, last);
  // Leaves the bar alone when the line stays the same, so a caller that has changed the layout
  // must call UpdateScrollBar itself, as WM_SIZE does.
  if (line == data.topLine) return;
  data.topLine = line;
  UpdateScrollBar(client, data);
  WinInvalidateRect(client, nullptr, FALSE);
}

// Shows the current page of the history from its top.
void ShowCurrent(HWND client, HelpClient& data) {
  HelpInstance* instance = InstanceOf(data.instance);
  // With the instance gone there is no library to take the page from, so the old page stays.
  if (!instance || data.history.empty()) return;
  data.page = PageOf(instance->library, data.history.back());
  // The top line goes back to 0 before UpdateScrollBar reads it, and the layout is made before
  // that call because the bar's range comes from it.
  data.topLine = 0;
  data.focusLink = data.pressedLink = -1;
  LayOut(client, data);
  UpdateScrollBar(client, data);
  WinSetWindowText(client, data.page.title.c_str());  // the client's text names the page shown
  WinEnableWindow(WinWindowFromID(client, kBackButton), data.history.size() > 1);
  WinInvalidateRect(client, nullptr, FALSE);
}

void Open(HWND client, HelpClient& data, PageRef page) {
  // The page already shown is not added again, so Back does not appear to do nothing: pressing
  // Contents twice leaves one entry. Only the last entry is compared, so going from one panel to
  // another and back adds three.
  if (data.history.empty() || !(data.history.back() == page)) data.history.push_back(page);
  ShowCurrent(client, data);
}

void Back(HWND client, HelpClient& data) {
  // The first page stays in the history. The Back button is disabled then, but Backspace comes
  // here without asking the button.
  if (data.history.size() < 2) return;
  data.history.pop_back();
  ShowCurrent(client, data);
}

void FollowLink(HWND client, HelpClient& data, int link) {
  // The index is -1 when no link has the focus, so Enter then does nothing.
  if (link < 0 || link >= static_cast<int>(data.layout.links.size())) return;
  Open(client, data, PageRef{PageKind::kPanel, data.layout.links[link]});
}

// Tab and Backtab: the next (previous) link, brought into view.
void MoveLinkFocus(HWND client, HelpClient& data, bool forward) {
  const int count = static_cast<int>(data.layout.links.size());
  if (count == 0) return;
  // Wraps round at both ends. With 3 links, forward goes from -1 to 0 and from 2 to 0; backward
  // goes from -1 or 0 to 2, and from 2 to 1.
  data.focusLink = forward ? (data.focusLink + 1) % count : (data.focusLink <= 0 ? count : data.focusLink) - 1;
  const LONG line = LineOfLink(data.layout, data.focusLink);
  // Scrolls only when the link's first line is out of view, and then puts that line at the top or
  // as near to it as the end of the page allows. The repaint below is needed in either case,
  // because the highlight has moved.
  if (line < data.topLine || line >= data.topLine + VisibleLines(client, data)) ScrollTo(client, data, line);
  WinInvalidateRect(client, nullptr, FALSE);
}

void Command(HWND client, HelpClient& data, USHORT id) {
  switch (id) {
    case kBackButton:
      Back(client, data);
      break;
    case kContentsButton:
      Open(client, data, PageRef{PageKind::kContents, 0});
      break;
    case kIndexButton:
      Open(client, data, PageRef{PageKind::kIndex, 0});
      break;
    case kKeysButton:
      Send(data.instance, HM_KEYS_HELP);
      break;
    default:
      break;
  }
  WinSetFocus(HWND_DESKTOP, client);  // the keys stay the page's
}

// A button's mnemonic, with Alt or alone: the button's command.
bool Mnemonic(HWND client, HelpClient& data, USHORT fs, USHORT ch) {
  // Takes key presses that carry a character, and leaves releases and Ctrl combinations alone. Alt
  // is not tested, which is why the letter works with it or without it.
  if (!(fs & KC_CHAR) || (fs & (KC_KEYUP | KC_CTRL)) || ch == 0) return false;
  for (const ButtonDef& def : kButtons) {
    const HWND button = WinWindowFromID(client, def.id);
    // The button itself compares the character with the mnemonic in its text, so kButtons is the
    // only place where the letters are set. A disabled button is passed over, so B does nothing
    // while there is no page to go back to.
    if (WinIsWindowEnabled(button) && LONGFROMMR(Send(button, WM_MATCHMNEMONIC, MPFROMSHORT(ch)))) {
      Command(client, data, def.id);
      return true;
    }
  }
  return false;
}

// Returns TRUE for a key it has used; on FALSE the window procedure passes the key to the default
// procedure. Mnemonics are tried before the virtual keys.
MRESULT Char(HWND client, HelpClient& data, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  if (Mnemonic(client, data, fs, SHORT1FROMMP(mp2))) return MRFROMLONG(TRUE);
  if (!(fs & KC_VIRTUALKEY) || (fs & KC_KEYUP)) return MRFROMLONG(FALSE);
  const LONG page = VisibleLines(client, data);
  switch (SHORT2FROMMP(mp2)) {
    case VK_UP: ScrollTo(client, data, data.topLine - 1); break;
    case VK_DOWN: ScrollTo(client, data, data.topLine + 1); break;
    case VK_PAGEUP: ScrollTo(client, data, data.topLine - page); break;
    case VK_PAGEDOWN: ScrollTo(client, data, data.topLine + page); break;
    case VK_HOME: ScrollTo(client, data, 0); break;
    case VK_END: ScrollTo(client, data, data.layout.lines); break;
    case VK_TAB: MoveLinkFocus(client, data, true); break;
    case VK_BACKTAB: MoveLinkFocus(client, data, false); break;
    case VK_ENTER:
    case VK_NEWLINE: FollowLink(client, data, data.focusLink); break;
    case VK_BACKSPACE: Back(client, data); break;
    // Posted, not sent, so the window is not destroyed while this key message is still being
    // handled.
    case VK_ESC: WinPostMsg(WinQueryWindow(client, QW_PARENT), WM_CLOSE, nullptr, nullptr); break;
    default: return MRFROMLONG(FALSE);
  }
  return MRFROMLONG(TRUE);
}

MRESULT VScroll(HWND client, HelpClient& data, MPARAM mp2) {
  const LONG page = VisibleLines(client, data);
  // The high half of mp2 holds the scroll command and the low half the slider's position. That
  // position is a line number as it stands, because UpdateScrollBar sets the bar's range to 0 up
  // to the last top line.
  switch (SHORT2FROMMP(mp2)) {
    case SB_LINEUP: ScrollTo(client, data, data.topLine - 1); break;
    case SB_LINEDOWN: ScrollTo(client, data, data.topLine + 1); break;
    case SB_PAGEUP: ScrollTo(client, data, data.topLine - page); break;
    case SB_PAGEDOWN: ScrollTo(client, data, data.topLine + page); break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION: ScrollTo(client, data, static_cast<SHORT>(SHORT1FROMMP(mp2))); break;
    default: break;
  }
  return nullptr;
}

// The coordinates are signed 16-bit halves. Without the casts, a point 5 left of the client would
// arrive as 65531 instead of -5.
POINTL PointOf(MPARAM mp1) { return POINTL{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))}; }

// The controls are created with no size and get their places here at each WM_SIZE. The buttons
// start at x 8, 108, 208 and 308 and at y 6, centred in the row; the scroll bar takes the right
// edge above the row.
void PlaceControls(HWND client) {
  LONG x = kMargin;
  for (const ButtonDef& button : kButtons) {
    WinSetWindowPos(WinWindowFromID(client, button.id), NULLHANDLE, x, (kButtonRowHeight - kButtonCy) / 2, kButtonCx,
                    kButtonCy, SWP_MOVE | SWP_SIZE);
    x += kButtonCx + kMargin;
  }
  RECTL rect;
  WinQueryWindowRect(client, &rect);
  WinSetWindowPos(WinWindowFromID(client, kScrollBar), NULLHANDLE, rect.xRight - ScrollBarWidth(), kButtonRowHeight,
                  ScrollBarWidth(), std::max<LONG>(0, rect.yTop - kButtonRowHeight), SWP_MOVE | SWP_SIZE);
}

void Paint(HWND client, const HelpClient& data) {
  RECTL rect;
  const HPS hps = WinBeginPaint(client, NULLHANDLE, nullptr);
  WinQueryWindowRect(client, &rect);
  RECTL buttonRow{rect.xLeft, rect.yBottom, rect.xRight, rect.yBottom + kButtonRowHeight};
  RECTL page{rect.xLeft, rect.yBottom + kButtonRowHeight, rect.xRight, rect.yTop};
  // The two fills cover the whole client, so WM_SIZE and scrolling can invalidate without erasing.
  // Clipping of the children keeps the fills off the buttons and the bar.
  WinFillRect(hps, &buttonRow, SYSCLR_DIALOGBACKGROUND);
  WinFillRect(hps, &page, SYSCLR_WINDOW);
  PaintPage(hps, data.layout, TextArea(client), data.topLine, data.focusLink);
  WinEndPaint(hps);
}

MRESULT EXPENTRY ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HelpClient* data = ClientOf(hwnd);
  // Handled before the test for null, because CreateHelpWindow can store the pointer only after
  // WinCreateWindow has returned.
  if (msg == WM_CREATE) {
    for (const ButtonDef& button : kButtons)
      WinCreateWindow(hwnd, WC_BUTTON, button.text, WS_VISIBLE | BS_PUSHBUTTON | BS_NOPOINTERFOCUS, 0, 0, 0, 0, hwnd,
                      HWND_TOP, button.id, nullptr, nullptr);
    // Created without WS_VISIBLE; UpdateScrollBar shows it when a page is too long.
    WinCreateWindow(hwnd, WC_SCROLLBAR, nullptr, SBS_VERT, 0, 0, 0, 0, hwnd, HWND_TOP, kScrollBar, nullptr, nullptr);
    return nullptr;
  }
  if (!data) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *data);
      return nullptr;
    case WM_SIZE:
      PlaceControls(hwnd);
      // The order matters: the new width changes the number of lines, and only then can ScrollTo
      // pull the top line back into range. If 40 lines with 24 at the top grow from 16 visible to
      // 20, the top line becomes 20.
      LayOut(hwnd, *data);
      ScrollTo(hwnd, *data, data->topLine);
      // Needed even after ScrollTo, which returns early when the top line stays, although the
      // visible and total lines may have changed.
      UpdateScrollBar(hwnd, *data);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_CHAR:
      if (LONGFROMMR(Char(hwnd, *data, mp1, mp2))) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_VSCROLL:
      return VScroll(hwnd, *data, mp2);
    case WM_COMMAND:
      Command(hwnd, *data, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_BUTTON1DOWN:
      WinSetFocus(HWND_DESKTOP, hwnd);
      data->pressedLink = LinkAt(data->layout, TextArea(hwnd), data->topLine, PointOf(mp1));
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP: {
      const int link = LinkAt(data->layout, TextArea(hwnd), data->topLine, PointOf(mp1));
      // A link is followed only when the button goes up on the link it went down on, so sliding
      // off before letting go cancels the click.
      if (link >= 0 && link == std::exchange(data->pressedLink, -1)) FollowLink(hwnd, *data, link);
      return MRFROMLONG(TRUE);
    }
    case WM_CLOSE:
      // Goes through CloseHelpWindow, not straight to WinDestroyWindow, so that the window active
      // before gets the keys back.
      if (HelpInstance* instance = InstanceOf(data->instance)) CloseHelpWindow(*instance);
      return nullptr;
    case WM_DESTROY: {
      // Takes over the state and frees it at the end of this case. The window's pointer is cleared
      // at once, so later messages go to the default procedure.
      std::unique_ptr<HelpClient> owned(data);
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      HelpInstance* instance = InstanceOf(owned->instance);
      // CloseHelpWindow has already cleared the handle; this covers a frame destroyed in another
      // way, and leaves alone an instance whose handle names another frame.
      if (instance && instance->window == WinQueryWindow(hwnd, QW_PARENT)) instance->window = NULLHANDLE;
      return nullptr;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

HWND CreateHelpWindow(HelpInstance& instance) {
  // The extra window bytes, one pointer's worth, are what QWL_USER stores the HelpClient in.
  WinRegisterClass(NULLHANDLE, kClientClass, ClientWndProc, CS_SIZEREDRAW | CS_CLIPCHILDREN, sizeof(void*));
  FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX, 0, 0};
  const HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, instance.title.c_str(), WS_CLIPCHILDREN, 0, 0, 0, 0,
                                     NULLHANDLE, HWND_TOP, 0, &fcd, nullptr);
  if (!frame) return NULLHANDLE;
  const HWND client = WinCreateWindow(frame, kClientClass, nullptr, WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, frame,
                                      HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
  if (!client) {
    WinDestroyWindow(frame);
    return NULLHANDLE;
  }
  // Must come before WinSetWindowPos below, whose WM_SIZE needs the state to place the controls
  // and lay out the page. From here on the window owns it.
  WinSetWindowPtr(client, QWL_USER, new HelpClient{instance.hwnd, NULLHANDLE, {}, {}, {}, 0, -1, -1});
  // Centred, and cut down to a screen smaller than the window. On a 640 by 480 screen the frame
  // stands at 60, 30.
  const LONG cx = std::min<LONG>(kWindowCx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  const LONG cy = std::min<LONG>(kWindowCy, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  WinSetWindowPos(frame, NULLHANDLE, (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - cx) / 2,
                  (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - cy) / 2, cx, cy, SWP_MOVE | SWP_SIZE);
  return frame;
}

}  // namespace

void ShowHelpPage(HelpInstance& instance, PageRef page) {
  // An open window is used again together with its history, so Back also returns to pages shown by
  // earlier calls.
  if (!instance.window) instance.window = CreateHelpWindow(instance);
  if (!instance.window) return;
  const HWND client = ClientWindow(instance.window);
  HelpClient& data = *ClientOf(client);
  // Read before the help window is activated below. When help itself is active, as when Keys help
  // is chosen in it, the owner noted earlier is kept.
  if (const HWND active = WinQueryActiveWindow(HWND_DESKTOP); active && active != instance.window) data.owner = active;
  Open(client, data, page);
  WinSetWindowPos(instance.window, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  WinSetFocus(HWND_DESKTOP, client);
}

void CloseHelpWindow(HelpInstance& instance) {
  // Cleared before the window is destroyed, so a second call made meanwhile finds nothing to
  // close.
  const HWND frame = std::exchange(instance.window, NULLHANDLE);
  if (!frame) return;
  const HelpClient* data = ClientOf(ClientWindow(frame));
  // Copied now, because WinDestroyWindow leads to WM_DESTROY, which frees the HelpClient.
  const HWND owner = data ? data->owner : NULLHANDLE;
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  // Also read before the destruction. If the focus is in some window outside the help frame, the
  // user is working there and activation is left as it is.
  const bool hadKeys = !focus || IsDescendant(focus, frame);
  WinDestroyWindow(frame);
  // The owner was noted when help was shown and may since have been destroyed, hidden or disabled,
  // so each is checked before it is activated.
  if (hadKeys && owner && WinIsWindow(NULLHANDLE, owner) && WinIsWindowVisible(owner) && WinIsWindowEnabled(owner))
    WinSetActiveWindow(HWND_DESKTOP, owner);
}

}  // namespace pm::helpmgr
