// Loading the drawing libraries by their sonames, the ones the build links
// the X11 driver against, so that a process on an X display shares one cairo
// between the window manager and its driver. They stay loaded until the
// process ends: surfaces, fonts and regions live in them until then.
#include "drawinglibs.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace gpi {
namespace {

[[noreturn]] void CannotDraw(const char* what) {
  const char* why = dlerror();
  std::fprintf(stderr, "PM: cannot load %s: %s\n", what, why ? why : "no such entry point");
  std::exit(EXIT_FAILURE);
}

void* Open(const char* soname) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) CannotDraw(soname);
  return library;
}

template <typename Fn>
void Bind(void* library, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(dlsym(library, name));
  if (!fn) CannotDraw(name);
}

CairoFunctions LoadCairo() {
  void* library = Open("libcairo.so.2");
  CairoFunctions functions;
#define GPI_BIND_CAIRO(name) Bind(library, "cairo_" #name, functions.name);
  GPI_CAIRO_FUNCTIONS(GPI_BIND_CAIRO)
#undef GPI_BIND_CAIRO
  return functions;
}

FontconfigFunctions LoadFontconfig() {
  void* library = Open("libfontconfig.so.1");
  FontconfigFunctions functions;
#define GPI_BIND_FONTCONFIG(name) Bind(library, "Fc" #name, functions.name);
  GPI_FONTCONFIG_FUNCTIONS(GPI_BIND_FONTCONFIG)
#undef GPI_BIND_FONTCONFIG
  return functions;
}

}  // namespace

const CairoFunctions& Cairo() {
  static const CairoFunctions functions = LoadCairo();
  return functions;
}

const FontconfigFunctions& Fontconfig() {
  static const FontconfigFunctions functions = LoadFontconfig();
  return functions;
}

}  // namespace gpi
