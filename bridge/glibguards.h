// Owners of what GLib and libatspi hand out: a GObject reference, a GError,
// a string. Each is given back when its owner goes, on every way out.
#pragma once

#include <glib-object.h>

#include <utility>

// One reference to a GObject (an AtspiAccessible, a connection, ...).
template <typename T>
class GRef {
 public:
  GRef() = default;
  // Takes over a reference the caller owns.
  explicit GRef(T* p) : p_(p) {}
  ~GRef() {
    if (p_) g_object_unref(p_);
  }
  GRef(GRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  GRef& operator=(GRef&& other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  GRef(const GRef&) = delete;
  GRef& operator=(const GRef&) = delete;
  // A reference of its own to an object someone else holds.
  static GRef Share(T* p) { return GRef(p ? static_cast<T*>(g_object_ref(p)) : nullptr); }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// The error slot of one call; freed when it goes.
class GErrorSlot {
 public:
  GErrorSlot() = default;
  ~GErrorSlot() {
    if (error_) g_error_free(error_);
  }
  GErrorSlot(const GErrorSlot&) = delete;
  GErrorSlot& operator=(const GErrorSlot&) = delete;
  GError** out() {
    g_clear_error(&error_);
    return &error_;
  }
  bool failed() const { return error_ != nullptr; }
  const char* message() const { return error_ ? error_->message : ""; }

 private:
  GError* error_ = nullptr;
};

// A string GLib allocated; freed when it goes.
class OwnedString {
 public:
  explicit OwnedString(gchar* psz) : psz_(psz) {}
  ~OwnedString() { g_free(psz_); }
  OwnedString(const OwnedString&) = delete;
  OwnedString& operator=(const OwnedString&) = delete;
  const char* get() const { return psz_ ? psz_ : ""; }
  bool empty() const { return !psz_ || !*psz_; }

 private:
  gchar* psz_;
};
