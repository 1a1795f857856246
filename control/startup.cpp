#include "startup.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "commandline.h"
#include "eventsem.h"
#include "exitstatus.h"
#include "hookhostcontrol.h"
#include "moltrax_names.h"
#include "os2/pmdisplay.h"
#include "actionprflist.h"
#include "actionprfwalk.h"
#include "profiledata.h"
#include "profilefile.h"
#include "programstate.h"
#include "resourceids.h"
#include "resourcelib.h"
#include "runsignal.h"
#include "settings/settingswindow.h"

namespace {

constexpr char kBuiltInTitle[] = "Moltrax!";
constexpr char kReadError[] = "Error on reading  Moltrax! profile data.";
constexpr char kHelpTitle[] = "Moltrax! V2.0";

// Everything the run acquires, given back in the order of the end sequence.
struct Run {
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  ProfileData data{};
  APIRET rc = NO_ERROR;
  ExitStatus exit = ExitStatus::kDone;
  CHAR szTitle[CCH_MESSAGE] = {};
  CHAR szText[CCH_MESSAGE] = {};
  ULONG ulSavedDrive = 0;
  CHAR szSavedDir[CCHMAXPATH] = {};
  bool fDirChanged = false;
  bool fSettings = false;  // the run opens the settings window, which a signal closes the normal way

