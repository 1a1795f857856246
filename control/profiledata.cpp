#include "profiledata.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "actionprflist.h"
#include "actionprfwalk.h"
#include "predefined.h"
#include "systemprofiles.h"

namespace {

constexpr char kApp[] = "Moltrax!";
constexpr char kIniName[] = "\\MOLTRAX.INI";
constexpr char kDefaultVersion[] = "V2.0";
constexpr char kDefaultLanguage[] = "ENG";
constexpr char kTestWrite[] = "TestWrite";

APIRET LastPmError(HAB hab) { return ERRORIDERROR(WinGetLastError(hab)); }

// The whole value of key as stored; empty when there is none.
std::string StoredValue(HINI hini, const char* pszKey) {
  ULONG cb = 0;
  if (!PrfQueryProfileSize(hini, kApp, pszKey, &cb) || cb == 0) return {};
  std::string value(cb, '\0');
  if (!PrfQueryProfileData(hini, kApp, pszKey, value.data(), &cb)) return {};
  value.resize(cb);
  return value;
}

// The program's directory: its executable's name cut at the last backslash.
APIRET QueryCallDir(ProfileData* pData) {
  APIRET rc = DosQueryModuleName(NULLHANDLE, sizeof pData->szCallDir, pData->szCallDir);
  if (rc != NO_ERROR) return rc;
  if (char* pszSlash = std::strrchr(pData->szCallDir, '\\')) *pszSlash = '\0';
  return NO_ERROR;
}

// Reads key into pv; true only when the value has exactly cb bytes. The size
// is asked first: a longer value would otherwise come back cut to fit.
bool ReadExactly(HINI hini, const char* pszKey, void* pv, ULONG cb) {
  ULONG cbValue = 0;
  if (!PrfQueryProfileSize(hini, kApp, pszKey, &cbValue) || cbValue != cb) return false;
  ULONG cbRead = cb;
  return PrfQueryProfileData(hini, kApp, pszKey, pv, &cbRead) && cbRead == cb;
}

// A language code is three letters and a NUL; four bytes without the NUL
// would run into whatever follows wherever the code is used as a text.
bool ReadLanguage(HINI hini, PSZ pszLanguage) {
  return ReadExactly(hini, "Language", pszLanguage, 4) && pszLanguage[3] == '\0';
}

// Opens the settings file in the directory of USER_INI, recording whether the
// program was last called from another directory.
APIRET OpenBesideUserIni(HAB hab, ProfileData* pData) {
  PCSZ pszUserIni = nullptr;
  APIRET rc = DosScanEnv("USER_INI", &pszUserIni);
  if (rc != NO_ERROR) return rc;
  // A name cut to fit would lead the settings into another directory.
  if (std::strlen(pszUserIni) >= sizeof pData->szIniFile) return ERROR_FILENAME_EXCED_RANGE;
  std::snprintf(pData->szIniFile, sizeof pData->szIniFile, "%s", pszUserIni);
  char* pszSlash = std::strrchr(pData->szIniFile, '\\');
  if (!pszSlash) return ERROR_INVALID_DATA;
  *pszSlash = '\0';
  if (std::strlen(pData->szIniFile) + std::strlen(kIniName) >= sizeof pData->szIniFile)
    return ERROR_FILENAME_EXCED_RANGE;
  std::strcat(pData->szIniFile, kIniName);
  pData->hini = PrfOpenProfile(hab, pData->szIniFile);
  if (!pData->hini) return LastPmError(hab);
  CHAR szStored[CCHMAXPATH] = {};
  ULONG cb = sizeof szStored;
  if (!PrfQueryProfileData(pData->hini, kApp, "CallDir", szStored, &cb) ||
      std::strncmp(szStored, pData->szCallDir, sizeof szStored) != 0)
    pData->fIniMoved = TRUE;
  if (!PrfWriteProfileData(pData->hini, kApp, "CallDir", pData->szCallDir,
                           static_cast<ULONG>(std::strlen(pData->szCallDir) + 1)))
    return LastPmError(hab);
  return NO_ERROR;
}

// Opens MOLTRAX.INI in the program's directory when a write there succeeds,
// else beside the user profile.
APIRET OpenSettingsFile(HAB hab, ProfileData* pData) {
  const std::string file = std::string(pData->szCallDir) + kIniName;
  if (file.size() >= sizeof pData->szIniFile) return ERROR_FILENAME_EXCED_RANGE;
  std::memcpy(pData->szIniFile, file.c_str(), file.size() + 1);
  pData->hini = PrfOpenProfile(hab, pData->szIniFile);
  if (!pData->hini) return LastPmError(hab);
  if (PrfWriteProfileData(pData->hini, kApp, kTestWrite, kTestWrite, sizeof kTestWrite)) {
    PrfWriteProfileData(pData->hini, kApp, kTestWrite, nullptr, 0);
    return NO_ERROR;
  }
  PrfCloseProfile(pData->hini);
  pData->hini = NULLHANDLE;
  return OpenBesideUserIni(hab, pData);
}

APIRET ReadSessionPrf(ProfileData* pData) {
  delete pData->pSessionPrf;
  pData->pSessionPrf = new (std::nothrow) SessionPrf{};
  if (!pData->pSessionPrf) return ERROR_NOT_ENOUGH_MEMORY;
  ULONG cb = sizeof(SessionPrf);
  if (!PrfQueryProfileData(pData->hini, kApp, "SessionPrf", pData->pSessionPrf, &cb))
    *pData->pSessionPrf = SessionPrf{1, 0, 0, 0};
  return NO_ERROR;
}

// A stored list may be damaged: it is cut at its first record that is not
// whole inside the value as stored, so that nothing behind it is ever
// published to the hooks. True when the value was damaged: records were cut
// off, or bytes lie behind the last record the header counts.
bool CutToStoredValue(PActionPrfList pList, ULONG cbValue, ULONG cbCommitted) {
  if (cbValue < sizeof(ActionPrfList)) {
    pList->ulCount = 0;
    return true;
  }
  const ULONG ulStored = pList->ulCount;
  pList->cbCommitted = cbValue;
  const ActionPrfWalk walk = MeasureActionPrfList(pList);
  pList->ulCount = walk.ulCount;
  pList->cbCommitted = cbCommitted;
  return walk.ulCount != ulStored || walk.cbUsed != cbValue;
}

APIRET ReadActionPrfList(HAB hab, ProfileData* pData) {
  ULONG cbValue = 0;
  // The builder's result is the window manager's error as it was: asking
  // again would read an error that the first query already cleared.
  if (!PrfQueryProfileSize(pData->hini, kApp, "ActionPrfList", &cbValue))
    return CreateFirstActionPrfs(hab, pData, pData->szSystemPrfError, sizeof pData->szSystemPrfError);
  // A value that no list can be, empty or beyond the largest list, is a
  // damaged list like any other: read as far as a list can hold it.
  const ULONG cbList = std::min<ULONG>(cbValue, ACTIONPRFLIST_MAXCB);
  APIRET rc = ResetActionPrfList(&pData->pActionPrfList, std::max<ULONG>(cbList, sizeof(ActionPrfList)));
  if (rc != NO_ERROR) return rc;
  const ULONG cbCommitted = pData->pActionPrfList->cbCommitted;
  ULONG cbRead = cbList;
  if (!PrfQueryProfileData(pData->hini, kApp, "ActionPrfList", pData->pActionPrfList, &cbRead)) {
    rc = LastPmError(hab);
    DosFreeMem(pData->pActionPrfList);
    pData->pActionPrfList = nullptr;
    return rc;
  }
  pData->fActionPrfListDamaged = CutToStoredValue(pData->pActionPrfList, cbRead, cbCommitted) || cbValue > cbList;
  pData->fActionPrfListChanged = FALSE;
  RefreshPredefinedTexts(hab, pData->pActionPrfList);
  return NO_ERROR;
}

}  // namespace

