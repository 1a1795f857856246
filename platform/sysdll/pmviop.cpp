// PMVIOP: the texts of the window of a text session.
#include "os2.h"

// Asked when the window of a text session is closed while its program runs.
OS2_RESOURCES(OS2_STRING(60001,
                         "The program in this text window has not ended yet.\r"
                         "Closing the window stops the program, and any work "
                         "it has not saved is lost.\r"
                         "Close the window anyway?"));
