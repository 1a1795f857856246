// Fonts by their PM names: a PP_FONTNAMESIZE string ("8.Helv",
// "24.Times New Roman Bold Italic") becomes a face found through fontconfig
// and a size in pixels of the display (96 per inch).
#pragma once

#include <cairo.h>

#include <string_view>

#include "os2.h"

namespace gpi {

struct Font {
  cairo_font_face_t* face;  // owned by the font cache, lives as long as the process
  double pixelSize;
};

// The system font that windows use when they have no font of their own.
inline constexpr std::string_view kSystemFont = "9.WarpSans";

// The font of a "<points>.<face name>[ Bold][ Italic]" string; the system
// font for a string that is not of that form.
Font FontOf(std::string_view nameSize);

// Ascent and descent of the font in whole pixels, as text boxes report them.
struct FontMetrics {
  LONG ascent;
  LONG descent;
};
FontMetrics MetricsOf(cairo_t* cr, const Font& font);
// Selects the font on the context.
void UseFont(cairo_t* cr, const Font& font);

}  // namespace gpi
