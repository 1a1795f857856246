// A temporary directory removed with everything in it when the object goes.
#pragma once

#include <string>
#include <vector>

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Reads a whole file; empty when it does not exist.
std::string ReadFileText(const std::string& path);

// The names in a directory, sorted.
std::vector<std::string> Entries(const std::string& dir);