APIRET LoadProfileData(HAB hab, ProfileData* pData, ULONG ulItems) {
  if (!pData) return ERROR_INVALID_PARAMETER;
  // Without its own directory the program knows no place for its settings:
  // a guess could write them anywhere.
  APIRET result = QueryCallDir(pData);
  if (result != NO_ERROR) return result;
  if (!pData->hini) {
    APIRET rc = OpenSettingsFile(hab, pData);
    if (rc != NO_ERROR) return rc;
  }
  if ((ulItems & PD_VERSION) && !ReadExactly(pData->hini, "Version", pData->szVersion, sizeof pData->szVersion))
    std::memcpy(pData->szVersion, kDefaultVersion, sizeof kDefaultVersion);
  if ((ulItems & PD_LANGUAGE) && !ReadLanguage(pData->hini, pData->szLanguage))
    std::memcpy(pData->szLanguage, kDefaultLanguage, sizeof kDefaultLanguage);
  if (ulItems & PD_WINDOWPOS) {
    std::snprintf(pData->szSwpKey, sizeof pData->szSwpKey, "SWP_%ux%u",
                  static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN)),
                  static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)));
    if (!ReadExactly(pData->hini, pData->szSwpKey, &pData->swpSettings, sizeof pData->swpSettings))
      pData->swpSettings = SWP{};
  }
  if (ulItems & PD_SESSIONPRF) {
    APIRET rc = ReadSessionPrf(pData);
    if (rc != NO_ERROR) result = rc;
  }
  if (ulItems & PD_ACTIONPRFLIST) {
    APIRET rc = ReadActionPrfList(hab, pData);
    if (rc != NO_ERROR) return rc;
  }
  return result;
}

