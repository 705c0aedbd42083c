#pragma once

#include <string>

#include "oauth_flow.hpp"
#include "url.hpp"

namespace notewell::site {

struct ProviderAnswer {
  bool reached = false;  // false: no answer at all (refused, timed out, TLS failure)
  int status = 0;
  std::string body;
};

// POSTs `form` to `endpoint` asking for JSON, with bounded connect, read and write times.
ProviderAnswer post_form(const BaseUrl& endpoint, const FormFields& form);

}  // namespace notewell::site