  PCSZ Message(ULONG ulId, PSZ pszBuffer) {
    return LoadResText(RESTEXT_MESSAGE, hab, programState.hmodResource, ulId, pszBuffer, CCH_MESSAGE);
  }
  void Text(ULONG ulId) { Message(ulId, szText); }
  void Title(ULONG ulId) { Message(ulId, szTitle); }
  // A line break and a further message behind the text, its placeholders
  // filled with values.
  void AppendText(ULONG ulId, std::initializer_list<std::string> values) {
    CHAR szFormat[CCH_MESSAGE], szFilled[CCH_MESSAGE];
    Message(ulId, szFormat);
    FillMessage(szFormat, values, szFilled, sizeof szFilled);
    const size_t cch = std::strlen(szText);
    std::snprintf(szText + cch, sizeof szText - cch, "\r%s", szFilled);
  }
};

void Help(Run& run) {
  programState.fNoResultMessage = FALSE;
  programState.fBatch = FALSE;
  std::strcpy(run.szTitle, kHelpTitle);
  run.szText[0] = '\0';
  for (ULONG ulId = IDM_HELP_FIRST; ulId <= IDM_HELP_LAST; ++ulId) {
    const size_t cch = std::strlen(run.szText);
    LoadResText(RESTEXT_MESSAGE, run.hab, programState.hmodResource, ulId, run.szText + cch,
                static_cast<ULONG>(CCH_MESSAGE - cch));
  }
  run.rc = NO_ERROR;
}

void Status(Run& run) {
  run.rc = QueryHookHost();
  run.exit = run.rc == NO_ERROR ? ExitStatus::kDone : ExitStatus::kNotActive;
  run.Title(IDM_TITLE_STATUS);
  run.Text(run.rc == NO_ERROR ? IDM_ACTIVE : IDM_NOT_ACTIVE);
}

// A named object that could not be created or opened: its directory is said
// as it is, never taken for "already active" or "not active".
void NamedObjectsFailed(Run& run, APIRET rc) {
  CHAR szDir[CCHMAXPATH];
  Os2QueryNamespace(szDir, sizeof szDir);
  run.rc = rc;
  run.exit = ExitStatus::kNamedObjectsUnusable;
  CHAR szFormat[CCH_MESSAGE];
  run.Message(IDM_NAMED_OBJECTS, szFormat);
  FillMessage(szFormat, {szDir}, run.szText, sizeof run.szText);
  programState.fNoResultMessage = FALSE;
  programState.fStatus = FALSE;  // a failure, even of a status query
}

// An /Initialize run that reaches the state it wants, or finds it reached
// already, is silent and succeeds; any other run reports with ulText.
void ReportReached(Run& run, ULONG ulText) {
  if (!programState.fInitialize) {
    run.Text(ulText);
    return;
  }
  run.rc = NO_ERROR;
  run.exit = ExitStatus::kDone;
  programState.fBatch = TRUE;
  programState.fQuiet = TRUE;
}

void Unload(Run& run) {
  run.rc = UnloadHookHost();
  run.Title(IDM_TITLE_UNLOADING);
  if (run.rc == NO_ERROR) {
    ReportReached(run, IDM_UNLOADED);
    if (run.data.pSessionPrf) run.data.pSessionPrf->fActivated = 0;
  } else if (run.rc == ERROR_ACCESS_DENIED) {
    run.exit = ExitStatus::kActiveAlready;
    ReportReached(run, IDM_NOT_ACTIVE);
  } else if (run.rc == 1) {
    run.exit = ExitStatus::kCannotUnload;
    run.Text(IDM_CANNOT_UNLOAD);
  }
  if (run.rc != NO_ERROR) programState.fNoResultMessage = FALSE;
}

void Load(Run& run) {
  EventSem initActive;
  if (programState.fInitialize) {
    run.rc = initActive.Create(SEM_INITACTIVE);
    if (run.rc == ERROR_DUPLICATE_NAME) {  // another /Initialize run is loading
      run.exit = ExitStatus::kInitializeRunning;
      return;
    }
    if (run.rc != NO_ERROR) {
      NamedObjectsFailed(run, run.rc);
      return;
    }
  }
  run.rc = LoadHookHost(&run.data);
  run.exit = ExitStatusOfLoad(run.rc);
  if (run.rc == NO_ERROR) {
    ReportReached(run, IDM_LOADED);
    if (run.data.pSessionPrf) run.data.pSessionPrf->fActivated = 1;
  } else if (run.rc == ERROR_ACCESS_DENIED) {
    ReportReached(run, IDM_ALREADY_ACTIVE);
  } else {
    run.Text(IDM_CANNOT_INITIALIZE);
    const std::string host = std::string(run.data.szCallDir) + "\\MLTRXHK.BIN";
    if (run.exit == ExitStatus::kHostNotStarted)
      run.AppendText(IDM_HOST_NOT_STARTED, {host, std::to_string(run.rc)});
    else if (run.exit == ExitStatus::kHostSilent)
      run.AppendText(IDM_HOST_SILENT, {});
  }
  programState.fNoResultMessage = FALSE;
}

// A result's text on standard error, its line breaks the terminal's. A
// standard error that nobody reads any more is no reason to end the run.
void WriteToStandardError(PCSZ pszText) {
  std::string text = pszText;
  std::replace(text.begin(), text.end(), '\r', '\n');
  text += '\n';
  [[maybe_unused]] const ssize_t cb = write(STDERR_FILENO, text.data(), text.size());
}

// The settings window needs a screen: without a display it would be a
// window nobody sees, waiting for a user who is not there. A run without a
// screen on purpose (OS2_DISPLAY=headless) still gets one.
bool SettingsCanBeShown(Run& run) {
  const char* pszForced = std::getenv("OS2_DISPLAY");
  if (PmQueryDisplayShown() || (pszForced && std::strcmp(pszForced, "headless") == 0)) return true;
  run.rc = ERROR_NOT_READY;
  run.exit = ExitStatus::kSettingsFailed;
  run.Text(IDM_CANNOT_INITIALIZE);
  run.AppendText(IDM_NO_DISPLAY, {});
  programState.fNoResultMessage = FALSE;
  // Whatever shows the result (a box on a terminal, an alarm), the reason
  // belongs where a script or a login's log reads it.
  if (programState.fBatch) WriteToStandardError(run.szText);
  return false;
}

void Settings(Run& run) {
  run.fSettings = true;
  EventSem guiActive;
  run.rc = guiActive.Create(SEM_GUIACTIVE);
  if (run.rc == ERROR_DUPLICATE_NAME) {
    run.exit = ExitStatus::kSettingsOpen;
    run.Text(IDM_GUI_ACTIVE);
    programState.fNoResultMessage = FALSE;
    return;
  }
  if (run.rc != NO_ERROR) {
    NamedObjectsFailed(run, run.rc);
    return;
  }
  if (!SettingsCanBeShown(run)) return;
  // An installation for all users keeps every user's settings beside the
  // user profile as a matter of course: only a copy of one's own on a
  // read-only medium or directory is worth the word.
  if (run.data.fIniMoved && !Os2IsSharedInstallation(run.data.szCallDir)) {
    CHAR szFormat[CCH_MESSAGE], szMoved[CCH_MESSAGE];
    run.Message(IDM_INI_MOVED, szFormat);
    FillMessage(szFormat, {run.data.szCallDir, run.data.szIniFile}, szMoved, sizeof szMoved);
    ShowResultMessage(NO_ERROR, run.szTitle, szMoved);
  }
  QMSG qmsg;
  if (!RunSettingsWindow(run.hab, &qmsg, programState.hmodResource, &run.data, &programState.hwndSettingsFrame)) {
    run.rc = ERRORIDERROR(WinGetLastError(run.hab));
    run.exit = ExitStatus::kSettingsFailed;
    run.Text(IDM_CANNOT_INITIALIZE);
    programState.fNoResultMessage = FALSE;
  }
  programState.hwndSettingsFrame = NULLHANDLE;
}

// All of text to standard output; 0 or the error of the write that failed.
APIRET WriteToStandardOutput(const std::string& text) {
  for (size_t cbDone = 0; cbDone < text.size();) {
    const ssize_t cb = write(STDOUT_FILENO, text.data() + cbDone, text.size() - cbDone);
    if (cb < 0 && errno == EINTR) continue;
    if (cb <= 0) return ERROR_WRITE_FAULT;
    cbDone += static_cast<size_t>(cb);
  }
  return NO_ERROR;
}

void Export(Run& run) {
  run.Title(IDM_TITLE_PROFILES);
  programState.fNoResultMessage = FALSE;
  ULONG ulCount = 0;
  WalkActionPrfList(run.data.pActionPrfList, [&](const ActionPrf* pPrf, ULONG) {
    ulCount += pPrf->fDeleted ? 0 : 1;
    return true;
  });
  run.rc = WriteToStandardOutput(ExportActionPrfs(run.data.pActionPrfList));
  CHAR szFormat[CCH_MESSAGE];
  if (run.rc == NO_ERROR) {
    run.Message(IDM_EXPORTED, szFormat);
    FillMessage(szFormat, {std::to_string(ulCount)}, run.szText, sizeof run.szText);
    return;
  }
  run.exit = ExitStatus::kProfileFileFailed;
  run.Message(IDM_NOT_EXPORTED, szFormat);
  FillMessage(szFormat, {std::to_string(run.rc)}, run.szText, sizeof run.szText);
  WriteToStandardError(run.szText);
}

// A list taken from the file is published at once, so that a loaded
// Moltrax! answers with it, as it does with the settings window's changes.
void Import(Run& run) {
  run.Title(IDM_TITLE_PROFILES);
  programState.fNoResultMessage = FALSE;
  // An open settings window writes its own list at its end, over the
  // import: the window is closed first.
  if (EventSem guiActive; guiActive.Open(SEM_GUIACTIVE) == NO_ERROR) {
    run.rc = ERROR_DUPLICATE_NAME;
    run.exit = ExitStatus::kSettingsOpen;
    run.Text(IDM_GUI_ACTIVE);
    WriteToStandardError(run.szText);
    return;
  }
  const std::optional<std::string> text = ReadProfileText(STDIN_FILENO);
  ImportResult result;
  if (text)
    result = ImportActionPrfs(*text, &run.data.pActionPrfList);
  else
    result.error = "standard input cannot be read";
  CHAR szFormat[CCH_MESSAGE];
  if (!result.fOk) {
    run.rc = ERROR_INVALID_DATA;
    run.exit = ExitStatus::kProfileFileFailed;
    run.Message(IDM_NOT_IMPORTED, szFormat);
    FillMessage(szFormat, {DescribeImportError(result)}, run.szText, sizeof run.szText);
    WriteToStandardError(run.szText);
    return;
  }
  run.data.fActionPrfListChanged = TRUE;
  PublishActionPrfList(run.data.pActionPrfList, nullptr, FALSE);
  run.Message(IDM_IMPORTED, szFormat);
  FillMessage(szFormat, {std::to_string(result.ulAdded), std::to_string(result.ulChanged)}, run.szText,
              sizeof run.szText);
}

// Every request but help meets other processes through named objects; a
// directory that cannot hold them is said as it is, never taken for
// "already active" or "not active".
bool NamedObjectsUsable(Run& run) {
  const APIRET rc = Os2QueryNamespace(nullptr, 0);
  if (rc == NO_ERROR) return true;
  NamedObjectsFailed(run, rc);
  return false;
}

void Dispatch(Run& run) {
  // A signal that came while the run started ends it before it changes
  // anything; a settings window that has not opened yet stays closed.
  if (RunEndedBySignal()) {
    run.fSettings = !(programState.fHelp || programState.fStatus || programState.fUnload || programState.fLoad ||
                      programState.fInitialize || programState.fExport || programState.fImport);
    return;
  }
  if (programState.fInitialize) {
    const bool fActivated = run.data.pSessionPrf && run.data.pSessionPrf->fActivated;
    programState.fLoad = fActivated;
    programState.fUnload = !fActivated;
    programState.fNoResultMessage = TRUE;
  }
  if (programState.fHelp)
    Help(run);
  else if (!NamedObjectsUsable(run))
    return;
  else if (programState.fExport)
    Export(run);
  else if (programState.fImport)
    Import(run);
  else if (programState.fStatus)
    Status(run);
  else if (programState.fUnload)
    Unload(run);
  else if (programState.fLoad)
    Load(run);
  else
    Settings(run);
}

// A damaged stored list is told once, behind the result of the first run
// that shows one in a box; that run keeps the copy of the damaged list.
void TellDamagedList(Run& run) {
  if (programState.fNoResultMessage || programState.fBatch || !run.data.pActionPrfList) return;
  CHAR szCopy[CCHMAXPATH];
  const std::string count = std::to_string(run.data.pActionPrfList->ulCount);
  switch (SaveDamagedActionPrfList(run.hab, &run.data, szCopy, sizeof szCopy)) {
    case DamagedListCopy::kWritten: run.AppendText(IDM_LIST_DAMAGED, {count, szCopy}); break;
    // Without a copy to remember it by, the damage is told on every such run.
    case DamagedListCopy::kFailed: run.AppendText(IDM_LIST_DAMAGED_NO_COPY, {count, szCopy}); break;
    case DamagedListCopy::kNone:
    case DamagedListCopy::kKept: break;
  }
}

// A bad administrator's profile file is told by the run that made the
// user's first list without it: on standard error, and behind the result
// when a box shows it.
void TellSystemProfilesBad(Run& run) {
  if (!run.data.szSystemPrfError[0]) return;
  CHAR szFormat[CCH_MESSAGE], szText[CCH_MESSAGE];
  run.Message(IDM_SYSTEM_PRFS_BAD, szFormat);
  FillMessage(szFormat, {run.data.szSystemPrfError}, szText, sizeof szText);
  WriteToStandardError(szText);
  if (!programState.fNoResultMessage && !programState.fBatch)
    run.AppendText(IDM_SYSTEM_PRFS_BAD, {run.data.szSystemPrfError});
}

// The settings are written before the result is shown, so that a save that
// fails (a full disk) is part of the result: a run that did what it was
// asked but could not record it has not succeeded, in batch mode neither,
// and its result box tells where the settings were to go.
void SaveSettings(Run& run, bool fEndedBySignal) {
  const std::string file = run.data.szIniFile;
  const APIRET rc = SaveProfileData(run.hab, &run.data);
  if (rc == NO_ERROR) return;
  run.AppendText(IDM_SETTINGS_NOT_SAVED, {file, std::to_string(rc)});
  if (run.exit != ExitStatus::kDone || fEndedBySignal) return;
  run.rc = rc;
  run.exit = ExitStatus::kSettingsNotSaved;
  programState.fNoResultMessage = FALSE;
  programState.fStatus = FALSE;  // a failure, even of a status query
}

// Why the settings cannot be read, before the resource library is there to
// say it in the user's language.
std::string WhySettingsUnreadable(APIRET rc) {
  switch (rc) {
    case ERROR_INVALID_NAME:
      return "The program's directory cannot be named as an OS/2 path: its path holds a backslash.";
    case ERROR_BAD_LENGTH:
    case ERROR_FILENAME_EXCED_RANGE:
      return "The path of the settings file, in the program's directory or beside USER_INI, would be longer "
             "than 259 characters.";
    default: return {};
  }
}

// The run up to its request; the end sequence follows in RunMoltrax.
void Request(Run& run, int argc, char* argv[]) {
  run.hab = WinInitialize(0);
  if (!run.hab) {
    run.rc = 1;
    run.exit = ExitStatus::kNoPresentationManager;
    return;
  }
  run.hmq = WinCreateMsgQueue(run.hab, 0);
  SetRunQueue(run.hmq);
  run.data.hab = run.hab;
  run.rc = LoadProfileData(run.hab, &run.data, PD_ALL);
  if (run.rc != NO_ERROR) {
    run.exit = ExitStatus::kSettingsUnreadable;
    programState.fNoResultMessage = FALSE;
    programState.fBatch = FALSE;
    std::strcpy(run.szTitle, kBuiltInTitle);
    const std::string why = WhySettingsUnreadable(run.rc);
    std::snprintf(run.szText, sizeof run.szText, "%s%s%s", kReadError, why.empty() ? "" : "\r", why.c_str());
    return;
  }
  // A program in a drive's root directory has the drive alone as its
  // directory ("C:"); it becomes current as that root ("C:\").
  const std::string programDir = std::string(run.data.szCallDir) + (std::strlen(run.data.szCallDir) == 2 ? "\\" : "");
  run.rc = ChangeToProgramDir(programDir.c_str(), &run.ulSavedDrive, run.szSavedDir, sizeof run.szSavedDir);
  if (run.rc != NO_ERROR) {
    run.exit = ExitStatus::kNoProgramDirectory;
    return;
  }
  run.fDirChanged = true;
  if (!LoadResourceLibrary(run.hab, &programState.hmodResource, &run.data)) {
    // Its own box has said so; the run did nothing, and its status says that.
    programState.fNoResultMessage = TRUE;
    run.rc = NO_ERROR;
    run.exit = ExitStatus::kNoResourceLibrary;
    return;
  }
  run.Title(IDM_TITLE_INITIALIZING);
  run.rc = ParseCommandLine(argc, argv);
  if (run.rc != NO_ERROR) {
    run.exit = ExitStatus::kInvalidParameter;
    run.Text(IDM_INVALID_PARAMETER);
    return;
  }
  Dispatch(run);
}

}  // namespace

