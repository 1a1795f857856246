// The frame window, class "#1": it creates its frame controls (system menu,
// title bar, min/max) from the frame creation flags, lays them and the
// client out whenever it is sized, keeps its text in the title bar, passes
// WM_CLOSE to the client, answers the frame queries and carries out the
// system commands (WM_SYSCOMMAND) of its system menu and frame keys.
#include <algorithm>
#include <array>
#include <memory>

#include "controls.h"
#include "painting.h"
#include "windowrecord.h"

namespace pm {
namespace {

// The frame controls that the frame lays out, in the order of their SWPs.
constexpr std::array<USHORT, 4> kFrameControls = {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_CLIENT};

ULONG BorderStyleOf(ULONG fcf) {
  if (fcf & FCF_SIZEBORDER) return FS_SIZEBORDER;
  if (fcf & FCF_DLGBORDER) return FS_DLGBORDER;
  if (fcf & FCF_BORDER) return FS_BORDER;
  return 0;
}

// Which half of the min/max buttons a point of it is on: 1 minimise, 2
// maximise, 0 outside.
ULONG MinMaxHalf(HWND minmax, MPARAM mp1) {
  const Window* window = WindowOf(minmax);
  const SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  if (!window || x < 0 || y < 0 || x >= window->cx || y >= window->cy) return 0;
  return x < window->cx / 2 ? 1 : 2;
}

// The min/max buttons do what a window manager's would, for a frame that no
// window manager decorates: a click on the left half minimises the frame, on
// the right half maximises it, or restores it when it is maximised (a
// minimised frame shows no buttons to click).
// The button acts when released on the half where it was pressed (kept in
// the static's window word, which a frame control has no image for).
MRESULT EXPENTRY MinMaxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_BUTTON1DOWN:
      WinSetWindowULong(hwnd, 0, MinMaxHalf(hwnd, mp1));
      WinSetCapture(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP: {
      if (WinQueryCapture(HWND_DESKTOP) != hwnd) return MRFROMLONG(TRUE);
      WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      const ULONG half = MinMaxHalf(hwnd, mp1);
      if (half == 0 || half != WinQueryWindowULong(hwnd, 0)) return MRFROMLONG(TRUE);
      const HWND frame = WinQueryWindow(hwnd, QW_PARENT);
      const bool maximized = WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED;
      const ULONG swp = half == 1 ? SWP_MINIMIZE : maximized ? SWP_RESTORE : SWP_MAXIMIZE;
      WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, swp);
      return MRFROMLONG(TRUE);
    }
    default:
      return StaticWndProc(hwnd, msg, mp1, mp2);
  }
}

void CreateFrameControls(HWND frame, ULONG fcf, PCSZ title) {
  auto add = [frame](PCSZ cls, PCSZ text, ULONG style, USHORT id) {
    return WinCreateWindow(frame, cls, text, WS_VISIBLE | style, 0, 0, 0, 0, frame, HWND_TOP, id, nullptr,
                           nullptr);
  };
  if (fcf & FCF_SYSMENU) CreateSystemMenu(frame);
  if (fcf & FCF_TITLEBAR) add(WC_TITLEBAR, title, 0, FID_TITLEBAR);
  if (fcf & FCF_MINMAX) WinSubclassWindow(add(WC_STATIC, nullptr, 0, FID_MINMAX), MinMaxWndProc);
}

// FCF_ICON: the icon of the frame's resource id from its resource module.
void LoadFrameIcon(HWND hwnd, HMODULE hmod, ULONG id) {
  FrameData* data = FrameDataOf(hwnd);
  const HPOINTER icon = WinLoadPointer(HWND_DESKTOP, hmod, id);
  if (!data || !icon) return;
  data->ownIcons.push_back(icon);
  data->icon = icon;
}

