// RAII for the process state the tests of paths, drives, environment and
// modules change: environment variables and the working directory.
#pragma once

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "os2.h"
#include "scratch_dir.h"

// Sets (or, with no value, unsets) an environment variable for the life of
// the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Apply(value);
  }
  ~ScopedEnv() { Apply(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  std::string name_;
  std::optional<std::string> old_;
};

inline std::string WorkingDir() {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) throw std::runtime_error("getcwd failed");
  return cwd;
}

// Puts the working directory back when the test leaves.
class ScopedWorkingDir {
 public:
  ScopedWorkingDir() : saved_(WorkingDir()) {}
  ~ScopedWorkingDir() {
    if (chdir(saved_.c_str()) != 0) std::abort();
  }
  ScopedWorkingDir(const ScopedWorkingDir&) = delete;
  ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;
  const std::string& saved() const { return saved_; }

 private:
  std::string saved_;
};

// A host path as an OS/2 path on drive Z:, the host root.
inline std::string OnDriveZ(const std::string& hostPath) {
  std::string path = "Z:";
  for (char c : hostPath) path += c == '/' ? '\\' : c;
  return path;
}

inline std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) throw std::runtime_error("realpath failed: " + path);
  return resolved;
}

// Drive C: mapped to a scratch directory holding Dir\Sub\File.TXT; the
// drive's current directory is put back to its root when the test leaves.
class MappedDriveC {
 public:
  MappedDriveC() : root_(RealPath(dir_.path())), env_("OS2_DRIVE_C", root_) {
    std::filesystem::create_directories(root_ + "/Dir/Sub");
    std::ofstream(root_ + "/Dir/Sub/File.TXT") << "file";
  }
  ~MappedDriveC() { DosSetCurrentDir("C:\\"); }
  MappedDriveC(const MappedDriveC&) = delete;
  MappedDriveC& operator=(const MappedDriveC&) = delete;
  const std::string& root() const { return root_; }

 private:
  ScratchDir dir_;
  std::string root_;
  ScopedEnv env_;
};
