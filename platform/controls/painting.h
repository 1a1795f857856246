// What the controls' painting shares: a paint guard and the 3-D look of
// PM's controls (raised and sunken edges, the focus dots).
#pragma once

#include "controls.h"
#include "os2/gpi.h"

namespace pm {

// WinBeginPaint for the guard's life, WinEndPaint on every way out.
class Paint {
 public:
  explicit Paint(HWND hwnd) : hps_(WinBeginPaint(hwnd, NULLHANDLE, nullptr)) { WinQueryWindowRect(hwnd, &rect_); }
  ~Paint() { WinEndPaint(hps_); }
  Paint(const Paint&) = delete;
  Paint& operator=(const Paint&) = delete;

  HPS hps() const { return hps_; }
  const RECTL& rect() const { return rect_; }

 private:
  HPS hps_;
  RECTL rect_;
};

// Edges one pixel wide: light on the top and left and dark on the bottom
// and right when raised, the other way round when sunken.
void DrawEdge(HPS hps, const RECTL& rect, bool raised);
// A dotted rectangle: the focus of a button.
void DrawFocusDots(HPS hps, const RECTL& rect);
// The window's text, as controls show it (the mnemonic's tilde included).
std::string TextOf(HWND hwnd);
// Lines of text from the top of the rectangle down, broken between words
// when flags hold DT_WORDBREAK.
void DrawTextLines(HPS hps, std::string_view text, RECTL rect, LONG color, ULONG flags);
// The height DrawTextLines takes for the text in that width (one line at
// least).
LONG TextLinesHeight(HPS hps, std::string_view text, LONG width, ULONG flags);

// The system menu and min/max buttons of a frame (statics of ids
// FID_SYSMENU and FID_MINMAX); false for any other window.
bool PaintFrameControl(HWND hwnd);
void PaintFrame(HWND hwnd);
void PaintTitleBar(HWND hwnd, bool active);
void PaintStatic(HWND hwnd);
void PaintButton(HWND hwnd, USHORT check, bool hilite);

}  // namespace pm
