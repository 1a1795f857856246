#include "record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "uniquefd.h"

namespace os2 {

void RecordEvent(std::string_view line) {
  const char* path = std::getenv("OS2_RECORD");
  if (!path || !*path) return;
  // Only a regular file records: a pipe or a device named there would hold
  // the process in its open or its write.
  UniqueFd file(open(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
  struct stat st;
  if (file.get() < 0 || fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  std::string text(line);
  text += '\n';
  // O_APPEND makes the one write atomic with respect to other appenders.
  [[maybe_unused]] ssize_t written = write(file.get(), text.data(), text.size());
}

}  // namespace os2
