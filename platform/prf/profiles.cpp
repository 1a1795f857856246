// The profile API: open profiles by handle, each with the contents of its
// file held in memory. Changes are kept there, so the process reads its own
// writes at once, and reach the file in one replacement when the profile is
// closed, or when the process ends with the profile still open: a run that
// writes many values replaces the file once, and a crash leaves the old file
// whole. The first change prepares that replacement, so a change that the
// file cannot take fails at once. Changes that leave the contents of an
// existing file as they were (a write probe that deletes what it wrote, the
// same values written again) replace nothing: the file is not written, nor
// flushed to disk.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

#include "os2.h"
#include "paths.h"
#include "pm.h"
#include "profilefile.h"

namespace prf {
namespace {

struct OpenProfile {
  std::string hostPath;
  ProfileContents contents;
  ProfileContents onFile;  // what the file held when the profile was opened
  std::unique_ptr<ProfileReplacement> replacement;  // from the first change until the file is replaced
};

struct ProfileTable {
  std::mutex mutex;
  std::map<HINI, OpenProfile> profiles;
  HINI next = 1;
};

ProfileTable& Table() {
  static ProfileTable* table = new ProfileTable;  // lives until the process ends
  return *table;
}

// The open profile of hini, with the table locked while the caller uses it.
class LockedProfile {
 public:
  explicit LockedProfile(HINI hini) : lock_(Table().mutex) {
    auto it = Table().profiles.find(hini);
    if (it != Table().profiles.end()) profile_ = &it->second;
  }
  OpenProfile& operator*() const { return *profile_; }
  OpenProfile* operator->() const { return profile_; }
  explicit operator bool() const { return profile_ != nullptr; }

 private:
  std::lock_guard<std::mutex> lock_;
  OpenProfile* profile_ = nullptr;
};

// The profile's changes reach its file: 0, or the PMERR_* code why not. A
// replacement that would write what the file held when the profile was
// opened, while the file is still there, is dropped with its new file.
USHORT Save(OpenProfile& profile) {
  const std::unique_ptr<ProfileReplacement> replacement = std::move(profile.replacement);
  if (!replacement) return 0;
  struct stat st;
  if (profile.contents == profile.onFile && stat(profile.hostPath.c_str(), &st) == 0) return 0;
  return replacement->Commit(profile.contents);
}

// The changes of profiles still open when the process ends reach their files.
// At exit another thread may be inside a profile call, or ended while it
// held the table: the files are saved when the table can be had within a
// second, and the exit never waits longer than that.
void ReplaceUnclosedFiles() {
  std::unique_lock guard(Table().mutex, std::defer_lock);
  for (int attempt = 0; attempt < 100 && !guard.try_lock(); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!guard.owns_lock()) return;
  for (auto& [hini, profile] : Table().profiles) Save(profile);
}

void ReplaceUnclosedFilesAtExit() {
  static std::once_flag once;
  std::call_once(once, [] { std::atexit(ReplaceUnclosedFiles); });
}

// Sets the last error; the FALSE (or null handle) of a failed call.
ULONG Fail(USHORT error) {
  pm::SetLastError(error);
  return FALSE;
}

// The value of app/key, or null with the error set.
const std::string* FindValue(const OpenProfile& profile, PCSZ app, PCSZ key) {
  if (!app || !key) {
    pm::SetLastError(PMERR_INVALID_PARAMETERS);
    return nullptr;
  }
  auto application = profile.contents.find(app);
  if (application != profile.contents.end()) {
    auto value = application->second.find(key);
    if (value != application->second.end()) return &value->second;
  }
  pm::SetLastError(PMERR_NOT_IN_IDX);
  return nullptr;
}

// The contents after the write: a value stored, a key deleted (null data of
// length 0) or an application deleted (null key). Deleting what is not there
// is PMERR_NOT_IN_IDX.
std::variant<ProfileContents, USHORT> Changed(ProfileContents contents, PCSZ app, PCSZ key,
                                              const void* data, ULONG cb) {
  if (!app || (!data && cb != 0)) return USHORT{PMERR_INVALID_PARAMETERS};
  if (!key) {
    if (contents.erase(app) == 0) return USHORT{PMERR_NOT_IN_IDX};
    return contents;
  }
  if (data) {
    contents[app][key].assign(static_cast<const char*>(data), cb);
    return contents;
  }
  auto application = contents.find(app);
  if (application == contents.end() || application->second.erase(key) == 0) {
    return USHORT{PMERR_NOT_IN_IDX};
  }
  if (application->second.empty()) contents.erase(application);  // its last key went
  return contents;
}

}  // namespace
}  // namespace prf

