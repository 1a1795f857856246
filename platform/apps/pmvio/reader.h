// What the session's program writes, carried from its pseudo terminal to
// the window: a thread reads it and posts the window a message when output
// waits (once, until the window takes it) and another when the program has
// ended and its last output was read.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "os2.h"

namespace pmvio {

inline constexpr ULONG WMU_OUTPUT = WM_USER + 1;
inline constexpr ULONG WMU_ENDED = WM_USER + 2;

class OutputReader {
 public:
  OutputReader(int master, int programEnd, HWND notify);
  // Stops the thread, whatever it was doing.
  ~OutputReader();
  OutputReader(const OutputReader&) = delete;
  OutputReader& operator=(const OutputReader&) = delete;

  // The output read so far, which the thread may then add to again.
  std::string Take();

 private:
  void Run();
  bool ReadOnce(bool* hungUp);
  void Append(const char* bytes, size_t n);

  const int master_, programEnd_;
  const HWND notify_;
  int stop_[2] = {-1, -1};
  std::mutex lock_;
  std::condition_variable taken_;
  std::string pending_;
  bool posted_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace pmvio
