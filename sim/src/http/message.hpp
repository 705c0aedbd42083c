#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/url_codec.hpp"

namespace notewell::sim {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

bool header_name_equals(std::string_view a, std::string_view b);

// A request as the routes see it: no sockets, so tests can build one by hand.
struct SimRequest {
  std::string method;
  std::string target;  // as received: raw path and query
  std::string raw_path;
  std::vector<std::string> segments;  // decoded one by one
  QueryParams query;
  HeaderList headers;
  std::string body;

  static SimRequest make(std::string method, std::string target, HeaderList headers = {},
                         std::string body = {});
  std::optional<std::string> header(std::string_view name) const;
};

struct SimResponse {
  int status = 200;
  HeaderList headers;
  std::string body;

  std::optional<std::string> header(std::string_view name) const;
  // Replaces every header of that name.
  void set_header(std::string_view name, std::string value);
  void add_header(std::string_view name, std::string value);
  void remove_header(std::string_view name);
};

// The most added to one response, whatever latency and delay faults add up to, so that no
// connection is held for ever.
inline constexpr long max_added_delay_ms = 60'000;

// What the transport does with a response: send it after a delay, or drop the connection.
struct Delivery {
  SimResponse response;
  long delay_ms = 0;
  bool drop_connection = false;
};

std::string_view reason_phrase(int status);

}  // namespace notewell::sim
