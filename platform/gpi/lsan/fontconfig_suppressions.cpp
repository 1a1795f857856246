// Fontconfig keeps pieces of its configuration that it parsed at start-up
// in memory no pointer reaches, and frees them nowhere: in a build with the
// leak checker, every program that draws text would fail at exit for that.
// The checker looks the suppressions up in the program itself, so this file
// is compiled into each program that links the window manager.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
