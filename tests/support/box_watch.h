// What a test's send-message hook sees of the platform's message boxes: the
// box that takes the focus (a frame with the text child and the icon area),
// and the answer a user gives it by a click on one of its buttons.
#pragma once

#include <optional>
#include <string>

#include "os2.h"

struct FocusedBox {
  HWND hwnd;
  std::string text;
};

// The box that this sent message gives the focus to; nothing for any other
// message or window.
inline std::optional<FocusedBox> BoxTakingFocus(const SMHSTRUCT& smh) {
  constexpr USHORT kFocusReceived = 1;
  if (smh.msg != WM_FOCUSCHANGE || SHORT1FROMMP(smh.mp2) != kFocusReceived) return std::nullopt;
  const HWND hwndText = WinWindowFromID(smh.hwnd, MBID_TEXT_CHILD);
  if (!hwndText || !WinWindowFromID(smh.hwnd, MBID_ICON_CHILD)) return std::nullopt;
  CHAR szText[2048] = {};
  WinQueryWindowText(hwndText, sizeof szText, szText);
  return FocusedBox{smh.hwnd, szText};
}

// The box ends with that button once the hook has returned, as by a click.
inline void ClickBoxButton(HWND box, ULONG button) {
  WinPostMsg(WinWindowFromID(box, button), BM_CLICK, nullptr, nullptr);
}
