// The per-process test environment set up by the tests' main.
#pragma once

#include <string>

// A scratch directory of this test process, removed at its end.
const std::string& TestScratchPath();
// The file that the platform records beeps (and later alarms and message
// boxes) into for this test process and the children it starts.
std::string TestRecordPath();

// Where the build puts every executable and library.
inline std::string BinPath(const std::string& name) { return std::string(MOLTRAX_BIN_DIR) + "/" + name; }

// The OS/2 name of a host path: drive Z: is the host's root.
inline std::string Os2Path(const std::string& hostPath) {
  std::string path = "Z:" + hostPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}
