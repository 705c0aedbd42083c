#include "core/config.hpp"

namespace notewell::config {

const std::string_view version = NOTEWELL_PRODUCT_VERSION;

}  // namespace notewell::config
