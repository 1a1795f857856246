/*
 * Tests how modules are loaded, searched for, looked up, named and freed, and how processes share
 * data under a module's name. TESTMOD is loaded at run time, mostly through Loaded, which gives
 * the module back at the end of its scope; TESTLINK is already there because the program is linked
 * against it. ScopedEnv steers the library search and the drive mapping, so it has to be set up
 * before the load it is meant to affect. The ModuleData tests talk to child processes over their
 * input and output.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "os2.h"
#include "process_state.h"
#include "scratch_dir.h"
#include "test_env.h"

extern "C" int TestLinkValue();  // from TESTLINK.DLL, linked at load time

namespace {

const std::string kModuleDir = BASE_TEST_MODULE_DIR;
// Built from kModuleDir, which must stay defined above it: globals of one source file are
// initialized in the order of their definitions.
const std::string kTestMod = OnDriveZ(kModuleDir) + "\\TESTMOD.DLL";
const std::string kTestModPath = kModuleDir + "/TESTMOD.DLL";

// Every procedure of the test modules takes nothing and returns an int.
int Call(PFN pfn) { return reinterpret_cast<int (*)()>(pfn)(); }

// Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed lookup gives
// -1, which no procedure of the test modules returns, so the caller's comparison fails as well.
int CallOrdinal(HMODULE hmod, ULONG ordinal) {
  PFN pfn = nullptr;
  EXPECT_EQ(DosQueryProcAddr(hmod, ordinal, nullptr, &pfn), 0u) << "ordinal " << ordinal;
  return pfn ? Call(pfn) : -1;
}

// An error becomes text such as "error 6", so a failed comparison with the expected path shows the
// code.
std::string ModuleName(HMODULE hmod) {
  char name[CCHMAXPATH];
  APIRET rc = DosQueryModuleName(hmod, sizeof name, name);
  return rc == NO_ERROR ? name : "error " + std::to_string(rc);
}

// A module the test loaded, freed however the test leaves.
class Loaded {
 public:
  // The initializers of hmod_ and failing_ run before this body, so a load that writes neither
  // leaves a null handle and an empty string. The result is kept rather than checked, as some
  // tests expect the load to fail.
  explicit Loaded(const std::string& name) { rc_ = DosLoadModule(failing_, sizeof failing_, name.c_str(), &hmod_); }
  ~Loaded() {
    // A failed load took no use of the module, so there is none to give back.
    if (rc_ == NO_ERROR) DosFreeModule(hmod_);
  }
  // A copy would free the same handle a second time and take away a use that belongs to someone
  // else.
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  APIRET rc() const { return rc_; }
  HMODULE hmod() const { return hmod_; }
  std::string failing() const { return failing_; }

 private:
  APIRET rc_;
  HMODULE hmod_ = NULLHANDLE;
  char failing_[CCHMAXPATH] = "";
};

TEST(Modules, ExportsByOrdinalAndByName) {
  Loaded mod(kTestMod);
  ASSERT_EQ(mod.rc(), 0u);
  EXPECT_EQ(CallOrdinal(mod.hmod(), 1), 1001);
  PFN pfn = nullptr;
  // The module lists ordinals 1 and 2, so 3 is the first one without an export.
  EXPECT_EQ(DosQueryProcAddr(mod.hmod(), 3, nullptr, &pfn), static_cast<APIRET>(ERROR_INVALID_ORDINAL));
  // Ordinal 0 makes the call look the procedure up by name; TestModByName has no ordinal in the
  // module's list.
  ASSERT_EQ(DosQueryProcAddr(mod.hmod(), 0, "TestModByName", &pfn), 0u);
  EXPECT_EQ(Call(pfn), 1003);
  EXPECT_EQ(DosQueryProcAddr(mod.hmod(), 0, "NoSuchFunction", &pfn), static_cast<APIRET>(ERROR_PROC_NOT_FOUND));
  // What the module's own dependencies define is not exported by it.
  EXPECT_EQ(DosQueryProcAddr(mod.hmod(), 0, "DosLoadModule", &pfn), static_cast<APIRET>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(DosQueryProcAddr(mod.hmod(), 1, nullptr, nullptr), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosQueryProcAddr(mod.hmod() + 100, 1, nullptr, &pfn), static_cast<APIRET>(ERROR_INVALID_HANDLE));
}

TEST(Modules, TheSameFileIsOneModuleWithAUseCount) {
  HMODULE first = NULLHANDLE, second = NULLHANDLE;
  ASSERT_EQ(DosLoadModule(nullptr, 0, kTestMod.c_str(), &first), 0u);
  std::string lowerCase = kTestMod;
  // The whole path is lowered, directories included, so the second load must find the file without
  // regard to case and still recognize it as the module already loaded.
  for (char& c : lowerCase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_EQ(DosLoadModule(nullptr, 0, lowerCase.c_str(), &second), 0u);
  EXPECT_EQ(first, second);
  // The counter lives in the module. Going 1, 2 through the two handles shows one instance, and 3
  // after the first free shows that the remaining use keeps it loaded with its data.
  EXPECT_EQ(CallOrdinal(first, 2), 1);
  EXPECT_EQ(CallOrdinal(second, 2), 2);
  ASSERT_EQ(DosFreeModule(first), 0u);
  EXPECT_EQ(CallOrdinal(second, 2), 3);
  ASSERT_EQ(DosFreeModule(second), 0u);
  PFN pfn;
  EXPECT_EQ(DosQueryProcAddr(second, 2, nullptr, &pfn), static_cast<APIRET>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(DosFreeModule(second), static_cast<APIRET>(ERROR_INVALID_HANDLE));
  // Freed for good: loaded again, it starts afresh.
  Loaded again(kTestMod);
  ASSERT_EQ(again.rc(), 0u);
  // 1 and not 4: the counter was initialized anew, so the earlier instance was really unloaded.
  EXPECT_EQ(CallOrdinal(again.hmod(), 2), 1);
}

TEST(Modules, BareNamesAreFoundThroughTheLibrarySearch) {
  ScratchDir empty;
  struct Case {
    std::string sysdll;
    std::optional<std::string> libpath;
    const char* name;
    APIRET rc;
  };
  // The first row finds the module in the system library directory with LIBPATH unset. The second
  // has an empty system directory and must get past a drive that does not exist, an empty entry
  // and a directory without the module before the last entry matches. The other two rows have no
  // directory that holds it.
  const Case cases[] = {
      {kModuleDir, std::nullopt, "TESTMOD", NO_ERROR},
      {empty.path(), "Q:\\NOWHERE;;" + OnDriveZ(empty.path()) + ";" + OnDriveZ(kModuleDir), "testmod", NO_ERROR},
      {empty.path(), OnDriveZ(empty.path()), "TestMod", ERROR_MOD_NOT_FOUND},
      {empty.path(), std::nullopt, "TESTMOD", ERROR_MOD_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (" with LIBPATH " + c.libpath.value_or("unset")));
    // Declared before mod, so the module is freed first and the variables are put back after it,
    // also when the ASSERT below leaves the loop early.
    ScopedEnv sysdll("OS2_SYSDLL_DIR", c.sysdll);
    ScopedEnv libpath("LIBPATH", c.libpath);
    Loaded mod(c.name);
    ASSERT_EQ(mod.rc(), c.rc);
    if (c.rc == NO_ERROR) {
      EXPECT_EQ(CallOrdinal(mod.hmod(), 1), 1001);
      EXPECT_EQ(ModuleName(mod.hmod()), kTestMod);
    } else {
      EXPECT_EQ(mod.failing(), c.name);
    }
  }
}

// The system library directory lies beside the platform's base library,
// wherever the program directory holding both was put.
TEST(Modules, SystemLibrariesAreFoundBesideTheBaseLibrary) {
  // With both variables unset, neither can lead to the library, so the name checked below shows
  // the default place.
  ScopedEnv sysdll("OS2_SYSDLL_DIR", std::nullopt);
  ScopedEnv libpath("LIBPATH", std::nullopt);
  Loaded mod("PMVIOP");
  ASSERT_EQ(mod.rc(), NO_ERROR);
  EXPECT_EQ(ModuleName(mod.hmod()), OnDriveZ(BinPath("sysdll")) + "\\PMVIOP.DLL");
}

TEST(Modules, FilesThatAreMissingOrNoModules) {
  ScratchDir dir;
  // The temporary stream is closed at the end of the statement, so the text is in the file before
  // the load reads it.
  std::ofstream(dir / "BADMOD.DLL") << "not a shared object";
  Loaded missing(OnDriveZ(dir.path()) + "\\MISSING.DLL");
  EXPECT_EQ(missing.rc(), static_cast<APIRET>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(missing.failing(), OnDriveZ(dir.path()) + "\\MISSING.DLL");
  // The lower-case name must reach BADMOD.DLL: a bad format, unlike a missing file, proves that
  // the file was found and looked at.
  Loaded bad(OnDriveZ(dir.path()) + "\\badmod.dll");
  EXPECT_EQ(bad.rc(), static_cast<APIRET>(ERROR_BAD_EXE_FORMAT));
  Loaded directory(OnDriveZ(dir.path()));
  EXPECT_EQ(directory.rc(), static_cast<APIRET>(ERROR_FILE_NOT_FOUND));
  // A module cut short, as a full disk or a broken copy leaves it, would
  // fault when its missing pages are touched: it counts as missing.
  for (const uintmax_t cb : {uintmax_t{40}, uintmax_t{3000}, std::filesystem::file_size(kTestModPath) - 1}) {
    SCOPED_TRACE(cb);
    // Copied afresh each time, because resizing the 40-byte file to 3000 would pad it with zeros
    // instead of giving the first 3000 bytes of the module.
    std::filesystem::copy_file(kTestModPath, dir / "CUT.DLL", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(dir / "CUT.DLL", cb);
    Loaded cut(OnDriveZ(dir.path()) + "\\CUT.DLL");
    EXPECT_EQ(cut.rc(), static_cast<APIRET>(ERROR_FILE_NOT_FOUND));
  }

  // Room for three characters and the terminating null, so "NOSUCHMOD" must come back cut to "NOS"
  // without running over the buffer.
  char failing[4];
  HMODULE hmod;
  EXPECT_EQ(DosLoadModule(failing, sizeof failing, "NOSUCHMOD", &hmod), static_cast<APIRET>(ERROR_MOD_NOT_FOUND));
  EXPECT_STREQ(failing, "NOS");
  EXPECT_EQ(DosLoadModule(nullptr, 0, nullptr, &hmod), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosLoadModule(nullptr, 0, kTestMod.c_str(), nullptr), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
}

TEST(Modules, LoadTimeLinkedModulesAreFoundByName) {
  HMODULE hmod = NULLHANDLE, again = NULLHANDLE;
  ASSERT_EQ(DosQueryModuleHandle("TESTLINK", &hmod), 0u);
  ASSERT_EQ(DosQueryModuleHandle("testlink", &again), 0u);
  EXPECT_EQ(hmod, again);
  EXPECT_NE(hmod, NULLHANDLE);
  PFN pfn = nullptr;
  ASSERT_EQ(DosQueryProcAddr(hmod, 1, nullptr, &pfn), 0u);
  // The same address as the linked function shows that the handle stands for the copy mapped at
  // load time, not for a second one.
  EXPECT_EQ(pfn, reinterpret_cast<PFN>(TestLinkValue));
  EXPECT_EQ(Call(pfn), 2001);
  // Module 0, the executable, does not export what its libraries define.
  EXPECT_EQ(DosQueryProcAddr(NULLHANDLE, 0, "TestLinkValue", &pfn), static_cast<APIRET>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(ModuleName(hmod), OnDriveZ(kModuleDir) + "\\TESTLINK.DLL");
  // Not loaded by DosLoadModule, so not freed by DosFreeModule.
  EXPECT_EQ(DosFreeModule(hmod), static_cast<APIRET>(ERROR_INVALID_HANDLE));
}

TEST(Modules, LoadedModulesAreFoundByNameUntilFreed) {
  HMODULE found = NULLHANDLE;
  // Holds only if the tests run earlier in this process have given back their uses of TESTMOD; one
  // use left over would make this lookup succeed.
  EXPECT_EQ(DosQueryModuleHandle("TESTMOD", &found), static_cast<APIRET>(ERROR_MOD_NOT_FOUND));
  {
    Loaded mod(kTestMod);
    ASSERT_EQ(mod.rc(), 0u);
    ASSERT_EQ(DosQueryModuleHandle("TestMod", &found), 0u);
    EXPECT_EQ(found, mod.hmod());
  }
  EXPECT_EQ(DosQueryModuleHandle("TESTMOD", &found), static_cast<APIRET>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(DosQueryModuleHandle(nullptr, &found), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
}

TEST(Modules, ModuleNames) {
  const std::string executable = OnDriveZ(RealPath(BinPath("base_test")));
  EXPECT_EQ(ModuleName(NULLHANDLE), executable);
  // One byte more than the path, for the terminating null. A length one less is refused with an
  // error, and the exact length is enough.
  std::vector<char> name(executable.size() + 1);
  EXPECT_EQ(DosQueryModuleName(NULLHANDLE, name.size() - 1, name.data()), static_cast<APIRET>(ERROR_BAD_LENGTH));
  ASSERT_EQ(DosQueryModuleName(NULLHANDLE, name.size(), name.data()), 0u);
  EXPECT_EQ(name.data(), executable);
  EXPECT_EQ(DosQueryModuleName(12345, name.size(), name.data()), static_cast<APIRET>(ERROR_INVALID_HANDLE));
  // On a mapped drive, the name is on that drive.
  ScopedEnv driveC("OS2_DRIVE_C", kModuleDir);
  Loaded mod(kTestMod);
  ASSERT_EQ(mod.rc(), 0u);
  EXPECT_EQ(ModuleName(mod.hmod()), "C:\\TESTMOD.DLL");
}

// The module data of a module is one instance for every process using it.
class ModuleData : public ::testing::Test {
 protected:
  // The child prints the first word of the data on its own as it starts, so a test reads that line
  // before it sends a command. The pointer lets a test end a process at a chosen moment with
  // reset().
  static std::unique_ptr<ChildProcess> Using(const char* module) {
    return std::make_unique<ChildProcess>(std::vector<std::string>{BinPath("base_module_child"), module});
  }
};

TEST_F(ModuleData, OneInstanceForAllProcesses) {
  // The process keeps the data to its end: a name of its own for each run.
  static int run = 0;
  const std::string module = "OneData" + std::to_string(++run);
  auto* data = static_cast<ULONG*>(Os2QueryModuleSharedData(module.c_str(), 100));
  ASSERT_TRUE(data);
  // Mixed, upper and lower case spellings of the name are used in this test, and all must lead to
  // the same data.
  EXPECT_EQ(Os2QueryModuleSharedData(("ONEDATA" + std::to_string(run)).c_str(), 100), data);
  EXPECT_EQ(data[0], 0u);
  // 100 bytes were asked for, yet the last word of the page is readable: with a four-byte ULONG
  // that is index 1023.
  EXPECT_EQ(data[4095 / sizeof(ULONG)], 0u);  // a whole page, zero-filled
  data[0] = 1234;
  auto other = Using(("onedata" + std::to_string(run)).c_str());
  EXPECT_EQ(other->ReadLine(), "value 1234");
  other->WriteLine("set 77");
  // The answer comes after the store, so waiting for it makes the read below see the new value.
  ASSERT_EQ(other->ReadLine(), "ok");
  EXPECT_EQ(data[0], 77u);
  // The named object it lives in.
  PVOID named = nullptr;
  const std::string name = "\\SHAREMEM\\OS2\\MODULEDATA\\ONEDATA" + std::to_string(run);
  ASSERT_EQ(DosGetNamedSharedMem(&named, name.c_str(), PAG_READ), 0u);
  EXPECT_EQ(*static_cast<ULONG*>(named), 77u);
  EXPECT_EQ(DosFreeMem(named), 0u);
}

TEST_F(ModuleData, GoneWithTheLastProcess) {
  auto first = Using("SHARED2");
  EXPECT_EQ(first->ReadLine(), "value 0");
  first->WriteLine("set 5");
  ASSERT_EQ(first->ReadLine(), "ok");
  auto second = Using("SHARED2");
  EXPECT_EQ(second->ReadLine(), "value 5");
  // Ends the process that created the data. The second one still holds it, so the third must find
  // 6 and not a fresh 0.
  first.reset();
  second->WriteLine("set 6");
  ASSERT_EQ(second->ReadLine(), "ok");
  auto third = Using("SHARED2");
  EXPECT_EQ(third->ReadLine(), "value 6");
  second.reset();
  third.reset();
  // 0 and not 6: with no process left using it, the data was dropped and is created again
  // zero-filled.
  EXPECT_EQ(Using("SHARED2")->ReadLine(), "value 0");
}

TEST_F(ModuleData, NothingWithoutANameOrASize) {
  EXPECT_EQ(Os2QueryModuleSharedData(nullptr, 4), nullptr);
  EXPECT_EQ(Os2QueryModuleSharedData("", 4), nullptr);
  EXPECT_EQ(Os2QueryModuleSharedData("SHARED3", 0), nullptr);
}

}  // namespace
