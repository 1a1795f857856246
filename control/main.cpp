// MOLTRAX, the control program.
#include "startup.h"

int main(int argc, char* argv[]) { return RunMoltrax(argc, argv); }
