/*
 * Builds profile lists, starts the hook host on them and launches the programs that show message
 * boxes, so that tests can watch the answers from outside. Start() must succeed before boxes are
 * expected to be answered; PostTerminate() then asks the host to end through a named semaphore.
 * Box texts travel to the child programs in scratch files, and answers come back as exit codes or
 * lines of output.
 */
#include "hookhost_run.h"

#include <fstream>
#include <sstream>

#include "actionprflist.h"
#include "moltrax_names.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace {

constexpr ULONG kStartupTimeoutMs = 20000;

// Longer texts than a command line comfortably carries go through a file.
std::vector<std::string> TextArgs(const std::string& text) {
  // The count runs on across calls, so a second box gets text2 and leaves text1 intact for a
  // program that may still read it.
  static int files = 0;
  const std::string path = TestScratchPath() + "/text" + std::to_string(++files);
  // The temporary stream closes at the end of this statement, so the text is on disk before a
  // child starts.
  std::ofstream(path, std::ios::binary) << text;
  return {"--text-file", path};
}

}  // namespace

ProfileList::ProfileList(const std::vector<ProfileSpec>& profiles) {
  if (ResetActionPrfList(&pList_, ACTIONPRFLIST_PAGECB) != NO_ERROR) return;
  for (const ProfileSpec& spec : profiles) {
    // The vector starts zeroed and copy() adds no terminator, so the extra byte ends the string:
    // "Default A" takes ACTIONPRF_FIXEDCB + 10 bytes.
    std::vector<BYTE> record(ACTIONPRF_FIXEDCB + spec.text.size() + 1);
    auto* pPrf = reinterpret_cast<PActionPrf>(record.data());
    pPrf->ulButtonId = spec.ulButtonId;
    pPrf->ulAction = spec.ulAction;
    pPrf->fActive = spec.fActive;
    pPrf->fDeleted = spec.fDeleted;
    spec.text.copy(pPrf->szMessage, spec.text.size());
    AppendActionPrf(pList_, pPrf);
  }
}

ProfileList::~ProfileList() {
  if (pList_) DosFreeMem(pList_);
}

APIRET HookHostRun::Start(const std::string& errorPath) {
  HEV hevStartup = NULLHANDLE;
  // STARTUP has to exist before the host runs, which otherwise ends with ERROR_SEM_NOT_FOUND.
  if (APIRET rc = DosCreateEventSem(SEM_STARTUP, &hevStartup, 0, FALSE)) return rc;
  PActionPrfList pShared = nullptr;
  APIRET rc = PublishActionPrfList(profiles_.get(), &pShared, TRUE);
  if (rc == NO_ERROR) {
    std::vector<std::string> argv{BinPath("MLTRXHK.BIN")};
    // The shell gives way to the host, which keeps its process id.
    if (!errorPath.empty()) argv = {"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", BinPath("MLTRXHK.BIN"), errorPath};
    host_ = std::make_unique<ChildProcess>(argv);
    rc = DosWaitEventSem(hevStartup, kStartupTimeoutMs);
  }
  // Released only after the wait, because the starting host must still find the published list.
  if (pShared) DosFreeMem(pShared);
  DosCloseEventSem(hevStartup);
  return rc;
}

APIRET PostTerminate() {
  HEV hev = NULLHANDLE;
  APIRET rc = DosOpenEventSem(SEM_TERMINATE, &hev);
  if (rc != NO_ERROR) return rc;
  rc = DosPostEventSem(hev);
  DosCloseEventSem(hev);
  return rc;
}

bool TerminateExists() {
  HEV hev = NULLHANDLE;
  if (DosOpenEventSem(SEM_TERMINATE, &hev) != NO_ERROR) return false;
  DosCloseEventSem(hev);
  return true;
}

int CountRecordLines(const std::string& line) {
  std::istringstream lines(ReadFileText(TestRecordPath()));
  int count = 0;
  for (std::string each; std::getline(lines, each);) count += each == line;
  return count;
}

std::unique_ptr<ChildProcess> StartPmMsgBox(const std::string& text, const std::string& buttons) {
  std::vector<std::string> argv{BinPath("pmmsgbox"), "--buttons", buttons};
  for (std::string& arg : TextArgs(text)) argv.push_back(std::move(arg));
  return std::make_unique<ChildProcess>(argv);
}

BoxProbe::BoxProbe(const std::string& text, const std::string& buttons, bool fWaitShow,
                   const std::vector<std::string>& options) {
  std::vector<std::string> argv{BinPath("boxprobe"), "--buttons", buttons};
  for (std::string& arg : TextArgs(text)) argv.push_back(std::move(arg));
  argv.insert(argv.end(), options.begin(), options.end());
  if (fWaitShow) argv.push_back("--wait-show");
  process_ = std::make_unique<ChildProcess>(argv);
  if (fWaitShow) process_->WaitForLine("ready");
}

std::string BoxProbe::Ask(const std::string& command) {
  process_->WriteLine(command);
  // A missing answer becomes text that fails a test's comparison readably.
  return process_->ReadLine().value_or("<no answer>");
}

void BoxProbe::Show() { process_->WriteLine("show"); }

std::optional<int> BoxProbe::Result(std::chrono::milliseconds timeout) { return process_->Wait(timeout); }
