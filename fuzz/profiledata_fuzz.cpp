// libFuzzer target: the settings reader on the bytes of a settings file
// (MOLTRAX.INI). A file that is not a well-formed profile must fail to open;
// one that opens must be read with every item (and read again as the Undo
// buttons do), written back and released as the program's start-up does, and
// what was written must open again.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "os2.h"
#include "profiledata.h"

namespace {

// Stops the run: libFuzzer keeps the input and reports it as a crash.
[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "profiledata_fuzz: %s\n", what);
  std::abort();
}

// The anchor block and a private directory holding the settings file, kept
// for the whole run; the directory is removed when the run ends normally.
class Harness {
 public:
  Harness() {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/moltrax-fuzz.XXXXXX";
    if (!mkdtemp(dir.data())) Fault("cannot create the scratch directory");
    dir_ = dir;
    hostFile_ = dir_ + "/MOLTRAX.INI";
    os2File_ = "Z:";
    for (char c : hostFile_) os2File_ += c == '/' ? '\\' : c;
    if (!hab_) Fault("WinInitialize failed");
  }
  ~Harness() {
    unlink(hostFile_.c_str());
    rmdir(dir_.c_str());
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  HAB hab() const { return hab_; }
  PCSZ os2File() const { return os2File_.c_str(); }

  void WriteSettings(const uint8_t* bytes, size_t size) const {
    std::ofstream file(hostFile_, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    if (!file.flush()) Fault("cannot write the settings file");
  }

 private:
  HAB hab_ = WinInitialize(0);
  std::string dir_;
  std::string hostFile_;
  std::string os2File_;
};

// The settings record of one run, given back on every way out as start-up
// does; the file is closed here too when SaveProfileData failed before it.
struct Settings {
  ProfileData data{};
  Settings() = default;
  ~Settings() {
    delete data.pSessionPrf;
    if (data.pActionPrfList) DosFreeMem(data.pActionPrfList);
    if (data.hini) PrfCloseProfile(data.hini);
  }
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static Harness harness;
  harness.WriteSettings(bytes, size);
  Settings settings;
  settings.data.hab = harness.hab();
  // A preset handle makes the reader skip its search for the file.
  settings.data.hini = PrfOpenProfile(harness.hab(), harness.os2File());
  if (!settings.data.hini) return 0;  // not a profile: an error, as it must be
  LoadProfileData(harness.hab(), &settings.data, PD_ALL);
  // The Undo buttons of the settings notebook read these again into the
  // record that already holds them.
  LoadProfileData(harness.hab(), &settings.data, PD_SESSIONPRF | PD_ACTIONPRFLIST);
  SaveProfileData(harness.hab(), &settings.data);
  // The next run must be able to read what this one wrote.
  HINI hini = PrfOpenProfile(harness.hab(), harness.os2File());
  if (!hini) Fault("the settings file written back does not open again");
  PrfCloseProfile(hini);
  return 0;
}
