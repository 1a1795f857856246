// The drawing libraries, cairo (with its fontconfig and freetype fonts) and
// fontconfig, reached through tables of their entry points that are filled
// when the process first draws, measures text or keeps a region: a process
// that shows no window and draws nothing never maps them, and starts that
// much sooner. The window manager calls them only through these tables.
#pragma once

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace gpi {

// The cairo functions the window manager uses, without their cairo_ prefix.
#define GPI_CAIRO_FUNCTIONS(X)                                                                        \
  X(clip) X(create) X(destroy) X(fill) X(font_extents) X(ft_font_face_create_for_pattern)             \
  X(image_surface_create) X(image_surface_create_for_data) X(image_surface_get_height)                \
  X(image_surface_get_width) X(line_to) X(move_to) X(new_path) X(paint) X(rectangle) X(region_copy)   \
  X(region_create) X(region_create_rectangle) X(region_destroy) X(region_get_extents)                 \
  X(region_get_rectangle) X(region_intersect) X(region_intersect_rectangle) X(region_is_empty)        \
  X(region_num_rectangles) X(region_subtract) X(region_subtract_rectangle) X(region_union)            \
  X(region_union_rectangle) X(restore) X(save) X(set_antialias) X(set_font_face) X(set_font_size)     \
  X(set_line_cap) X(set_line_width) X(set_source_rgb) X(set_source_surface) X(show_text) X(status)    \
  X(stroke) X(surface_destroy) X(surface_flush) X(surface_write_to_png) X(text_extents)               \
  X(toy_font_face_create)

// The fontconfig functions, without their Fc prefix.
#define GPI_FONTCONFIG_FUNCTIONS(X)                                                                   \
  X(ConfigSubstitute) X(DefaultSubstitute) X(FontMatch) X(PatternAddInteger) X(PatternAddString)      \
  X(PatternCreate) X(PatternDestroy)

struct CairoFunctions {
#define GPI_CAIRO_MEMBER(name) decltype(&::cairo_##name) name;
  GPI_CAIRO_FUNCTIONS(GPI_CAIRO_MEMBER)
#undef GPI_CAIRO_MEMBER
};

struct FontconfigFunctions {
#define GPI_FONTCONFIG_MEMBER(name) decltype(&::Fc##name) name;
  GPI_FONTCONFIG_FUNCTIONS(GPI_FONTCONFIG_MEMBER)
#undef GPI_FONTCONFIG_MEMBER
};

// The tables, loaded on the first call of each. A process that cannot load
// them (a broken installation) is told why on standard error and ends.
const CairoFunctions& Cairo();
const FontconfigFunctions& Fontconfig();

}  // namespace gpi