DamagedListCopy SaveDamagedActionPrfList(HAB hab, ProfileData* pData, PSZ pszCopy, ULONG cbCopy) {
  if (!pData || !pData->hini || !pData->fActionPrfListDamaged || !pszCopy || cbCopy == 0)
    return DamagedListCopy::kNone;
  std::string copy = pData->szIniFile;
  copy.erase(copy.rfind('\\') + 1);
  copy += DAMAGED_LIST_FILE;
  std::snprintf(pszCopy, cbCopy, "%s", copy.c_str());
  const std::string damaged = StoredValue(pData->hini, "ActionPrfList");
  HINI hiniCopy = PrfOpenProfile(hab, copy.c_str());
  if (!hiniCopy) return DamagedListCopy::kFailed;
  if (StoredValue(hiniCopy, "ActionPrfList") == damaged) {
    PrfCloseProfile(hiniCopy);
    return DamagedListCopy::kKept;
  }
  const bool fWritten =
      PrfWriteProfileData(hiniCopy, kApp, "ActionPrfList", damaged.data(), static_cast<ULONG>(damaged.size()));
  // The copy reaches its file when the profile is closed.
  const bool fClosed = PrfCloseProfile(hiniCopy);
  return fWritten && fClosed ? DamagedListCopy::kWritten : DamagedListCopy::kFailed;
}

APIRET SaveProfileData(HAB hab, ProfileData* pData) {
  if (!pData) return ERROR_INVALID_PARAMETER;
  if (!pData->hini) return NO_ERROR;
  // Only items the record holds are written, so that a value that failed to
  // read is never overwritten or deleted.
  if (pData->szSwpKey[0] &&
      !PrfWriteProfileData(pData->hini, kApp, pData->szSwpKey, &pData->swpSettings, sizeof pData->swpSettings))
    return LastPmError(hab);
  if (pData->szVersion[0] &&
      !PrfWriteProfileData(pData->hini, kApp, "Version", pData->szVersion, sizeof pData->szVersion))
    return LastPmError(hab);
  if (pData->pSessionPrf &&
      !PrfWriteProfileData(pData->hini, kApp, "SessionPrf", pData->pSessionPrf, sizeof(SessionPrf)))
    return LastPmError(hab);
  if (pData->pActionPrfList && pData->fActionPrfListDamaged && pData->fActionPrfListChanged) {
    CHAR szCopy[CCHMAXPATH];
    SaveDamagedActionPrfList(hab, pData, szCopy, sizeof szCopy);
  }
  if (pData->pActionPrfList && (!pData->fActionPrfListDamaged || pData->fActionPrfListChanged)) {
    const ULONG cbList = CompactActionPrfList(pData->pActionPrfList);
    if (!PrfWriteProfileData(pData->hini, kApp, "ActionPrfList", pData->pActionPrfList, cbList))
      return LastPmError(hab);
  }
  if (!PrfCloseProfile(pData->hini)) return LastPmError(hab);
  pData->hini = NULLHANDLE;
  return NO_ERROR;
}
