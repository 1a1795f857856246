#include "startup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "commandline.h"
#include "eventsem.h"
#include "hookhostcontrol.h"
#include "moltrax_names.h"
#include "profiledata.h"
#include "programstate.h"
#include "resourceids.h"
#include "resourcelib.h"
#include "settings/settingswindow.h"

namespace {

constexpr char kBuiltInTitle[] = "Moltrax!";
constexpr char kReadError[] = "Error on reading  Moltrax! profile data.";
constexpr char kHelpTitle[] = "Moltrax! V2.0";

// A signal (Ctrl+Break, a request to end) closes the settings window, so the
// run ends through its normal end; without the window it is ignored.
ULONG APIENTRY SignalHandler(PEXCEPTIONREPORTRECORD pReport, PEXCEPTIONREGISTRATIONRECORD, PCONTEXTRECORD, PVOID) {
  if (pReport->ExceptionNum != XCPT_SIGNAL) return XCPT_CONTINUE_SEARCH;
  WinPostMsg(programState.hwndSettingsFrame, WMU_CLOSE, nullptr, nullptr);
  return XCPT_CONTINUE_EXECUTION;
}

// Everything the run acquires, given back in the order of the end sequence.
struct Run {
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  ProfileData data{};
  APIRET rc = NO_ERROR;
  CHAR szTitle[CCH_MESSAGE] = {};
  CHAR szText[CCH_MESSAGE] = {};
  ULONG ulSavedDrive = 0;
  CHAR szSavedDir[CCHMAXPATH] = {};
  bool fDirChanged = false;

  PCSZ Message(ULONG ulId, PSZ pszBuffer) {
    return LoadResText(RESTEXT_MESSAGE, hab, programState.hmodResource, ulId, pszBuffer, CCH_MESSAGE);
  }
  void Text(ULONG ulId) { Message(ulId, szText); }
  void Title(ULONG ulId) { Message(ulId, szTitle); }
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
  run.Title(IDM_TITLE_STATUS);
  run.Text(run.rc == NO_ERROR ? IDM_ACTIVE : IDM_NOT_ACTIVE);
}

// An /Initialize run that reaches the state it wants, or finds it reached
// already, is silent and succeeds; any other run reports with ulText.
void ReportReached(Run& run, ULONG ulText) {
  if (!programState.fInitialize) {
    run.Text(ulText);
    return;
  }
  run.rc = NO_ERROR;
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
    ReportReached(run, IDM_NOT_ACTIVE);
  } else if (run.rc == 1) {
    run.Text(IDM_CANNOT_UNLOAD);
  }
  if (run.rc != NO_ERROR) programState.fNoResultMessage = FALSE;
}

void Load(Run& run) {
  EventSem initActive;
  if (programState.fInitialize) {
    run.rc = initActive.Create(SEM_INITACTIVE);
    if (run.rc != NO_ERROR) return;  // another /Initialize run is loading
  }
  run.rc = LoadHookHost(&run.data);
  if (run.rc == NO_ERROR) {
    ReportReached(run, IDM_LOADED);
    if (run.data.pSessionPrf) run.data.pSessionPrf->fActivated = 1;
  } else if (run.rc == ERROR_ACCESS_DENIED) {
    ReportReached(run, IDM_ALREADY_ACTIVE);
  } else {
    run.Text(IDM_CANNOT_INITIALIZE);
  }
  programState.fNoResultMessage = FALSE;
}

void Settings(Run& run) {
  EventSem guiActive;
  run.rc = guiActive.Create(SEM_GUIACTIVE);
  if (run.rc != NO_ERROR) {
    run.Text(IDM_GUI_ACTIVE);
    programState.fNoResultMessage = FALSE;
    return;
  }
  if (run.data.fIniMoved) {
    CHAR szFormat[CCH_MESSAGE], szMoved[CCH_MESSAGE];
    run.Message(IDM_INI_MOVED, szFormat);
    std::string text = szFormat;
    size_t at = 0;  // a directory's own "%s" is text, not a place to fill
    for (PCSZ pszValue : {static_cast<PCSZ>(run.data.szCallDir), static_cast<PCSZ>(run.data.szIniFile)}) {
      at = text.find("%s", at);
      if (at == std::string::npos) break;
      text.replace(at, 2, pszValue);
      at += std::strlen(pszValue);
    }
    std::snprintf(szMoved, sizeof szMoved, "%s", text.c_str());
    ShowResultMessage(NO_ERROR, run.szTitle, szMoved);
  }
  QMSG qmsg;
  if (!RunSettingsWindow(run.hab, &qmsg, programState.hmodResource, &run.data, &programState.hwndSettingsFrame)) {
    run.rc = ERRORIDERROR(WinGetLastError(run.hab));
    run.Text(IDM_CANNOT_INITIALIZE);
    programState.fNoResultMessage = FALSE;
  }
  programState.hwndSettingsFrame = NULLHANDLE;
}

void Dispatch(Run& run) {
  if (programState.fInitialize) {
    const bool fActivated = run.data.pSessionPrf && run.data.pSessionPrf->fActivated;
    programState.fLoad = fActivated;
    programState.fUnload = !fActivated;
    programState.fNoResultMessage = TRUE;
  }
  if (programState.fHelp)
    Help(run);
  else if (programState.fStatus)
    Status(run);
  else if (programState.fUnload)
    Unload(run);
  else if (programState.fLoad)
    Load(run);
  else
    Settings(run);
}

// Steps 2 to 10 of the run; the end sequence follows in RunMoltrax.
void Request(Run& run, int argc, char* argv[]) {
  run.hab = WinInitialize(0);
  if (!run.hab) {
    run.rc = 1;
    return;
  }
  run.hmq = WinCreateMsgQueue(run.hab, 0);
  run.data.hab = run.hab;
  run.rc = LoadProfileData(run.hab, &run.data, PD_ALL);
  if (run.rc != NO_ERROR) {
    programState.fNoResultMessage = FALSE;
    programState.fBatch = FALSE;
    std::strcpy(run.szTitle, kBuiltInTitle);
    std::strcpy(run.szText, kReadError);
    return;
  }
  run.rc = ChangeToProgramDir(run.data.szCallDir, &run.ulSavedDrive, run.szSavedDir, sizeof run.szSavedDir);
  if (run.rc != NO_ERROR) return;
  run.fDirChanged = true;
  if (!LoadResourceLibrary(run.hab, &programState.hmodResource, &run.data)) {
    programState.fNoResultMessage = TRUE;
    run.rc = NO_ERROR;
    return;
  }
  run.Title(IDM_TITLE_INITIALIZING);
  run.rc = ParseCommandLine(argc, argv);
  if (run.rc != NO_ERROR) {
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
  EXCEPTIONREGISTRATIONRECORD registration{nullptr, SignalHandler};
  DosSetExceptionHandler(&registration);
  Run run;
  Request(run, argc, argv);
  if (!programState.fNoResultMessage) ShowResultMessage(run.rc, run.szTitle, run.szText);
  if (run.hab) SaveProfileData(run.hab, &run.data);
  delete run.data.pSessionPrf;
  if (run.data.pActionPrfList) DosFreeMem(run.data.pActionPrfList);
  if (programState.hmodResource) WinDeleteLibrary(run.hab, programState.hmodResource);
  if (run.hmq) WinDestroyMsgQueue(run.hmq);
  if (run.hab) WinTerminate(run.hab);
  if (run.fDirChanged) RestoreCurrentDir(run.ulSavedDrive, run.szSavedDir);
  DosUnsetExceptionHandler(&registration);
  return static_cast<int>(run.rc);
}