MRESULT Create(HWND hwnd, const FRAMECDATA* fcd, const CREATESTRUCT* cs) {
  const ULONG fcf = fcd ? fcd->flCreateFlags : 0;
  auto data = std::make_unique<FrameData>();
  data->flCreateFlags = fcf;
  KeepWindowRecord(hwnd, kFrameDataIndex, std::move(data));
  WinSetWindowBits(hwnd, QWL_STYLE, BorderStyleOf(fcf), BorderStyleOf(fcf));
  if (fcf & FCF_ICON) LoadFrameIcon(hwnd, fcd->hmodResources, fcd->idResources);
  CreateFrameControls(hwnd, fcf, cs ? cs->pszText : nullptr);
  return MRFROMLONG(FALSE);
}

void Destroy(HWND hwnd) {
  const std::unique_ptr<FrameData> data = TakeWindowRecord<FrameData>(hwnd, kFrameDataIndex);
  if (data)
    for (HPOINTER icon : data->ownIcons) WinDestroyPointer(icon);
}

ULONG CountFrameControls(HWND hwnd) {
  return static_cast<ULONG>(std::count_if(kFrameControls.begin(), kFrameControls.end(),
                                          [hwnd](USHORT id) { return WinWindowFromID(hwnd, id) != NULLHANDLE; }));
}

// The system menu, title bar and min/max buttons share one row at the top.
bool HasTitleRow(HWND hwnd) {
  return WinWindowFromID(hwnd, FID_SYSMENU) || WinWindowFromID(hwnd, FID_TITLEBAR) ||
         WinWindowFromID(hwnd, FID_MINMAX);
}

// WM_FORMATFRAME: one SWP per frame control, the client in what is left.
ULONG FormatFrame(HWND hwnd, SWP* swps, RECTL* clientRect) {
  Window* frame = WindowOf(hwnd);
  if (!frame || !swps) return 0;
  const LONG border = FrameBorder(frame->style);
  RECTL area{border, border, std::max(border, frame->cx - border), std::max(border, frame->cy - border)};
  const LONG titleHeight = TitleBarHeight();
  const HWND minmax = WinWindowFromID(hwnd, FID_MINMAX);
  const LONG minmaxWidth = minmax ? WinQuerySysValue(HWND_DESKTOP, SV_CXMINMAXBUTTON) * 2 : 0;
  const bool titleRow = HasTitleRow(hwnd);
  const LONG rowBottom = std::max(area.yBottom, area.yTop - titleHeight);
  ULONG n = 0;
  auto place = [&](HWND child, LONG x, LONG y, LONG cx, LONG cy) {
    if (child) swps[n++] = SWP{SWP_MOVE | SWP_SIZE, std::max<LONG>(cy, 0), std::max<LONG>(cx, 0), y, x, HWND_TOP, child, 0, 0};
  };
  LONG left = area.xLeft;
  if (HWND sysmenu = WinWindowFromID(hwnd, FID_SYSMENU)) {
    place(sysmenu, left, rowBottom, titleHeight, area.yTop - rowBottom);
    left += titleHeight;
  }
  place(WinWindowFromID(hwnd, FID_TITLEBAR), left, rowBottom, area.xRight - minmaxWidth - left,
        area.yTop - rowBottom);
  place(minmax, area.xRight - minmaxWidth, rowBottom, minmaxWidth, area.yTop - rowBottom);
  if (titleRow) area.yTop = rowBottom;
  place(WinWindowFromID(hwnd, FID_CLIENT), area.xLeft, area.yBottom, area.xRight - area.xLeft,
        area.yTop - area.yBottom);
  if (clientRect) *clientRect = area;
  return n;
}

void LayOut(HWND hwnd) {
  std::vector<SWP> swps(LONGFROMMR(Send(hwnd, WM_QUERYFRAMECTLCOUNT)));
  RECTL client;
  ULONG n = LONGFROMMR(Send(hwnd, WM_FORMATFRAME, swps.data(), &client));
  WinSetMultWindowPos(CurrentHab(), swps.data(), std::min<ULONG>(n, swps.size()));
}