APIRET ChangeToProgramDir(PCSZ pszProgramDir, PULONG pulSavedDrive, PSZ pszSavedDir, ULONG cbSavedDir) {
  if (!pszProgramDir || !pulSavedDrive || !pszSavedDir || cbSavedDir == 0 || std::strlen(pszProgramDir) < 3 ||
      pszProgramDir[1] != ':' || pszProgramDir[2] != '\\')
    return ERROR_INVALID_PARAMETER;
  ULONG ulLogical = 0;
  APIRET rc = DosQueryCurrentDisk(pulSavedDrive, &ulLogical);
  if (rc != NO_ERROR) return rc;
  if (cbSavedDir < 4) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(pszSavedDir, pszProgramDir, 3);
  pszSavedDir[3] = '\0';
  ULONG cbDir = cbSavedDir - 3;
  const char chDrive = static_cast<char>(pszProgramDir[0] & ~0x20);
  rc = DosQueryCurrentDir(static_cast<ULONG>(chDrive - 'A' + 1), reinterpret_cast<PBYTE>(pszSavedDir + 3), &cbDir);
  if (rc != NO_ERROR) return rc;
  rc = DosSetCurrentDir(pszProgramDir);
  if (rc != NO_ERROR) return rc;
  return DosSetDefaultDisk(static_cast<ULONG>(chDrive - 'A' + 1));
}

