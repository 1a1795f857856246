// The text form of a profile: quoted names and values with \xHH escapes, so
// that any byte survives and the file still reads in an editor.
#include "profileformat.h"

#include <cstdio>

namespace prf {
namespace {

bool Printable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

void AppendQuoted(std::string& out, std::string_view bytes) {
  out += '"';
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (Printable(c)) {
      out += static_cast<char>(c);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    }
  }
  out += '"';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads a quoted text at the front of line and removes it from line.
std::optional<std::string> TakeQuoted(std::string_view& line) {
  if (line.empty() || line.front() != '"') return std::nullopt;
  std::string bytes;
  size_t i = 1;
  while (i < line.size() && line[i] != '"') {
    char c = line[i];
    if (c != '\\') {
      if (!Printable(static_cast<unsigned char>(c))) return std::nullopt;
      bytes += c;
      ++i;
      continue;
    }
    if (i + 1 >= line.size()) return std::nullopt;
    char kind = line[i + 1];
    if (kind == '"' || kind == '\\') {
      bytes += kind;
      i += 2;
    } else if (kind == 'x' && i + 3 < line.size() && HexDigit(line[i + 2]) >= 0 &&
               HexDigit(line[i + 3]) >= 0) {
      bytes += static_cast<char>(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3]));
      i += 4;
    } else {
      return std::nullopt;
    }
  }
  if (i >= line.size()) return std::nullopt;  // no closing quote
  line.remove_prefix(i + 1);
  return bytes;
}

// Applies one line to contents; current names the application that key
// lines belong to (null before the first application line).
bool ParseLine(std::string_view line, ProfileContents& contents, Keys*& current) {
  if (line.empty()) return true;
  if (line.front() == '[') {
    line.remove_prefix(1);
    auto name = TakeQuoted(line);
    if (!name || line != "]") return false;
    auto [it, added] = contents.try_emplace(*name);
    current = &it->second;
    return added;
  }
  auto key = TakeQuoted(line);
  if (!key || !current || line.empty() || line.front() != '=') return false;
  line.remove_prefix(1);
  auto value = TakeQuoted(line);
  if (!value || !line.empty()) return false;
  return current->try_emplace(*key, *value).second;
}

}  // namespace

std::optional<ProfileContents> ParseProfile(std::string_view text) {
  ProfileContents contents;
  Keys* current = nullptr;
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // every line ends
    if (!ParseLine(text.substr(0, end), contents, current)) return std::nullopt;
    text.remove_prefix(end + 1);
  }
  return contents;
}

std::string FormatProfile(const ProfileContents& contents) {
  std::string out;
  for (const auto& [application, keys] : contents) {
    out += '[';
    AppendQuoted(out, application);
    out += "]\n";
    for (const auto& [key, value] : keys) {
      AppendQuoted(out, key);
      out += '=';
      AppendQuoted(out, value);
      out += '\n';
    }
    out += '\n';
  }
  return out;
}

}  // namespace prf
