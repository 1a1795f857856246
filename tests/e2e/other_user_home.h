// A home for MOLTRAX runs as another user: their named objects, their record
// file and drive C: with the directory of the user profile, C:\OS2.
#pragma once

#include <string>

#include "moltrax_run.h"
#include "scratch_dir.h"

class OtherUserHome {
 public:
  OtherUserHome();
  std::string record() const { return scratch_ / "user/record"; }
  std::string drive() const { return scratch_ / "user/c"; }
  // A directory of the user's own for a test's files, outside drive C:.
  std::string own() const { return scratch_ / "user"; }
  // The options of a run as the user; userIni is the entry for USER_INI.
  RunOptions Options(const std::string& userIni) const;

 private:
  ScratchDir scratch_;
};
