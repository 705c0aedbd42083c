#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <utility>

namespace notewell::gtk {

struct ObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
template <class T>
using Object = std::unique_ptr<T, ObjectUnref>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using CharPtr = std::unique_ptr<gchar, GFree>;

struct ErrorFree {
  void operator()(GError* error) const {
    if (error) g_error_free(error);
  }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct BytesUnref {
  void operator()(GBytes* bytes) const {
    if (bytes) g_bytes_unref(bytes);
  }
};
using Bytes = std::unique_ptr<GBytes, BytesUnref>;

struct VariantUnref {
  void operator()(GVariant* variant) const {
    if (variant) g_variant_unref(variant);
  }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// Takes a GError out-parameter and owns what lands in it.
class ErrorSlot {
 public:
  GError** out() { return &raw_; }
  ErrorPtr take() { return ErrorPtr(std::exchange(raw_, nullptr)); }
  ~ErrorSlot() {
    if (raw_) g_error_free(raw_);
  }

 private:
  GError* raw_ = nullptr;
};

}  // namespace notewell::gtk
