// A program directory stands on its own: its programs find the libraries and
// system libraries beside them, and nothing built names the build directory,
// so a copy or an installation never loads code from the build tree.
#include <elf.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "moltrax_run.h"
#include "scratch_dir.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace {

const std::string kBuildDir = fs::path(MOLTRAX_BIN_DIR).parent_path();

template <typename T>
bool ReadAt(std::ifstream& in, std::uint64_t offset, T& value) {
  in.seekg(static_cast<std::streamoff>(offset));
  return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof value));
}

// The directories of the RUNPATH and RPATH entries of an ELF executable or
// shared object (none when it has no such entry); nothing for other files.
std::optional<std::vector<std::string>> SearchPaths(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  Elf64_Ehdr header;
  if (!ReadAt(in, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || (header.e_type != ET_EXEC && header.e_type != ET_DYN)) {
    return std::nullopt;
  }
  std::vector<std::string> dirs;
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr dynamic, strings;
    if (!ReadAt(in, header.e_shoff + i * header.e_shentsize, dynamic) || dynamic.sh_type != SHT_DYNAMIC) continue;
    if (!ReadAt(in, header.e_shoff + dynamic.sh_link * header.e_shentsize, strings)) break;
    for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      if (!ReadAt(in, dynamic.sh_offset + at, entry) || entry.d_tag == DT_NULL) break;
      if (entry.d_tag != DT_RUNPATH && entry.d_tag != DT_RPATH) continue;
      in.seekg(static_cast<std::streamoff>(strings.sh_offset + entry.d_un.d_val));
      std::string list, dir;
      std::getline(in, list, '\0');
      for (std::istringstream parts(list); std::getline(parts, dir, ':');) dirs.push_back(dir);
    }
  }
  return dirs;
}

// The files a process has mapped.
std::set<std::string> MappedFiles(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> files;
  for (std::string line; std::getline(maps, line);) {
    const size_t path = line.find('/');
    if (path != std::string::npos) files.insert(line.substr(path));
  }
  return files;
}

bool InBuildTree(const std::string& path) { return path.rfind(kBuildDir + "/", 0) == 0; }

TEST(BuiltBinaries, FindTheirLibrariesRelativeToThemselvesOnly) {
  int binaries = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kBuildDir)) {
    if (!entry.is_regular_file()) continue;
    const std::optional<std::vector<std::string>> dirs = SearchPaths(entry.path());
    if (!dirs) continue;
    ++binaries;
    for (const std::string& dir : *dirs) EXPECT_EQ(dir.rfind("$ORIGIN", 0), 0u) << entry.path() << ": " << dir;
  }
  EXPECT_GT(binaries, 0);
}

// What an installation ships holds no trace of the build directory at all,
// and finds the libraries in its own directory.
TEST(BuiltBinaries, TheProgramDirectorysFilesNameNothingOfTheBuild) {
  const std::vector<std::string> linked = {"MOLTRAX", "MLTRXHK.BIN", "MLTRXDLL.DLL", "libos2pm.so"};
  for (const std::string& name : linked) EXPECT_EQ(SearchPaths(BinPath(name)), std::vector<std::string>{"$ORIGIN"}) << name;
  std::vector<std::string> shipped = {"MOLTRAX",     "MLTRXHK.BIN", "MLTRXDLL.DLL", "MLTRXENG.DLL",
                                      "libos2base.so", "libos2pm.so"};
  for (const fs::directory_entry& entry : fs::directory_iterator(BinPath("sysdll")))
    shipped.push_back("sysdll/" + entry.path().filename().string());
  for (const std::string& name : shipped) {
    EXPECT_EQ(ReadFileText(BinPath(name)).find(kBuildDir), std::string::npos) << name;
  }
}

class CopiedProgramDir : public ::testing::Test {
 protected:
  // Whatever the test leaves loaded is unloaded, and a host that outlived
  // the unload is killed: it would go on answering boxes.
  void TearDown() override {
    ChildProcess unload({dir_ / "MOLTRAX", "/Unload", "/Batch", "/Quiet"});
    unload.Wait(std::chrono::seconds(30));
    for (pid_t pid : ProcessesOf(dir_ / "MLTRXHK.BIN")) kill(pid, SIGKILL);
  }

  ProgramDir dir_;
};

TEST_F(CopiedProgramDir, TheLoadedHostMapsOnlyTheCopysLibraries) {
  ASSERT_EQ(RunOnTerminal(dir_ / "MOLTRAX", {"/Load"}).exitCode, 0);
  const std::vector<pid_t> hosts = ProcessesOf(dir_ / "MLTRXHK.BIN");
  ASSERT_EQ(hosts.size(), 1u);
  const std::set<std::string> mapped = MappedFiles(hosts[0]);
  for (const char* library : {"MLTRXDLL.DLL", "libos2base.so", "libos2pm.so"}) {
    EXPECT_EQ(mapped.count(fs::canonical(dir_ / library)), 1u) << library;
  }
  for (const std::string& file : mapped) EXPECT_FALSE(InBuildTree(file)) << file;

  EXPECT_EQ(RunOnTerminal(dir_ / "MOLTRAX", {"/Unload"}).exitCode, 0);
  EXPECT_TRUE(ProcessesOf(dir_ / "MLTRXHK.BIN").empty());
}

}  // namespace
