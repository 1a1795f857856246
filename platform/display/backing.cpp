/*
 * Keeps one image per top-level window in a map shared by the process's threads, made on first use
 * and replaced when the asked size differs. The mutex guards the map, not drawing into an image,
 * and the map keeps ownership of the pointers it hands out.
 */
#include "backing.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "../gpi/cairoguards.h"

namespace display {
namespace {

struct Store {
  std::mutex lock;
  std::map<HWND, gpi::Surface> images;
};

Store& Images() {
  static auto* store = new Store;  // lives until exit: windows of any thread have images
  return *store;
}

}  // namespace

cairo_surface_t* BackingOf(HWND top, LONG cx, LONG cy, bool* fresh) {
  cx = std::max<LONG>(cx, 1);
  cy = std::max<LONG>(cy, 1);
  Store& store = Images();
  std::lock_guard guard(store.lock);
  gpi::Surface& image = store.images[top];
  *fresh = !image || cairo_image_surface_get_width(image.get()) != cx ||
           cairo_image_surface_get_height(image.get()) != cy;
  // Replacing the image gives up the old one, so a pointer from an earlier call must not be used
  // after a size change.
  if (*fresh) image.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy));
  return image.get();
}

cairo_surface_t* ExistingBacking(HWND top) {
  Store& store = Images();
  std::lock_guard guard(store.lock);
  auto it = store.images.find(top);
  return it == store.images.end() ? nullptr : it->second.get();
}

void DropBacking(HWND top) {
  // Declared before the guard, so it is destroyed after it: the image is released once the lock is
  // free.
  gpi::Surface dropped;
  Store& store = Images();
  std::lock_guard guard(store.lock);
  auto it = store.images.find(top);
  if (it == store.images.end()) return;
  dropped = std::move(it->second);
  store.images.erase(it);
}

}  // namespace display
