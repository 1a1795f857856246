// A process whose main thread registers an exception handler that lets every
// signal go on ("continue"), or registers and unsets one ("unset"). It says
// "ready", then prints "handler <kind>" for each signal its handler sees.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "os2.h"

namespace {

ULONG APIENTRY ContinueSearch(PEXCEPTIONREPORTRECORD report, PEXCEPTIONREGISTRATIONRECORD, PCONTEXTRECORD, PVOID) {
  std::printf("handler %u\n", static_cast<unsigned>(report->ExceptionInfo[0]));
  std::fflush(stdout);
  return XCPT_CONTINUE_SEARCH;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  EXCEPTIONREGISTRATIONRECORD record{nullptr, ContinueSearch};
  if (DosSetExceptionHandler(&record) != NO_ERROR) return 1;
  if (std::strcmp(argv[1], "unset") == 0 && DosUnsetExceptionHandler(&record) != NO_ERROR) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) pause();
}
