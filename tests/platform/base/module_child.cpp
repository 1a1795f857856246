// A process that uses a module's shared data segment, for the tests across
// processes: "base_module_child NAME" maps the data of module NAME, prints
// its first word, then on "set N" stores N there and answers "ok".
#include <cstdio>
#include <iostream>
#include <string>

#include "os2.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto* data = static_cast<ULONG*>(Os2QueryModuleSharedData(argv[1], sizeof(ULONG)));
  if (!data) {
    std::cout << "no data" << std::endl;
    return 1;
  }
  std::cout << "value " << *data << std::endl;
  std::string command;
  ULONG value;
  while (std::cin >> command >> value) {
    if (command != "set") return 2;
    *data = value;
    std::cout << "ok" << std::endl;
  }
  return 0;
}
