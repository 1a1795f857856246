// The default window procedure.
#include <cstring>

#include "../help/helprequest.h"
#include "os2/gpi.h"
#include "pm.h"

namespace pm {
namespace {

MRESULT QueryWindowParams(Window* window, WNDPARAMS* params) {
  if (!params) return MRFROMLONG(FALSE);
  if ((params->fsStatus & WPM_TEXT) && params->pszText && params->cchText > 0) {
    size_t n = std::min<size_t>(params->cchText - 1, window->text.size());
    std::memcpy(params->pszText, window->text.data(), n);
    params->pszText[n] = '\0';
  }
  if (params->fsStatus & WPM_CCHTEXT) params->cchText = static_cast<ULONG>(window->text.size());
  return MRFROMLONG(TRUE);
}

MRESULT SetWindowParams(Window* window, const WNDPARAMS* params) {
  if (!params) return MRFROMLONG(FALSE);
  if (params->fsStatus & WPM_TEXT)
    window->text.assign(params->pszText ? params->pszText : "", params->pszText ? params->cchText : 0);
  return MRFROMLONG(TRUE);
}

bool IsTopLevel(const Window* window) { return window->parent == kDesktopHwnd || window->parent == kObjectHwnd; }

}  // namespace
}  // namespace pm

using namespace pm;

extern "C" MRESULT EXPENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* window = WindowOf(hwnd);
  if (!window) return nullptr;
  switch (msg) {
    case WM_FOCUSCHANGE:
      if (!window->parent) return nullptr;
      if (!IsTopLevel(window)) return Send(window->parent, msg, mp1, mp2);
      ActivateOnFocusChange(hwnd, mp1, mp2);
      return nullptr;
    case WM_QUERYWINDOWPARAMS:
      return QueryWindowParams(window, static_cast<WNDPARAMS*>(mp1));
    case WM_SETWINDOWPARAMS: {
      MRESULT set = SetWindowParams(window, static_cast<const WNDPARAMS*>(mp1));
      WinInvalidateRect(hwnd, nullptr, FALSE);  // what it shows may be its text
      return set;
    }
    case WM_PAINT: {  // nothing to draw: what was to be painted counts as painted
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
      WinEndPaint(hps);
      return nullptr;
    }
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return nullptr;
    case WM_WINDOWPOSCHANGED: {
      const SWP* swp = static_cast<const SWP*>(mp1);
      if (swp && (swp[0].fl & SWP_SIZE) && (swp[0].cx != swp[1].cx || swp[0].cy != swp[1].cy))
        Send(hwnd, WM_SIZE, MPFROM2SHORT(swp[1].cx, swp[1].cy), MPFROM2SHORT(swp[0].cx, swp[0].cy));
      return nullptr;
    }
    case WM_CLOSE:
      WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
      return nullptr;
    case WM_HELP:
      // Up the parents to a frame window (a dialog is one), whose default is
      // help for it from the help instance that serves it.
      if (window->parent && !IsTopLevel(window) && window->cls->name != "#1")
        return Send(window->parent, msg, mp1, mp2);
      helpmgr::HelpRequested(hwnd);
      return nullptr;
    case WM_CHAR:
      // Keys a window does not use go to its owner (a dialog handles Enter,
      // Escape and Tab for its controls this way).
      return window->owner && window->owner != kDesktopHwnd ? Send(window->owner, msg, mp1, mp2)
                                                            : MRFROMLONG(FALSE);
    case WM_TRANSLATEACCEL:
      // A window's keys are its frame's accelerators.
      return IsTopLevel(window) || !window->parent ? MRFROMLONG(FALSE) : Send(window->parent, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
      if (window->parent && TopLevelOf(hwnd) != WinQueryActiveWindow(HWND_DESKTOP))
        WinSetActiveWindow(HWND_DESKTOP, hwnd);
      return nullptr;
    default:
      return nullptr;
  }
}
