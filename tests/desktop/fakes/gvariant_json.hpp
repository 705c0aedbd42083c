#pragma once

#include <glib.h>

#include <nlohmann/json.hpp>

namespace notewell::fakes {

// Numbers, strings and booleans map directly; tuples and arrays become JSON arrays,
// dictionaries become objects keyed by the printed key, variants and maybes unwrap.
nlohmann::json gvariant_to_json(GVariant* value);

}  // namespace notewell::fakes
