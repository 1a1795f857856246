// Fuzzes the two readers of help libraries with the same bytes: the help
// file reader (any bytes the help manager may find under a .HLP name) and
// the source parser of the help compiler. Neither may crash, read outside
// its input or loop; a library the reader accepts must survive a round trip,
// and so must what the parser makes of a source.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "helpsource.h"

namespace {

void Roundtrip(const help::Library& library) {
  const std::vector<std::uint8_t> bytes = help::WriteHelpFile(library);
  std::optional<help::Library> again = help::ReadHelpFile(bytes, nullptr);
  if (!again || again->panels != library.panels) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (std::optional<help::Library> read = help::ReadHelpFile(std::span(data, size), nullptr)) Roundtrip(*read);
  help::SourceError error;
  std::string_view source(reinterpret_cast<const char*>(data), size);
  if (std::optional<help::Library> parsed = help::ParseHelpSource(source, &error)) Roundtrip(*parsed);
  return 0;
}