MRESULT QueryTrackInfo(HWND hwnd, USHORT flags, TRACKINFO* info) {
  Window* frame = WindowOf(hwnd);
  if (!frame || !info) return MRFROMLONG(FALSE);
  const LONG border = FrameBorder(frame->style);
  *info = TRACKINFO{};
  info->cxBorder = info->cyBorder = border;
  info->cxGrid = info->cyGrid = 1;
  info->cxKeyboard = info->cyKeyboard = 8;
  info->rclTrack = RECTL{frame->x, frame->y, frame->x + frame->cx, frame->y + frame->cy};
  info->rclBoundary = RECTL{0, 0, ScreenWidth(), ScreenHeight()};
  const bool titleRow = WinWindowFromID(hwnd, FID_TITLEBAR) != NULLHANDLE;
  const LONG titleHeight = TitleBarHeight();
  info->ptlMinTrackSize = POINTL{2 * border + 4 * titleHeight, 2 * border + (titleRow ? titleHeight : 0)};
  info->ptlMaxTrackSize = POINTL{ScreenWidth(), ScreenHeight()};
  info->fs = flags;
  return MRFROMLONG(TRUE);
}

// The frame's text is the title bar's when it has one.
MRESULT WindowParams(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const WNDPARAMS* params = static_cast<const WNDPARAMS*>(mp1);
  HWND titlebar = WinWindowFromID(hwnd, FID_TITLEBAR);
  if (titlebar && params && (params->fsStatus & (WPM_TEXT | WPM_CCHTEXT))) return Send(titlebar, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// WM_TRACKFRAME: the user moves or sizes the frame within what
// WM_QUERYTRACKINFO allows; the frame goes where the tracking ended.
MRESULT TrackFrame(HWND hwnd, USHORT flags) {
  TRACKINFO info{};
  if (!LONGFROMMR(Send(hwnd, WM_QUERYTRACKINFO, MPFROMSHORT(flags), &info))) return MRFROMLONG(FALSE);
  if (!WinTrackRect(HWND_DESKTOP, NULLHANDLE, &info)) return MRFROMLONG(FALSE);
  const RECTL& r = info.rclTrack;
  const bool moveOnly = (flags & TF_MOVE) == TF_MOVE;
  WinSetWindowPos(hwnd, NULLHANDLE, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                  moveOnly ? SWP_MOVE : SWP_MOVE | SWP_SIZE);
  return MRFROMLONG(TRUE);
}

bool IsNormal(HWND hwnd) { return !(WinQueryWindowULong(hwnd, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED)); }
bool Sizeable(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE) & FS_SIZEBORDER; }

MRESULT SysCommand(HWND hwnd, USHORT command) {
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  switch (command) {
    case SC_CLOSE:
      WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
      break;
    case SC_MINIMIZE:
      if (!(style & WS_MINIMIZED)) WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      if (!(style & WS_MAXIMIZED)) WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
      break;
    case SC_RESTORE:
      if (!IsNormal(hwnd)) WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
      break;
    case SC_MOVE:
      if (IsNormal(hwnd)) TrackFrame(hwnd, TF_MOVE | TF_SETPOINTERPOS);
      break;
    case SC_SIZE:  // the first arrow key chooses the border
      if (IsNormal(hwnd) && Sizeable(hwnd)) TrackFrame(hwnd, TF_SETPOINTERPOS);
      break;
    case SC_SYSMENU:
    case SC_APPMENU:  // a frame has no menu bar: its system menu is its menu
      ShowSystemMenu(hwnd, true);
      break;
    default:
      break;
  }
  return nullptr;
}

// The system command of a key for the frame: Alt+Space opens the system
// menu, and so does Alt pressed and released alone; 0 for other keys.
USHORT MenuKeyCommand(MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  const bool altSpace = (fs & (KC_ALT | KC_KEYUP | KC_CTRL | KC_SHIFT)) == KC_ALT &&
                        (((fs & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE) ||
                         ((fs & KC_CHAR) && SHORT1FROMMP(mp2) == ' '));
  if (altSpace) return SC_SYSMENU;
  const USHORT lone = KC_VIRTUALKEY | KC_KEYUP | KC_LONEKEY;
  if ((fs & lone) == lone && SHORT2FROMMP(mp2) == VK_ALT) return SC_APPMENU;
  return 0;
}

// The keys typed in this window: Alt+Space and Alt alone open the system
// menu. Others go to the owner, unless that is another top-level window (a
// modal dialog's is disabled), whose mnemonics they must not work.
MRESULT FrameChar(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (const USHORT command = MenuKeyCommand(mp1, mp2)) {
    Send(hwnd, WM_SYSCOMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return MRFROMLONG(TRUE);
  }
  if (TopLevelOf(hwnd) == hwnd) return MRFROMLONG(FALSE);
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

// PM's frame keys, the accelerators of a top-level frame wherever the focus
// is inside it: Alt with F4, F5, F7, F8, F9 or F10 becomes the system
// command, which the loop then carries out at once, so that the keys typed
// after it (the arrows of a keyboard move) are its own. A key whose command
// the frame does not allow now stays a key. A frame inside another (a
// dialog on a notebook page) leaves its keys to the top-level one.
MRESULT TranslateFrameKey(HWND hwnd, QMSG* pqmsg) {
  if (TopLevelOf(hwnd) != hwnd) return WinDefWindowProc(hwnd, WM_TRANSLATEACCEL, pqmsg, nullptr);
  if (!pqmsg) return MRFROMLONG(FALSE);
  const USHORT fs = SHORT1FROMMP(pqmsg->mp1);
  if ((fs & (KC_VIRTUALKEY | KC_ALT | KC_KEYUP | KC_CTRL | KC_SHIFT)) != (KC_VIRTUALKEY | KC_ALT))
    return MRFROMLONG(FALSE);
  struct FrameKey {
    USHORT vk;
    USHORT command;
  };
  static constexpr FrameKey kKeys[] = {{VK_F4, SC_CLOSE},  {VK_F5, SC_RESTORE},  {VK_F7, SC_MOVE},
                                       {VK_F8, SC_SIZE},   {VK_F9, SC_MINIMIZE}, {VK_F10, SC_MAXIMIZE}};
  for (const FrameKey& key : kKeys)
    if (key.vk == SHORT2FROMMP(pqmsg->mp2) && FrameCommandAllowed(hwnd, key.command)) {
      pqmsg->hwnd = hwnd;
      pqmsg->msg = WM_SYSCOMMAND;
      pqmsg->mp1 = MPFROMSHORT(key.command);
      pqmsg->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
      return MRFROMLONG(TRUE);
    }
  return MRFROMLONG(FALSE);
}

// Button 1 on the sizing border sizes the frame by that border (by two at
// a corner, the corners reaching a title bar's height along the edges).
MRESULT FrameButtonDown(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  WinDefWindowProc(hwnd, WM_BUTTON1DOWN, mp1, mp2);  // activates the frame
  Window* frame = WindowOf(hwnd);
  if (!frame || !Sizeable(hwnd) || !IsNormal(hwnd)) return MRFROMLONG(TRUE);
  const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  const LONG border = FrameBorder(frame->style), corner = std::max(border, TitleBarHeight());
  const bool onBorder = x < border || y < border || x >= frame->cx - border || y >= frame->cy - border;
  if (!onBorder) return MRFROMLONG(TRUE);
  USHORT flags = 0;
  if (x < corner) flags |= TF_LEFT;
  if (x >= frame->cx - corner) flags |= TF_RIGHT;
  if (y < corner) flags |= TF_BOTTOM;
  if (y >= frame->cy - corner) flags |= TF_TOP;
  if (flags) TrackFrame(hwnd, flags);
  return MRFROMLONG(TRUE);
}

MRESULT Close(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) return Send(client, WM_CLOSE, mp1, mp2);
  return WinDefWindowProc(hwnd, WM_CLOSE, mp1, mp2);
}

}  // namespace

LONG FrameBorder(ULONG flStyle) {
  if (flStyle & FS_SIZEBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  if (flStyle & FS_DLGBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
  if (flStyle & FS_BORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
  return 0;
}

RECTL FrameClientInsets(HWND hwnd) {
  const LONG border = FrameBorder(WinQueryWindowULong(hwnd, QWL_STYLE));
  return RECTL{border, border, border, border + (HasTitleRow(hwnd) ? TitleBarHeight() : 0)};
}

FrameData* FrameDataOf(HWND hwnd) { return WindowRecord<FrameData>(hwnd, kFrameDataIndex, "#1"); }

MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return Create(hwnd, static_cast<const FRAMECDATA*>(mp1), static_cast<const CREATESTRUCT*>(mp2));
    case WM_DESTROY:
      Destroy(hwnd);
      return nullptr;
    case WM_SIZE:
      LayOut(hwnd);
      return nullptr;
    case WM_QUERYFRAMECTLCOUNT:
      return MRFROMLONG(CountFrameControls(hwnd));
    case WM_FORMATFRAME:
      return MRFROMLONG(FormatFrame(hwnd, static_cast<SWP*>(mp1), static_cast<RECTL*>(mp2)));
    case WM_ADJUSTWINDOWPOS:
      Send(hwnd, WM_ADJUSTFRAMEPOS, mp1, mp2);
      return nullptr;
    case WM_QUERYTRACKINFO:
      return QueryTrackInfo(hwnd, SHORT1FROMMP(mp1), static_cast<TRACKINFO*>(mp2));
    case WM_ACTIVATE:
      Send(WinWindowFromID(hwnd, FID_TITLEBAR), TBM_SETHILITE, mp1);
      WinInvalidateRect(hwnd, nullptr, FALSE);  // the border shows it too
      return nullptr;
    case WM_PAINT:
      PaintFrame(hwnd);
      return nullptr;
    case WM_SETICON:
      if (FrameData* data = FrameDataOf(hwnd)) data->icon = LONGFROMMP(mp1);
      WinInvalidateRect(WinWindowFromID(hwnd, FID_SYSMENU), nullptr, FALSE);  // it shows the icon
      return MRFROMLONG(TRUE);
    case WM_QUERYICON: {
      FrameData* data = FrameDataOf(hwnd);
      return MRFROMLONG(data ? data->icon : NULLHANDLE);
    }
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS:
      return WindowParams(hwnd, msg, mp1, mp2);
    case WM_CLOSE:
      return Close(hwnd, mp1, mp2);
    case WM_SETFOCUS:  // an activated frame passes the focus on to its client
      if (SHORT1FROMMP(mp2) && WinQueryFocus(HWND_DESKTOP) == hwnd)
        if (HWND client = WinWindowFromID(hwnd, FID_CLIENT); client && WinIsWindowEnabled(client))
          WinSetFocus(HWND_DESKTOP, client);
      return nullptr;
    case WM_TRACKFRAME:
      return TrackFrame(hwnd, SHORT1FROMMP(mp1));
    case WM_SYSCOMMAND:
      return SysCommand(hwnd, SHORT1FROMMP(mp1));
    case WM_CHAR:
      return FrameChar(hwnd, mp1, mp2);
    case WM_TRANSLATEACCEL:
      return TranslateFrameKey(hwnd, static_cast<QMSG*>(mp1));
    case WM_BUTTON1DOWN:
      return FrameButtonDown(hwnd, mp1, mp2);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
