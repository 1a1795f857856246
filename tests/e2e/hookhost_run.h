// A running Moltrax! for tests: an action profile list published and the hook
// host started the way the control program's load does it (STARTUP created,
// the list published with the create flag, the host started, STARTUP
// awaited), and the programs that show message boxes in other processes.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actionprf.h"
#include "child_process.h"
#include "os2.h"

struct ProfileSpec {
  std::string text;
  ULONG ulButtonId;
  ULONG ulAction = ACTION_PRESS;
  ULONG fActive = 1;
  ULONG fDeleted = 0;
};

// A private action profile list, freed when it goes.
class ProfileList {
 public:
  explicit ProfileList(const std::vector<ProfileSpec>& profiles);
  ~ProfileList();
  ProfileList(const ProfileList&) = delete;
  ProfileList& operator=(const ProfileList&) = delete;
  PActionPrfList get() const { return pList_; }

 private:
  PActionPrfList pList_ = nullptr;
};

// The load of the hook host: Start() returns the wait's result for STARTUP
// (or the error of a step before it); the host runs until the object goes.
class HookHostRun {
 public:
  explicit HookHostRun(const std::vector<ProfileSpec>& profiles) : profiles_(profiles) {}
  // errorPath: the file the host's standard error (and its bridge's) goes
  // to; empty, the test's own.
  APIRET Start(const std::string& errorPath = {});
  ChildProcess& host() { return *host_; }

 private:
  ProfileList profiles_;
  std::unique_ptr<ChildProcess> host_;
};

// Posts TERMINATE as the control program's unload does: 0 or the error.
APIRET PostTerminate();
// Whether TERMINATE exists, the sign that a host runs.
bool TerminateExists();
// The lines of this test's record file that equal line.
int CountRecordLines(const std::string& line);

// pmmsgbox showing text with the given buttons; its exit code is the answer.
std::unique_ptr<ChildProcess> StartPmMsgBox(const std::string& text, const std::string& buttons = "yesno");

// The box probe (boxprobe.cpp), talked to line by line; options are more of
// its arguments (--frame IDS).
class BoxProbe {
 public:
  explicit BoxProbe(const std::string& text, const std::string& buttons = "yesno", bool fWaitShow = false,
                    const std::vector<std::string>& options = {});
  std::string Ask(const std::string& command);
  void Show();
  // The box's result once it ended, nothing while it still waits.
  std::optional<int> Result(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  ChildProcess& process() { return *process_; }

 private:
  std::unique_ptr<ChildProcess> process_;
};

// The untouched state of a probe's yes/no box.
inline constexpr char kUntouchedYesNo[] = "focus=6 default=6 disabled=";
