/*
 * Turns a help library's name into a host file, reads it whole into memory and hands the bytes to
 * the parser. Find builds the candidate OS/2 paths in search order, and Existing maps each to a
 * host path and accepts only a regular file, so a directory of that name does not end the search.
 * The caller's library is assigned only after parsing succeeds; on an error it is unchanged.
 */
#include "helplibraryfile.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "paths.h"

namespace pm::helpmgr {
namespace {

// Larger than any help library; a bigger file is not one.
constexpr std::streamsize kMaxLibrarySize = 16 * 1024 * 1024;

bool IsFile(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> Existing(const std::string& os2Path) {
  std::optional<std::string> host = os2::HostPathFromOs2(os2Path);
  if (host && IsFile(*host)) return host;
  return std::nullopt;
}

// The result has no trailing backslash: C:\APP\PROG.EXE gives C:\APP, and C:\PROG.EXE gives C:, to
// which Find adds the separator. Empty means that the directory could not be told.
std::string ProgramDirectory() {
  char path[CCHMAXPATH] = "";
  if (DosQueryModuleName(NULLHANDLE, sizeof path, path) != NO_ERROR) return {};
  std::string dir(path);
  const size_t slash = dir.rfind('\\');
  return slash == std::string::npos ? std::string() : dir.substr(0, slash);
}

std::optional<std::string> Find(std::string_view name) {
  const std::string file(name);
  if (file.find_first_of("\\/:") != std::string::npos) return Existing(file);
  PCSZ helpPath = nullptr;
  if (DosScanEnv("HELP", &helpPath) == NO_ERROR && helpPath) {
    std::string_view rest = helpPath;
    while (!rest.empty()) {
      const size_t semicolon = rest.find(';');
      std::string dir(rest.substr(0, semicolon));
      // Consumes the entry with its semicolon before the empty check below, so that the loop
      // advances on continue too. The last entry has no semicolon and empties the rest.
      rest.remove_prefix(semicolon == std::string_view::npos ? rest.size() : semicolon + 1);
      if (dir.empty()) continue;
      if (dir.back() != '\\') dir += '\\';
      if (std::optional<std::string> found = Existing(dir + file)) return found;
    }
  }
  const std::string programDir = ProgramDirectory();
  if (programDir.empty()) return std::nullopt;
  return Existing(programDir + "\\" + file);
}

}  // namespace

ULONG LoadHelpLibrary(std::string_view name, ::help::Library* library) {
  if (name.empty()) return HMERR_OPEN_LIB_FILE;
  const std::optional<std::string> path = Find(name);
  if (!path) return HMERR_OPEN_LIB_FILE;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return HMERR_READ_LIB_FILE;
  std::vector<std::uint8_t> bytes;
  char chunk[4096];
  // The last, short read fails but still delivers bytes, hence the gcount test: 5000 bytes arrive
  // as 4096, then 904, then none. Checking the size inside the loop bounds the memory used to one
  // chunk over the limit.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    if (static_cast<std::streamsize>(bytes.size()) > kMaxLibrarySize) return HMERR_INVALID_LIB_FILE;
  }
  if (in.bad()) return HMERR_READ_LIB_FILE;
  std::optional<::help::Library> read = ::help::ReadHelpFile(bytes, nullptr);
  if (!read) return HMERR_INVALID_LIB_FILE;
  *library = std::move(*read);
  return 0;
}

}  // namespace pm::helpmgr
