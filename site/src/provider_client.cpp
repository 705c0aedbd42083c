/*
 * Sends one form-encoded POST to a provider endpoint and reports whether any HTTP answer came
 * back.
 */
#include "provider_client.hpp"

#include <httplib.h>

namespace notewell::site {

ProviderAnswer post_form(const BaseUrl& endpoint, const FormFields& form) {
  httplib::Client client(endpoint.origin);
  client.set_connection_timeout(5, 0);
  client.set_read_timeout(10, 0);
  client.set_write_timeout(10, 0);
  // Redirects are not followed, so a 3xx comes back as the answer's status.
  client.set_follow_location(false);
  const httplib::Headers headers{{"Accept", "application/json"}, {"User-Agent", "notewell-site"}};
  const auto result = client.Post(endpoint.path.c_str(), headers, encode_query(form),
                                  "application/x-www-form-urlencoded");
  // A failed connection, timeout or TLS error leaves reached false and status 0.
  if (!result) return {};
  return {true, result->status, result->body};
}

}  // namespace notewell::site
