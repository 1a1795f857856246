#include "testpredefined.h"

#include <algorithm>
#include <string>
#include <vector>

#include "actionprflist.h"
#include "resourceids.h"
#include "resourcelib.h"
#include "settingswindow.h"

namespace {

// The session types of the test, in the order they are started, and the
// profile that answers the closing of each.
struct TestSession {
  USHORT usType;
  ULONG ulPredefinedId;
  ULONG ulNameId;
};
constexpr TestSession kSessions[] = {
    {SSF_TYPE_WINDOWABLEVIO, PREDEFINED_WIN_CLOSE, IDS_SESSION_NAME_FIRST},
    {SSF_TYPE_FULLSCREEN, PREDEFINED_FS_CLOSE, IDS_SESSION_NAME_FIRST + 1},
    {SSF_TYPE_WINDOWEDVDM, PREDEFINED_WIN_CLOSE, IDS_SESSION_NAME_FIRST + 2},
    {SSF_TYPE_VDM, PREDEFINED_WIN_CLOSE, IDS_SESSION_NAME_FIRST + 3},
};
constexpr ULONG kTestedIds[] = {PREDEFINED_WIN_CLOSE, PREDEFINED_FS_CLOSE};

class TestRun {
 public:
  TestRun(HWND hwndPage, HMODULE hmod) : hab_(WinQueryAnchorBlock(hwndPage)), hmod_(hmod) {
    Load(RESTEXT_MESSAGE, IDM_TEST_TITLE, szTitle_);
  }

  std::string Text(ULONG ulKind, ULONG ulId) {
    CHAR sz[CCH_MESSAGE];
    return Load(ulKind, ulId, sz);
  }

  // Only an answer of the user goes on: a box that could not be shown or
  // was ended by a signal (MBID_ERROR) counts as Cancel.
  ULONG Ask(const std::string& text, ULONG flStyle) {
    return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), szTitle_, 0,
                         flStyle | MB_ICONQUESTION | MB_MOVEABLE);
  }

  void Tell(const std::string& text, ULONG flIcon) {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), szTitle_, 0, MB_OK | flIcon | MB_MOVEABLE);
  }

  // The label of a predefined profile in message 0x337: exactly one %s,
  // filled within the buffer, whatever else the library's text holds.
  std::string ActivateQuestion(ULONG ulPredefinedId) {
    CHAR szFormat[CCH_MESSAGE], szLabel[CCH_MESSAGE], szQuestion[CCH_MESSAGE];
    Load(RESTEXT_MESSAGE, IDM_TEST_ACTIVATE, szFormat);
    Load(RESTEXT_STRING, ulPredefinedId, szLabel);
    FillMessage(szFormat, {szLabel}, szQuestion, sizeof szQuestion);
    return std::string(szQuestion) + Text(RESTEXT_MESSAGE, IDM_TEST_YES_NO_CANCEL);
  }

 private:
  PCSZ Load(ULONG ulKind, ULONG ulId, CHAR (&sz)[CCH_MESSAGE]) {
    return LoadResText(ulKind, hab_, hmod_, ulId, sz, sizeof sz);
  }

  HAB hab_;
  HMODULE hmod_;
  CHAR szTitle_[CCH_MESSAGE];
};

APIRET StartTestSession(TestRun &run, const TestSession &session, const std::string &name) {
  std::string title = run.Text(RESTEXT_MESSAGE, IDM_TEST_SESSION_TITLE) + name;
  CHAR szObject[CCH_MESSAGE] = {};
  STARTDATA sd{};
  sd.Length = 60;
  sd.Related = SSF_RELATED_INDEPENDENT;
  sd.FgBg = SSF_FGBG_BACK;
  sd.TraceOpt = SSF_TRACEOPT_NONE;
  sd.PgmTitle = title.data();
  sd.InheritOpt = SSF_INHERTOPT_PARENT;
  sd.SessionType = session.usType;
  sd.ObjectBuffer = szObject;
  sd.ObjectBuffLen = sizeof szObject;
  ULONG ulSession = 0;
  PID pid = 0;
  return DosStartSession(&sd, &ulSession, &pid);
}

}  // namespace

BOOL TestPredefinedProfiles(HWND hwndPage, HMODULE hmodResource, PActionPrfList pList) {
  TestRun run(hwndPage, hmodResource);
  if (run.Ask(run.Text(RESTEXT_MESSAGE, IDM_TEST_QUESTION) + run.Text(RESTEXT_MESSAGE, IDM_TEST_GO_ON), MB_OKCANCEL) !=
      MBID_OK)
    return TRUE;

  std::vector<ULONG> tested;
  std::vector<PActionPrf> activated;
  for (ULONG ulId : kTestedIds) {
    PActionPrf pPrf = FindPredefinedActionPrf(pList, ulId);
    if (pPrf && !pPrf->fActive) {
      const ULONG ulAnswer = run.Ask(run.ActivateQuestion(ulId), MB_YESNOCANCEL);
      if (ulAnswer == MBID_NO) continue;
      if (ulAnswer != MBID_YES) {
        // Cancelled: what the user sees, what the hooks use and what is
        // saved stay as they were before the test.
        for (PActionPrf pUndo : activated) pUndo->fActive = 0;
        return TRUE;
      }
      pPrf->fActive = 1;
      activated.push_back(pPrf);
    }
    tested.push_back(ulId);
  }
  if (!activated.empty()) {
    // An activation is the user's change of the list, stored at the end of
    // the run also over a damaged stored list.
    if (const PageData* page = PageDataOf(hwndPage); page && page->pProfileData)
      page->pProfileData->fActionPrfListChanged = TRUE;
    WinSendMsg(hwndPage, WMU_INITCONTROLS, nullptr, nullptr);
    WinSendMsg(hwndPage, WMU_APPLY, nullptr, nullptr);
  }

  std::string started, failed;
  for (const TestSession &session : kSessions) {
    if (std::find(tested.begin(), tested.end(), session.ulPredefinedId) == tested.end()) continue;
    const std::string name = run.Text(RESTEXT_STRING, session.ulNameId);
    if (const APIRET rc = StartTestSession(run, session, name); rc != NO_ERROR)
      failed += name + " (" + std::to_string(rc) + ")\r";
    else
      started += name + "\r";
  }
  std::string result =
      run.Text(RESTEXT_MESSAGE, IDM_TEST_CREATED) + started + run.Text(RESTEXT_MESSAGE, IDM_TEST_CLOSE_THEM);
  if (!failed.empty()) result.append("\r").append(run.Text(RESTEXT_MESSAGE, IDM_TEST_NOT_STARTED)).append(failed);
  run.Tell(result, failed.empty() ? MB_INFORMATION : MB_WARNING);
  return TRUE;
}
