// A second process for the tests of the published action profile list. It
// reads commands from standard input, one per line, and answers each with a
// line that starts with the OS/2 result code:
//   open          get access to the shared block and keep it
//   close         give up that access
//   createmutex   create the update mutex, unowned, as the hook host does
//   openmutex     open the update mutex and keep it open, unowned
//   hold          open the update mutex and request it, keeping it owned
//   release       release and close the mutex taken by hold
//   read N        under the update mutex, the first N bytes of the block in hex
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "moltrax_names.h"
#include "os2.h"

namespace {

PVOID g_pBlock = nullptr;
HMTX g_hmtxCreated = NULLHANDLE;
HMTX g_hmtxOpened = NULLHANDLE;
HMTX g_hmtxHeld = NULLHANDLE;

std::string Hex(const BYTE* pb, ULONG cb) {
  std::string text;
  char sz[3];
  for (ULONG i = 0; i < cb; ++i) {
    std::snprintf(sz, sizeof sz, "%02x", pb[i]);
    text += sz;
  }
  return text;
}

std::string Read(ULONG cb) {
  HMTX hmtx = NULLHANDLE;
  APIRET rc = DosOpenMutexSem(SEM_UPDATE, &hmtx);
  if (rc != NO_ERROR) return std::to_string(rc);
  rc = DosRequestMutexSem(hmtx, 2000);
  std::string answer = std::to_string(rc);
  if (rc == NO_ERROR) {
    answer += " " + Hex(static_cast<const BYTE*>(g_pBlock), cb);
    DosReleaseMutexSem(hmtx);
  }
  DosCloseMutexSem(hmtx);
  return answer;
}

std::string Run(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "open") return std::to_string(DosGetNamedSharedMem(&g_pBlock, SHAREMEM_ACTIONPRFLIST, PAG_READ | PAG_WRITE));
  if (command == "close") return std::to_string(DosFreeMem(g_pBlock));
  if (command == "createmutex") return std::to_string(DosCreateMutexSem(SEM_UPDATE, &g_hmtxCreated, 0, FALSE));
  if (command == "openmutex") return std::to_string(DosOpenMutexSem(SEM_UPDATE, &g_hmtxOpened));
  if (command == "hold") {
    APIRET rc = DosOpenMutexSem(SEM_UPDATE, &g_hmtxHeld);
    return std::to_string(rc == NO_ERROR ? DosRequestMutexSem(g_hmtxHeld, 2000) : rc);
  }
  if (command == "release") {
    APIRET rc = DosReleaseMutexSem(g_hmtxHeld);
    DosCloseMutexSem(g_hmtxHeld);
    return std::to_string(rc);
  }
  if (command == "read") {
    ULONG cb = 0;
    words >> cb;
    return Read(cb);
  }
  return "unknown command " + command;
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) std::cout << Run(line) << std::endl;
  return 0;
}
