// pmmsgbox: shows a PM message box from the command line and exits with the
// id of the button that ended it, for scripts, demos and tests.
//
//   pmmsgbox [--title T] [--text X | --text-file F | --text-string MODULE:ID]
//            [--buttons SET] [--icon ICON] [--default N] [--help-button] [--moveable]
//
// --text-string takes the text from a library's string table, as the
// system's own confirmation boxes do (for example PMVIOP:60001). The title
// and --text are in the locale's encoding; a text file is in the box's own
// code page 437.
//
// SET: ok, okcancel, retrycancel, abortretryignore, yesno, yesnocancel,
//      cancel, enter, entercancel (default ok)
// ICON: none, query, warning, information, error (default none)
// N: 1, 2 or 3, the default button (default 1)
//
// Exit status: the button's id (OK 1, Cancel 2, Abort 3, Retry 4, Ignore 5,
// Yes 6, No 7, Enter 9; Help asks its owner for help and leaves the box up,
// and this box has no owner); 0 after --help; 64 for a bad command line;
// 65 when the text file or string cannot be read; 255 when the box could not be shown
// or nobody could answer it (MBID_ERROR): with no terminal on standard input and
// no display, the box ends unanswered once the hooks have had their turn.
#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "os2.h"
#include "pmsession.h"

namespace {

constexpr int kExitUsage = 64;
constexpr int kExitNoText = 65;
constexpr int kExitBoxError = 255;

constexpr std::pair<std::string_view, ULONG> kButtonSets[] = {
    {"ok", MB_OK},       {"okcancel", MB_OKCANCEL},       {"retrycancel", MB_RETRYCANCEL},
    {"abortretryignore", MB_ABORTRETRYIGNORE},            {"yesno", MB_YESNO},
    {"yesnocancel", MB_YESNOCANCEL},                      {"cancel", MB_CANCEL},
    {"enter", MB_ENTER}, {"entercancel", MB_ENTERCANCEL},
};
constexpr std::pair<std::string_view, ULONG> kIcons[] = {
    {"none", MB_NOICON},           {"query", MB_ICONQUESTION}, {"warning", MB_ICONEXCLAMATION},
    {"information", MB_ICONASTERISK}, {"error", MB_ICONHAND},
};
constexpr std::pair<std::string_view, ULONG> kDefaults[] = {
    {"1", MB_DEFBUTTON1}, {"2", MB_DEFBUTTON2}, {"3", MB_DEFBUTTON3}};

constexpr const char* kUsage =
    "usage: pmmsgbox [--title T] [--text X | --text-file F | --text-string MODULE:ID]\n"
    "                [--buttons SET] [--icon ICON]\n"
    "                [--default N] [--help-button] [--moveable]\n"
    "  SET:  ok okcancel retrycancel abortretryignore yesno yesnocancel cancel enter entercancel\n"
    "  ICON: none query warning information error\n"
    "  N:    1 2 3 (the default button)\n"
    "Exits with the id of the button that ended the box (OK 1, Cancel 2, Abort 3, Retry 4,\n"
    "Ignore 5, Yes 6, No 7, Enter 9; Help leaves the box up); 64 for a bad command line, 65 when the text\n"
    "file or string cannot be read, 255 when the box could not be shown or nobody could\n"
    "answer it (no terminal on standard input and no display).\n";

template <size_t N>
std::optional<ULONG> Lookup(const std::pair<std::string_view, ULONG> (&table)[N], std::string_view name) {
  for (const auto& [key, value] : table)
    if (key == name) return value;
  return std::nullopt;
}

std::optional<std::string> ReadText(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A conversion of iconv's, closed on every way out.
class Conversion {
 public:
  Conversion(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Conversion() {
    if (ok()) iconv_close(cd_);
  }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// A text of the command line, in the locale's encoding, in the box's code
// page 437 (what that has not, the nearest it has); a text the locale does
// not read (bytes above 127 under the C locale) is taken as it is.
std::string FromLocale(const std::string& text) {
  Conversion conversion("CP437//TRANSLIT", nl_langinfo(CODESET));
  if (!conversion.ok()) return text;
  std::string in = text, out(text.size() * 4 + 16, '\0');
  char* from = in.data();
  char* to = out.data();
  size_t left = in.size(), room = out.size();
  if (iconv(conversion.get(), &from, &left, &to, &room) == static_cast<size_t>(-1)) return text;
  out.resize(out.size() - room);
  return out;
}

struct Options {
  std::string title = "Message";
  std::string text;
  const char* textFile = nullptr;
  const char* textString = nullptr;
  ULONG style = MB_OK;
};

int Usage(const char* problem) {
  std::fprintf(stderr, "pmmsgbox: %s\n%s", problem, kUsage);
  return kExitUsage;
}

// Parses the command line into options; an exit status when it is bad.
std::optional<int> Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--help-button" || arg == "--moveable") {
      options.style |= arg == "--moveable" ? MB_MOVEABLE : MB_HELP;
      continue;
    }
    if (i + 1 >= argc) return Usage(("missing value of " + std::string(arg)).c_str());
    const char* value = argv[++i];
    std::optional<ULONG> bits = 0;
    if (arg == "--title")
      options.title = FromLocale(value);
    else if (arg == "--text")
      options.text = FromLocale(value);
    else if (arg == "--text-file")
      options.textFile = value;
    else if (arg == "--text-string")
      options.textString = value;
    else if (arg == "--buttons")
      bits = Lookup(kButtonSets, value);
    else if (arg == "--icon")
      bits = Lookup(kIcons, value);
    else if (arg == "--default")
      bits = Lookup(kDefaults, value);
    else
      return Usage(("unknown option " + std::string(arg)).c_str());
    if (!bits) return Usage(("bad value of " + std::string(arg) + ": " + value).c_str());
    options.style |= *bits;
  }
  return std::nullopt;
}

// A string of a library, "MODULE:ID" (a bare module name such as PMVIOP, or
// an OS/2 path), as the system's own confirmation boxes take their texts.
std::optional<std::string> LoadLibraryString(HAB hab, const char* spec) {
  const char* colon = std::strrchr(spec, ':');
  if (!colon || colon == spec || !colon[1]) return std::nullopt;
  const std::string module(spec, colon);
  char* end = nullptr;
  const unsigned long id = std::strtoul(colon + 1, &end, 10);
  if (*end) return std::nullopt;
  HLIB hlib = WinLoadLibrary(hab, module.c_str());
  if (!hlib) return std::nullopt;
  char text[950];
  const LONG cch = WinLoadString(hab, hlib, static_cast<ULONG>(id), sizeof text, text);
  WinDeleteLibrary(hab, hlib);
  if (cch <= 0) return std::nullopt;
  return std::string(text, static_cast<size_t>(cch));
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  Options options;
  if (std::optional<int> status = Parse(argc, argv, options)) return *status;
  PmSession session;
  if (!session.ok()) return kExitBoxError;
  if (options.textString) {
    std::optional<std::string> text = LoadLibraryString(session.hab(), options.textString);
    if (!text) {
      std::fprintf(stderr, "pmmsgbox: cannot load string %s\n", options.textString);
      return kExitNoText;
    }
    options.text = *text;
  }
  if (options.textFile) {
    std::optional<std::string> text = ReadText(options.textFile);
    if (!text) {
      std::fprintf(stderr, "pmmsgbox: cannot read %s\n", options.textFile);
      return kExitNoText;
    }
    options.text = *text;
  }
  ULONG result = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, options.text.c_str(), options.title.c_str(), 0,
                               options.style);
  return result == MBID_ERROR ? kExitBoxError : static_cast<int>(result);
}
