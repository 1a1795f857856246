// The settings of one run, read from and written back to MOLTRAX.INI.
#pragma once

#include "actionprf.h"
#include "os2.h"

#pragma pack(push, 4)
struct SessionPrf {
  ULONG fInitDefaults;
  ULONG fActivated;
  ULONG fSeparateProcess;
  ULONG fUnloadOnDeactivation;
};
#pragma pack(pop)
static_assert(sizeof(SessionPrf) == 16);

struct ProfileData {
  HAB hab;
  HINI hini;
  BOOL fIniMoved;
  CHAR szIniFile[CCHMAXPATH];
  CHAR szCallDir[CCHMAXPATH];
  SWP swpSettings;
  CHAR szSwpKey[32];
  CHAR szVersion[6];
  CHAR szLanguage[4];
  SessionPrf* pSessionPrf;
  PActionPrfList pActionPrfList;
};

#define PD_WINDOWPOS 0x01
#define PD_VERSION 0x02
#define PD_LANGUAGE 0x04
#define PD_SESSIONPRF 0x08
#define PD_ACTIONPRFLIST 0x10
#define PD_ALL 0xFFFFFFFF

// Reads the items of the settings file into pData, opening the file first
// when it is not open yet (in the program's directory when it can be
// written, else beside the user profile named by USER_INI).
APIRET LoadProfileData(HAB hab, ProfileData* pData, ULONG ulItems);
// Writes every item pData holds and closes the file.
APIRET SaveProfileData(HAB hab, ProfileData* pData);
