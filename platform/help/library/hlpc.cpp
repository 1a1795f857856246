// pmhlpc: the help compiler. Reads a help source (helpsource.h) and writes
// the help file (helpfile.h) that the help manager reads.
//
//   pmhlpc SOURCE OUTPUT
//
// A malformed source is reported as "SOURCE:LINE: error: ..." on standard
// error, nothing is written and the exit status is 1, so that a build that
// runs the compiler fails. The output appears whole or not at all.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "helpsource.h"

namespace {

bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: pmhlpc SOURCE OUTPUT\n";
    return 2;
  }
  const std::string sourcePath = argv[1], outputPath = argv[2];
  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) {
    std::cerr << sourcePath << ": error: cannot be read\n";
    return 1;
  }
  std::ostringstream source;
  source << in.rdbuf();
  help::SourceError error;
  std::optional<help::Library> library = help::ParseHelpSource(source.str(), &error);
  if (!library) {
    std::cerr << sourcePath << ':' << error.line << ": error: " << error.message << '\n';
    return 1;
  }
  if (!WriteWhole(outputPath, help::WriteHelpFile(*library))) {
    std::cerr << outputPath << ": error: cannot be written\n";
    return 1;
  }
  return 0;
}
