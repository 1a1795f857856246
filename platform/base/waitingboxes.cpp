// The record of waiting message boxes: the entry a box makes while it
// waits, entries made for another program's boxes (Os2EnterWaitingBox), and
// PmQueryWaitingBoxes, which reads the entries, sweeps the stale ones and
// passes over whatever is not a sound entry of the user.
#include "waitingboxes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "namespace.h"
#include "os2/errors.h"
#include "uniquefd.h"

namespace os2 {
namespace {

// The record's directory, made when it is missing and asked to, and only
// when it is a private directory of this user: -1 otherwise.
int OpenRecordDirectory(bool make) {
  std::string path;
  if (QueryNamespace(path) != NO_ERROR) return -1;
  path += '/';
  path += kWaitingBoxesDir;
  if (make && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  UniqueFd dir(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (dir.get() < 0 || fstat(dir.get(), &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0) return -1;
  return dir.release();
}

std::string ProgramName() {
  char path[4096];
  const ssize_t cch = readlink("/proc/self/exe", path, sizeof path - 1);
  if (cch <= 0) return {};
  const std::string_view full(path, static_cast<size_t>(cch));
  const size_t slash = full.rfind('/');
  return std::string(slash == std::string_view::npos ? full : full.substr(slash + 1));
}

// A text as the record keeps it: cut to its field, and without NULs, which
// would end it early for the reader.
std::string_view Fitted(std::string_view text, size_t cbField) {
  text = text.substr(0, std::min(text.find('\0'), cbField - 1));
  return text;
}

template <size_t N>
void CopyFitted(CHAR (&field)[N], std::string_view text) {
  const std::string_view fitted = Fitted(text, N);
  std::memcpy(field, fitted.data(), fitted.size());
  field[fitted.size()] = '\0';
}

WAITINGBOX OwnBox(HWND hwndBox, ULONG idDefButton, std::string_view title, std::string_view text) {
  WAITINGBOX box{};
  box.pid = static_cast<ULONG>(getpid());
  box.hwndBox = hwndBox;
  box.idDefButton = idDefButton;
  CopyFitted(box.szProgram, ProgramName());
  CopyFitted(box.szTitle, title);
  CopyFitted(box.szText, text);
  return box;
}

std::uint64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u + static_cast<std::uint64_t>(ts.tv_nsec);
}

// A field of a box a caller describes, which may fill its array without an
// ending NUL.
template <size_t N>
std::string_view FieldText(const CHAR (&field)[N]) {
  return Fitted(std::string_view(field, strnlen(field, N)), N);
}

std::string EntryBytes(const WAITINGBOX& box) {
  const std::string_view fields[] = {FieldText(box.szProgram), FieldText(box.szTitle), FieldText(box.szText)};
  WaitingBoxHeader header{kWaitingBoxMagic,
                          static_cast<std::uint32_t>(box.pid),
                          box.hwndBox,
                          box.idDefButton,
                          NowNs(),
                          static_cast<std::uint32_t>(fields[0].size()),
                          static_cast<std::uint32_t>(fields[1].size()),
                          static_cast<std::uint32_t>(fields[2].size()),
                          0};
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  for (std::string_view field : fields) bytes += field;
  return bytes;
}

// Whether an entry's process is gone: nobody holds the file. A reader that
// finds it locked exclusively meets another reader that found it stale.
bool Stale(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  if (flock(fd, LOCK_SH | LOCK_NB) != 0) return true;
  flock(fd, LOCK_UN);
  return false;
}

// Removes a stale entry, unless its name has meanwhile been given to
// another file.
void Sweep(int dirFd, const char* name, const struct stat& opened) {
  struct stat now;
  if (fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == opened.st_dev &&
      now.st_ino == opened.st_ino)
    unlinkat(dirFd, name, 0);
}

// The entry's fields, when the bytes are one sound entry.
std::optional<std::pair<std::uint64_t, WAITINGBOX>> Parse(std::string_view bytes) {
  WaitingBoxHeader header;
  if (bytes.size() < sizeof header) return std::nullopt;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (header.magic != kWaitingBoxMagic || header.cbProgram >= CCHMAXBOXPROGRAM ||
      header.cbTitle >= CCHMAXBOXTITLE || header.cbText >= CCHMAXBOXTEXT ||
      bytes.size() != sizeof header + header.cbProgram + header.cbTitle + header.cbText ||
      header.idDefButton < MBID_OK || header.idDefButton > MBID_ENTER)
    return std::nullopt;
  WAITINGBOX box{};
  box.pid = header.pid;
  box.hwndBox = header.hwnd;
  box.idDefButton = header.idDefButton;
  const char* at = bytes.data() + sizeof header;
  auto take = [&at](PCHAR dest, std::uint32_t cb) {
    std::memcpy(dest, at, cb);
    dest[cb] = '\0';
    at += cb;
  };
  take(box.szProgram, header.cbProgram);
  take(box.szTitle, header.cbTitle);
  take(box.szText, header.cbText);
  return std::make_pair(header.shownNs, box);
}

// One entry of the directory: its box when it is a sound entry of a
// waiting box of the user; a stale one is swept.
std::optional<std::pair<std::uint64_t, WAITINGBOX>> ReadEntry(int dirFd, const char* name) {
  UniqueFd fd(openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st;
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
    return std::nullopt;
  if (Stale(fd.get())) {
    Sweep(dirFd, name, st);
    return std::nullopt;
  }
  if (st.st_size > static_cast<off_t>(kMaxWaitingBoxEntry)) return std::nullopt;
  std::string bytes(kMaxWaitingBoxEntry + 1, '\0');
  const ssize_t cb = pread(fd.get(), bytes.data(), bytes.size(), 0);
  if (cb < 0) return std::nullopt;
  bytes.resize(static_cast<size_t>(cb));
  return Parse(bytes);
}

std::atomic<unsigned> g_entries{0};

// How many files of the directory a reader looks at: a record filled with
// junk costs it no more than that.
constexpr size_t kMostFiles = 1024;

}  // namespace

WaitingBoxEntry::WaitingBoxEntry(HWND hwndBox, ULONG idDefButton, std::string_view title, std::string_view text)
    : WaitingBoxEntry(OwnBox(hwndBox, idDefButton, title, text)) {}

WaitingBoxEntry::WaitingBoxEntry(const WAITINGBOX& box) {
  if (box.idDefButton < MBID_OK || box.idDefButton > MBID_ENTER) return;  // no reader would take it
  UniqueFd dir(OpenRecordDirectory(true));
  if (dir.get() < 0) return;
  const std::string name = std::to_string(getpid()) + "-" + std::to_string(g_entries++);
  const std::string draft = "." + name;
  unlinkat(dir.get(), draft.c_str(), 0);  // left by a process of the same pid that died writing it
  UniqueFd fd(openat(dir.get(), draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
  if (fd.get() < 0) return;
  const std::string bytes = EntryBytes(box);
  const bool written = flock(fd.get(), LOCK_SH | LOCK_NB) == 0 &&
                       write(fd.get(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (!written || renameat(dir.get(), draft.c_str(), dir.get(), name.c_str()) != 0) {
    unlinkat(dir.get(), draft.c_str(), 0);
    return;
  }
  dirFd_ = dir.release();
  fd_ = fd.release();
  name_ = name;
}

WaitingBoxEntry::~WaitingBoxEntry() {
  if (fd_ < 0) return;
  // Gone from the record before the lock goes, so that no reader takes the
  // entry for a dead process's.
  unlinkat(dirFd_, name_.c_str(), 0);
  close(fd_);
  close(dirFd_);
}

std::vector<WAITINGBOX> QueryWaitingBoxes(size_t cMax) {
  UniqueFd dir(OpenRecordDirectory(false));
  if (dir.get() < 0) return {};
  const int listFd = dup(dir.get());
  if (listFd < 0) return {};
  std::unique_ptr<DIR, int (*)(DIR*)> list(fdopendir(listFd), closedir);
  if (!list) {
    close(listFd);
    return {};
  }
  std::vector<std::pair<std::uint64_t, WAITINGBOX>> found;
  size_t files = 0;
  while (const dirent* entry = readdir(list.get())) {
    if (entry->d_name[0] == '.') continue;  // the directory itself, its parent and drafts
    if (++files > kMostFiles) break;
    if (auto box = ReadEntry(dir.get(), entry->d_name)) found.push_back(*box);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<WAITINGBOX> boxes;
  for (size_t i = 0; i < found.size() && i < cMax; ++i) boxes.push_back(found[i].second);
  return boxes;
}

namespace {

// The entries made for other programs' boxes, by their handles.
std::mutex g_enteredLock;
std::map<ULONG, std::unique_ptr<WaitingBoxEntry>> g_entered;
ULONG g_lastHandle = 0;

}  // namespace

}  // namespace os2

using namespace os2;

extern "C" ULONG APIENTRY PmQueryWaitingBoxes(PWAITINGBOX pBoxes, ULONG cMax) {
  if (!pBoxes) return 0;
  const std::vector<WAITINGBOX> boxes = QueryWaitingBoxes(cMax);
  std::copy(boxes.begin(), boxes.end(), pBoxes);
  return static_cast<ULONG>(boxes.size());
}

extern "C" ULONG APIENTRY Os2EnterWaitingBox(const WAITINGBOX* pBox) {
  if (!pBox) return 0;
  auto entry = std::make_unique<WaitingBoxEntry>(*pBox);
  if (!entry->made()) return 0;
  const std::lock_guard<std::mutex> guard(g_enteredLock);
  const ULONG hEntry = ++g_lastHandle;
  g_entered.emplace(hEntry, std::move(entry));
  return hEntry;
}

extern "C" BOOL APIENTRY Os2LeaveWaitingBox(ULONG hEntry) {
  std::unique_ptr<WaitingBoxEntry> entry;  // ended outside the lock
  const std::lock_guard<std::mutex> guard(g_enteredLock);
  const auto found = g_entered.find(hEntry);
  if (found == g_entered.end()) return FALSE;
  entry = std::move(found->second);
  g_entered.erase(found);
  return TRUE;
}
