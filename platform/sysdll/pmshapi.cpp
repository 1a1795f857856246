// PMSHAPI: the texts of the shell's session management.
#include "os2.h"

// Asked when a full-screen session is closed while its program runs.
OS2_RESOURCES(OS2_STRING(20,
                         "The program in this full-screen session has not ended yet.\r"
                         "Closing the session stops the program, and any work "
                         "it has not saved is lost.\r"
                         "Close the session anyway?"));