APIRET RestoreCurrentDir(ULONG ulSavedDrive, PCSZ pszSavedDir) {
  APIRET rc = DosSetCurrentDir(pszSavedDir);
  if (rc != NO_ERROR) return rc;
  return DosSetDefaultDisk(ulSavedDrive);
}

int RunMoltrax(int argc, char* argv[]) {
  RunSignalHandler signalHandler;
  Run run;
  Request(run, argc, argv);
  // A run whose request a signal ended reports nothing: nobody waits for it.
  const bool fEndedBySignal = RunEndedBySignal() && !run.fSettings;
  if (fEndedBySignal) programState.fNoResultMessage = TRUE;
  TellDamagedList(run);
  TellSystemProfilesBad(run);
  if (run.hab) SaveSettings(run, fEndedBySignal);
  if (!programState.fNoResultMessage) ShowResultMessage(run.rc, run.szTitle, run.szText);
  // A signal may also come while the result box waits: it ends the box and
  // the run.
  if (RunEndedBySignal() && !run.fSettings) run.exit = ExitStatusOfSignal(RunEndedBySignal());
  delete run.data.pSessionPrf;
  if (run.data.pActionPrfList) DosFreeMem(run.data.pActionPrfList);
  if (programState.hmodResource) WinDeleteLibrary(run.hab, programState.hmodResource);
  SetRunQueue(NULLHANDLE);
  if (run.hmq) WinDestroyMsgQueue(run.hmq);
  if (run.hab) WinTerminate(run.hab);
  if (run.fDirChanged) RestoreCurrentDir(run.ulSavedDrive, run.szSavedDir);
  return static_cast<int>(run.exit);
}