using namespace prf;

extern "C" {

HINI APIENTRY PrfOpenProfile(HAB, PCSZ pszFileName) {
  auto hostPath = pszFileName ? os2::HostPathFromOs2(pszFileName) : std::nullopt;
  if (!hostPath) return Fail(PMERR_OPENING_INI_FILE);
  auto read = ReadProfileFile(*hostPath);
  if (auto* error = std::get_if<USHORT>(&read)) return Fail(*error);
  ProfileContents contents = std::get<ProfileContents>(std::move(read));
  std::lock_guard guard(Table().mutex);
  HINI hini = Table().next++;
  Table().profiles[hini] = {*hostPath, contents, std::move(contents), nullptr};
  return hini;
}

BOOL APIENTRY PrfCloseProfile(HINI hini) {
  std::lock_guard guard(Table().mutex);
  auto it = Table().profiles.find(hini);
  if (it == Table().profiles.end()) return Fail(PMERR_INVALID_INI_FILE_HANDLE);
  const USHORT error = Save(it->second);
  Table().profiles.erase(it);
  return error ? Fail(error) : TRUE;
}

BOOL APIENTRY PrfQueryProfileSize(HINI hini, PCSZ pszAppName, PCSZ pszKeyName, PULONG pcb) {
  LockedProfile profile(hini);
  if (!profile) return Fail(PMERR_INVALID_INI_FILE_HANDLE);
  if (!pcb) return Fail(PMERR_INVALID_PARAMETERS);
  const std::string* value = FindValue(*profile, pszAppName, pszKeyName);
  if (!value) return FALSE;
  *pcb = static_cast<ULONG>(value->size());
  return TRUE;
}

BOOL APIENTRY PrfQueryProfileData(HINI hini, PCSZ pszAppName, PCSZ pszKeyName, PVOID pBuffer,
                                  PULONG pcb) {
  LockedProfile profile(hini);
  if (!profile) return Fail(PMERR_INVALID_INI_FILE_HANDLE);
  if (!pcb || (!pBuffer && *pcb != 0)) return Fail(PMERR_INVALID_PARAMETERS);
  const std::string* value = FindValue(*profile, pszAppName, pszKeyName);
  if (!value) return FALSE;
  ULONG copied = std::min<ULONG>(*pcb, static_cast<ULONG>(value->size()));
  if (copied) value->copy(static_cast<char*>(pBuffer), copied);
  *pcb = copied;
  return TRUE;
}

BOOL APIENTRY PrfWriteProfileData(HINI hini, PCSZ pszAppName, PCSZ pszKeyName, const void* pData,
                                  ULONG cb) {
  LockedProfile profile(hini);
  if (!profile) return Fail(PMERR_INVALID_INI_FILE_HANDLE);
  auto changed = Changed(profile->contents, pszAppName, pszKeyName, pData, cb);
  if (auto* error = std::get_if<USHORT>(&changed)) return Fail(*error);
  if (!profile->replacement) {
    auto prepared = ProfileReplacement::Prepare(profile->hostPath);
    if (auto* error = std::get_if<USHORT>(&prepared)) return Fail(*error);
    profile->replacement = std::get<std::unique_ptr<ProfileReplacement>>(std::move(prepared));
    ReplaceUnclosedFilesAtExit();
  }
  profile->contents = std::get<ProfileContents>(std::move(changed));
  return TRUE;
}

}  // extern "C"
