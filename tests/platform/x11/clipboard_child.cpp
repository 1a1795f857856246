// A PM process that uses the clipboard on command, one line each on its
// standard input: "set HEX" puts the text (its bytes in hex) on the
// clipboard, "get" prints "text HEX" or "none", "empty" empties it. Every
// command is answered with a line ("done" or "failed" where nothing else).
#include <cstdio>
#include <iostream>
#include <string>

#include "os2.h"

namespace {

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

std::string ToHex(const std::string& bytes) {
  std::string hex;
  char two[3];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  return hex;
}

std::string Handle(HAB hab, const std::string& command) {
  if (!WinOpenClipbrd(hab)) return "failed";
  std::string answer = "failed";
  if (command.rfind("set ", 0) == 0) {
    const ULONG text = PmAllocClipbrdText(FromHex(command.substr(4)).c_str());
    if (WinEmptyClipbrd(hab) && WinSetClipbrdData(hab, text, CF_TEXT, CFI_POINTER)) answer = "done";
  } else if (command == "get") {
    const ULONG text = WinQueryClipbrdData(hab, CF_TEXT);
    answer = text ? "text " + ToHex(PmQueryClipbrdText(text)) : "none";
  } else if (command == "empty") {
    if (WinEmptyClipbrd(hab)) answer = "done";
  }
  WinCloseClipbrd(hab);
  return answer;
}

}  // namespace

int main() {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hmq) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
    std::printf("%s\n", Handle(hab, line).c_str());
    std::fflush(stdout);
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
