// PMWPMRI: the texts of the desktop.
#include "os2.h"

// Asked before the system is shut down.
OS2_RESOURCES(OS2_STRING(1006,
                         "Shutting down ends every program and closes every window.\r"
                         "Save your work in the programs that are still open first.\r"
                         "Shut down the system now?"));
