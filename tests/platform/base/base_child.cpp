// A process that uses named objects on command, one command a line on its
// standard input, answering each with the result code on its standard
// output. Tests use it as the "other process" of the named objects.
//
//   create-event NAME [posted] | open-event NAME | post-event NAME |
//   wait-event NAME MS | close-event NAME | create-mutex NAME [owned] |
//   open-mutex NAME | request-mutex NAME MS | release-mutex NAME |
//   close-mutex NAME | alloc-shared NAME BYTES | get-shared NAME |
//   free-shared NAME | write-shared NAME OFFSET TEXT |
//   read-shared NAME OFFSET LENGTH (answers "RC TEXT") |
//   query-shared NAME OFFSET (answers "RC BYTES FLAGS") | exit CODE
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "os2.h"

namespace {

std::map<std::string, ULONG> handles;
std::map<std::string, char*> blocks;

void Answer(APIRET rc, const std::string& extra = {}) {
  std::cout << rc << (extra.empty() ? "" : " " + extra) << std::endl;
}

void Run(std::istringstream& in, const std::string& verb) {
  std::string name;
  in >> name;
  ULONG& h = handles[name];
  if (verb == "create-event") {
    std::string posted;
    in >> posted;
    Answer(DosCreateEventSem(name.c_str(), &h, 0, posted == "posted"));
  } else if (verb == "open-event") {
    Answer(DosOpenEventSem(name.c_str(), &h));
  } else if (verb == "post-event") {
    Answer(DosPostEventSem(h));
  } else if (verb == "wait-event") {
    ULONG ms;
    in >> ms;
    Answer(DosWaitEventSem(h, ms));
  } else if (verb == "close-event") {
    Answer(DosCloseEventSem(h));
  } else if (verb == "create-mutex") {
    std::string owned;
    in >> owned;
    Answer(DosCreateMutexSem(name.c_str(), &h, 0, owned == "owned"));
  } else if (verb == "open-mutex") {
    Answer(DosOpenMutexSem(name.c_str(), &h));
  } else if (verb == "request-mutex") {
    ULONG ms;
    in >> ms;
    Answer(DosRequestMutexSem(h, ms));
  } else if (verb == "release-mutex") {
    Answer(DosReleaseMutexSem(h));
  } else if (verb == "close-mutex") {
    Answer(DosCloseMutexSem(h));
  } else if (verb == "alloc-shared") {
    ULONG cb;
    in >> cb;
    void* p = nullptr;
    Answer(DosAllocSharedMem(&p, name.c_str(), cb, PAG_READ | PAG_WRITE | PAG_COMMIT));
    blocks[name] = static_cast<char*>(p);
  } else if (verb == "get-shared") {
    void* p = nullptr;
    Answer(DosGetNamedSharedMem(&p, name.c_str(), PAG_READ | PAG_WRITE));
    blocks[name] = static_cast<char*>(p);
  } else if (verb == "free-shared") {
    Answer(DosFreeMem(blocks[name]));
  } else if (verb == "write-shared") {
    size_t offset;
    std::string text;
    in >> offset >> text;
    std::memcpy(blocks[name] + offset, text.c_str(), text.size() + 1);
    Answer(0);
  } else if (verb == "read-shared") {
    size_t offset, length;
    in >> offset >> length;
    Answer(0, std::string(blocks[name] + offset, length));
  } else if (verb == "query-shared") {
    size_t offset;
    in >> offset;
    ULONG cb = 65536, flags = 0;
    APIRET rc = DosQueryMem(blocks[name] + offset, &cb, &flags);
    Answer(rc, std::to_string(cb) + " " + std::to_string(flags));
  } else {
    Answer(ERROR_INVALID_FUNCTION);
  }
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "exit") {
      int code = 0;
      in >> code;
      return code;
    }
    Run(in, verb);
  }
  return 0;
}
