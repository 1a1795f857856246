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
  // A stored "ActionPrfList" that was damaged: the list holds the records
  // before the damage, and the stored value is left as it is (nothing behind
  // the damage is lost) unless the user changes the list.
  BOOL fActionPrfListDamaged;
  BOOL fActionPrfListChanged;  // the user changed the list during the run
  // What was wrong with the administrator's profile file that a first list
  // left out; empty when nothing was.
  CHAR szSystemPrfError[512];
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
// Writes every item pData holds and closes the file. A damaged stored list
// is written over only when the user changed the list, and then only after a
// copy of it was kept (SaveDamagedActionPrfList).
APIRET SaveProfileData(HAB hab, ProfileData* pData);

// The file beside the settings file that keeps a damaged stored list: the
// value under the same application and key, in a profile file of its own.
#define DAMAGED_LIST_FILE "MOLTRAX.DMG"
// What became of the copy of a damaged stored list.
enum class DamagedListCopy {
  kNone,     // the list is not damaged
  kWritten,  // the copy was written now
  kKept,     // the copy holds these bytes already: the user was told
  kFailed,   // the copy cannot be written (a pipe, a directory, a full disk where it goes)
};
// Copies a damaged stored "ActionPrfList" into DAMAGED_LIST_FILE, whose name
// goes to pszCopy.
DamagedListCopy SaveDamagedActionPrfList(HAB hab, ProfileData* pData, PSZ pszCopy, ULONG cbCopy);
