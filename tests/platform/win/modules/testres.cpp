// A resource library found only through LIBPATH. Its string 1 has the id of
// a string of the test program, so a mix-up of the two shows.
#include "os2.h"

OS2_RESOURCES(OS2_STRING(1, "String one of TESTRES"), OS2_MESSAGE(2, "Message two of TESTRES"));
