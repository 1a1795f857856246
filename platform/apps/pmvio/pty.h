// The pseudo terminal of a text session: the program runs on its slave side
// as the leader of a session of its own, the window talks to the master side.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pmvio {

class Pty {
 public:
  // Starts argv[0] (searched on PATH) on a new pseudo terminal of the size
  // given; null with the reason when the terminal cannot be opened or the
  // program cannot be executed.
  static std::unique_ptr<Pty> Start(const std::vector<std::string>& argv, int rows, int cols, std::string* error);
  // Ends whatever of the session still runs and reaps the program.
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  int master() const { return master_; }
  pid_t program() const { return program_; }
  // A descriptor that becomes readable when the program has ended.
  int programEnd() const { return pidfd_; }

  // Writes all of the bytes (the program reads them as typed input).
  void Write(std::string_view bytes);
  // The terminal's new size: the program gets SIGWINCH.
  void Resize(int rows, int cols);
  // Whether the program still runs (it may have ended without being reaped).
  bool Running();
  // Ends the session: SIGHUP to the terminal's foreground process group and
  // to the program, then SIGKILL to every process still in its session
  // (once: a session ended stays ended).
  void HangUp();

 private:
  Pty(int master, pid_t program, int pidfd) : master_(master), program_(program), pidfd_(pidfd) {}
  void Reap();

  int master_;
  pid_t program_;
  int pidfd_;
  bool reaped_ = false;
  bool hungUp_ = false;
};

}  // namespace pmvio
