#include "recordline.h"

#include <iconv.h>

#include <cstring>
#include <string_view>

#include "actionprf.h"
#include "journalline.h"

namespace {

// Code page 437 to UTF-8 by iconv: every byte is a character there, so the
// conversion never stops half-way; a text it cannot convert stays as it is.
class Cp437ToUtf8 {
 public:
  Cp437ToUtf8() : cd_(iconv_open("UTF-8", "CP437")) {}
  ~Cp437ToUtf8() {
    if (ok()) iconv_close(cd_);
  }
  Cp437ToUtf8(const Cp437ToUtf8&) = delete;
  Cp437ToUtf8& operator=(const Cp437ToUtf8&) = delete;

  std::string operator()(const char* pszText, size_t cbField) const {
    std::string_view text(pszText, strnlen(pszText, cbField));
    if (!ok()) return std::string(text);
    std::string out(text.size() * 3, '\0');  // a character takes at most three bytes
    char* from = const_cast<char*>(text.data());
    size_t left = text.size(), room = out.size();
    char* to = out.data();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &from, &left, &to, &room) == static_cast<size_t>(-1)) return std::string(text);
    out.resize(out.size() - room);
    return out;
  }

 private:
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

std::string ActionName(ULONG ulAction) {
  switch (ulAction) {
    case ACTION_PRESS: return "press";
    case ACTION_DEFAULT: return "default";
    case ACTION_DISABLE: return "disable";
    default: return std::to_string(ulAction);
  }
}

}  // namespace

std::string JournalLineOfRecord(const JournalRecord& record) {
  // One conversion for the host's whole run, used by its journal thread only.
  static const Cp437ToUtf8 utf8;
  JournalEntry entry;
  const std::timespec when{static_cast<time_t>(record.llSeconds), static_cast<long>(record.ulNanoseconds)};
  entry.time = JournalTime(when);
  entry.source = "pm";
  entry.program = std::string(record.szProgram, strnlen(record.szProgram, sizeof record.szProgram));
  entry.pid = std::to_string(record.pid);
  entry.title = utf8(record.szTitle, sizeof record.szTitle);
  entry.text = utf8(record.szText, sizeof record.szText);
  entry.button = utf8(record.szButton, sizeof record.szButton);
  if (entry.button.empty()) entry.button = std::to_string(record.ulButtonId);
  entry.action = ActionName(record.ulAction);
  return FormatJournalLine(entry);
}
