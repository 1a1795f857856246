// Text of a presentation space in its font: widths and drawing on a
// baseline, for GPI's text calls and WinDrawText.
#pragma once

#include <string_view>

#include "presspace.h"

namespace gpi {

// The advance of the code page 437 text in whole pixels.
LONG TextWidth(const PresSpace& ps, std::string_view text);
FontMetrics Metrics(const PresSpace& ps);
// Draws the text in the current cairo source with its start on the baseline
// point (PM coordinates of the presentation space).
void ShowText(const PresSpace& ps, POINTL start, std::string_view text);

}  // namespace gpi
