// pmhlpc: the help compiler. Reads a help source (helpsource.h) and writes
// the help file (helpfile.h) that the help manager reads.
//
//   pmhlpc SOURCE OUTPUT
//
// A malformed source is reported as "SOURCE:LINE: error: ..." on standard
// error, nothing is written and the exit status is 1, so that a build that
// runs the compiler fails. The output appears whole or not at all.
#include <iostream>
#include <string>

#include "toolfiles.h"

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: pmhlpc SOURCE OUTPUT\n";
    return 2;
  }
  const std::string sourcePath = argv[1], outputPath = argv[2];
  const std::optional<help::Library> library = help::ReadHelpSourceFile(sourcePath);
  if (!library) return 1;
  const std::vector<std::uint8_t> file = help::WriteHelpFile(*library);
  return help::WriteToolOutput(outputPath, {reinterpret_cast<const char*>(file.data()), file.size()}) ? 0 : 1;
}
