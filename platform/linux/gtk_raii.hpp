#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <utility>

namespace notewell::gtk {

// The one way the shell owns what GLib and the toolkits hand out: a unique_ptr whose deleter
// is the type's own release function, e.g. Owned<GVariantIter, g_variant_iter_free>.
template <auto release>
struct Releaser {
  template <class T>
  void operator()(T* pointer) const {
    if (pointer != nullptr) release(pointer);
  }
};
template <class T, auto release>
using Owned = std::unique_ptr<T, Releaser<release>>;

template <class T>
using Object = Owned<T, g_object_unref>;
using CharPtr = Owned<gchar, g_free>;
using ErrorPtr = Owned<GError, g_error_free>;
using Bytes = Owned<GBytes, g_bytes_unref>;
using Variant = Owned<GVariant, g_variant_unref>;
using VariantIter = Owned<GVariantIter, g_variant_iter_free>;
using HashTable = Owned<GHashTable, g_hash_table_unref>;
using Strv = Owned<gchar*, g_strfreev>;
// Owns the list's cells only: what they point at belongs to someone else.
using List = Owned<GList, g_list_free>;
inline void free_object_list(GList* list) { g_list_free_full(list, g_object_unref); }
// Owns the cells and one reference to each object in them.
using ObjectList = Owned<GList, free_object_list>;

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
