#pragma once

#include <glib-object.h>

#include <utility>

namespace wyrmhold::shell {

// How one kind of GLib value is shared and released.
template <typename T>
struct GObjectOwnership {
  static T* share(T* value) { return static_cast<T*>(g_object_ref(value)); }
  static void release(T* value) { g_object_unref(value); }
};
struct GBytesOwnership {
  static GBytes* share(GBytes* value) { return g_bytes_ref(value); }
  static void release(GBytes* value) { g_bytes_unref(value); }
};
// A GError has no reference count: sharing one means copying it.
struct GErrorOwnership {
  static GError* share(GError* value) { return g_error_copy(value); }
  static void release(GError* value) { g_error_free(value); }
};

// Owns one reference to a GLib value. `adopt` takes over a reference the caller
// already holds (a *_new result, an error set through an out-parameter); `ref`
// takes a reference of its own.
template <typename T, typename Ownership>
class GlibPtr {
 public:
  GlibPtr() = default;
  static GlibPtr adopt(T* value) { return GlibPtr(value); }
  static GlibPtr ref(T* value) { return GlibPtr(value ? Ownership::share(value) : nullptr); }
  GlibPtr(GlibPtr&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  GlibPtr& operator=(GlibPtr&& other) noexcept {
    if (this != &other) {
      reset();
      value_ = std::exchange(other.value_, nullptr);
    }
    return *this;
  }
  GlibPtr(const GlibPtr&) = delete;
  GlibPtr& operator=(const GlibPtr&) = delete;
  ~GlibPtr() { reset(); }

  T* get() const { return value_; }
  T* operator->() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }
  // Hands the reference to a callee that takes ownership of it.
  [[nodiscard]] T* release() { return std::exchange(value_, nullptr); }
  void reset() {
    if (value_) Ownership::release(std::exchange(value_, nullptr));
  }
  // For out-parameters such as `GError**`: the value written is adopted.
  T** out() {
    reset();
    return &value_;
  }

 private:
  explicit GlibPtr(T* value) : value_(value) {}
  T* value_ = nullptr;
};

template <typename T>
using GObjectPtr = GlibPtr<T, GObjectOwnership<T>>;
using GBytesPtr = GlibPtr<GBytes, GBytesOwnership>;
using GErrorPtr = GlibPtr<GError, GErrorOwnership>;

}  // namespace wyrmhold::shell
