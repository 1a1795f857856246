#include "cp437text.h"

#include <glib.h>

#include "glibguards.h"

std::optional<std::string> Cp437FromUtf8(std::string_view utf8) {
  GErrorSlot error;
  gsize cbWritten = 0;
  // No fallback: a character the code page lacks fails the whole text, so a
  // look-alike never answers a dialog that says something else.
  OwnedString converted(g_convert(utf8.data(), static_cast<gssize>(utf8.size()), "CP437", "UTF-8", nullptr,
                                  &cbWritten, error.out()));
  if (error.failed()) return std::nullopt;
  return std::string(converted.get(), cbWritten);
}

std::string Cp437Shown(std::string_view utf8) {
  GErrorSlot error;
  gsize cbWritten = 0;
  OwnedString converted(g_convert_with_fallback(utf8.data(), static_cast<gssize>(utf8.size()), "CP437", "UTF-8",
                                                "?", nullptr, &cbWritten, error.out()));
  if (error.failed()) return {};
  return std::string(converted.get(), cbWritten);
}
