#include "journallistline.h"

#include <iconv.h>

#include <algorithm>

namespace {

// The entry's UTF-8 in code page 437; a character the code page lacks shows
// as '?'.
class Utf8ToCp437 {
 public:
  Utf8ToCp437() : cd_(iconv_open("CP437", "UTF-8")) {}
  ~Utf8ToCp437() {
    if (ok()) iconv_close(cd_);
  }
  Utf8ToCp437(const Utf8ToCp437&) = delete;
  Utf8ToCp437& operator=(const Utf8ToCp437&) = delete;

  std::string operator()(const std::string& text) const {
    if (!ok()) return text;
    std::string out(text.size(), '\0');  // never longer than the UTF-8
    char* from = const_cast<char*>(text.data());
    size_t left = text.size(), room = out.size();
    char* to = out.data();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    while (left > 0 && iconv(cd_, &from, &left, &to, &room) == static_cast<size_t>(-1)) {
      // A character without a byte here, or a broken sequence: one '?' for it.
      *to++ = '?';
      --room;
      do {
        ++from;
        --left;
      } while (left > 0 && (static_cast<unsigned char>(*from) & 0xC0) == 0x80);
    }
    out.resize(out.size() - room);
    return out;
  }

 private:
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

// "2026-12-18T08:19:13+01:00" shows as "12-18 08:19:13": the zone is the
// user's own, and the list is narrow.
std::string ShownTime(const std::string& time) {
  if (time.size() < 19 || time[10] != 'T') return time;
  return time.substr(5, 5) + ' ' + time.substr(11, 8);
}

}  // namespace

std::string JournalListLine(const JournalEntry& entry) {
  static const Utf8ToCp437 cp437;
  std::string line;
  for (const std::string& column : {ShownTime(entry.time), entry.program, entry.text, entry.button, entry.action}) {
    std::string text = cp437(column);
    std::replace(text.begin(), text.end(), kJournalListSeparator, ' ');
    line += text + kJournalListSeparator;
  }
  line.pop_back();
  return line;
}
