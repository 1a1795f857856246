/*
 * File access for the build tools: reads a help source through ParseHelpSource and writes output
 * by way of a temporary file, with faults printed to standard error.
 */
#include "toolfiles.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace help {

std::optional<Library> ReadHelpSourceFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": error: cannot be read\n";
    return std::nullopt;
  }
  std::ostringstream source;
  source << in.rdbuf();
  SourceError error;
  std::optional<Library> library = ParseHelpSource(source.str(), &error);
  if (!library) std::cerr << path << ':' << error.line << ": error: " << error.message << '\n';
  return library;
}

bool WriteToolOutput(const std::string& path, std::string_view bytes) {
  const std::string temporary = path + ".tmp";
  bool written;
  {
    // The inner block closes the stream before the rename, and the flush makes a failed write show
    // in written.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    written = static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush());
  }
  // The temporary file lies beside the target, so the rename stays within one directory; if either
  // step fails, it is removed.
  if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  std::cerr << path << ": error: cannot be written\n";
  return false;
}

}  // namespace help
