/*
 * Turns a GVariant into JSON by switching on its class. Scalars become JSON numbers, booleans or
 * strings, variants and maybes are unwrapped, and containers recurse through container_to_json.
 * Dictionaries become objects whose keys come from dictionary_key.
 */
#include "gvariant_json.hpp"

#include <string>

#include "glib_ptr.hpp"

namespace notewell::fakes {
namespace {

// String-like keys are used as they are; any other key is printed without type annotations, so an
// int32 key 7 becomes "7".
std::string dictionary_key(GVariant* key) {
  if (g_variant_is_of_type(key, G_VARIANT_TYPE_STRING) ||
      g_variant_is_of_type(key, G_VARIANT_TYPE_OBJECT_PATH) ||
      g_variant_is_of_type(key, G_VARIANT_TYPE_SIGNATURE)) {
    return g_variant_get_string(key, nullptr);
  }
  CharPtr printed{g_variant_print(key, FALSE)};
  return printed.get();
}

nlohmann::json container_to_json(GVariant* value) {
  // A dictionary is an array of dict entries, and each entry is split into key and value; if two
  // keys print the same, the later value overwrites the earlier.
  const bool is_dictionary = g_variant_is_of_type(value, G_VARIANT_TYPE_DICTIONARY);
  nlohmann::json out = is_dictionary ? nlohmann::json::object() : nlohmann::json::array();
  const gsize count = g_variant_n_children(value);
  for (gsize i = 0; i < count; ++i) {
    VariantPtr child{g_variant_get_child_value(value, i)};
    if (is_dictionary) {
      VariantPtr key{g_variant_get_child_value(child.get(), 0)};
      VariantPtr entry{g_variant_get_child_value(child.get(), 1)};
      out[dictionary_key(key.get())] = gvariant_to_json(entry.get());
    } else {
      out.push_back(gvariant_to_json(child.get()));
    }
  }
  return out;
}

}  // namespace

// Returns JSON null for any class not handled below.
nlohmann::json gvariant_to_json(GVariant* value) {
  switch (g_variant_classify(value)) {
    case G_VARIANT_CLASS_BOOLEAN:
      // gboolean is an integer, and the cast makes JSON get true or false rather than 1 or 0.
      return static_cast<bool>(g_variant_get_boolean(value));
    case G_VARIANT_CLASS_BYTE:
      return g_variant_get_byte(value);
    case G_VARIANT_CLASS_INT16:
      return g_variant_get_int16(value);
    case G_VARIANT_CLASS_UINT16:
      return g_variant_get_uint16(value);
    case G_VARIANT_CLASS_INT32:
      return g_variant_get_int32(value);
    case G_VARIANT_CLASS_UINT32:
      return g_variant_get_uint32(value);
    case G_VARIANT_CLASS_INT64:
      return g_variant_get_int64(value);
    case G_VARIANT_CLASS_UINT64:
      return g_variant_get_uint64(value);
    case G_VARIANT_CLASS_HANDLE:
      return g_variant_get_handle(value);
    case G_VARIANT_CLASS_DOUBLE:
      return g_variant_get_double(value);
    case G_VARIANT_CLASS_STRING:
    case G_VARIANT_CLASS_OBJECT_PATH:
    case G_VARIANT_CLASS_SIGNATURE:
      return g_variant_get_string(value, nullptr);
    case G_VARIANT_CLASS_VARIANT: {
      VariantPtr inner{g_variant_get_variant(value)};
      return gvariant_to_json(inner.get());
    }
    case G_VARIANT_CLASS_MAYBE: {
      VariantPtr inner{g_variant_get_maybe(value)};
      // A Nothing maybe becomes JSON null.
      return inner ? gvariant_to_json(inner.get()) : nlohmann::json(nullptr);
    }
    case G_VARIANT_CLASS_ARRAY:
    case G_VARIANT_CLASS_TUPLE:
    // A dict entry outside a dictionary array becomes a two-element array [key, value].
    case G_VARIANT_CLASS_DICT_ENTRY:
      return container_to_json(value);
  }
  return nullptr;
}

}  // namespace notewell::fakes
