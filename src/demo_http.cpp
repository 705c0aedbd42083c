#include "demo_http.hpp"

#include <httplib.h>

namespace notewell::demo {
namespace {

struct Target {
  std::string origin;
  std::string path;  // with its query
};

Result<Target> split(const std::string& address) {
  const auto scheme_end = address.find("://");
  if (!address.starts_with("http://") || scheme_end == std::string::npos) {
    return Error{"not a local http address: " + address};
  }
  const auto path = address.find_first_of("/?", scheme_end + 3);
  if (path == std::string::npos) return Target{address, "/"};
  std::string rest = address.substr(path);
  if (rest.starts_with('?')) rest.insert(0, "/");
  return Target{address.substr(0, path), rest.substr(0, rest.find('#'))};
}

Result<httplib::Result> get(const std::string& address, const httplib::Headers& headers) {
  auto target = split(address);
  if (!target) return target.error();
  httplib::Client client(target.value().origin);
  client.set_connection_timeout(5, 0);
  client.set_read_timeout(10, 0);
  client.set_follow_location(false);
  auto result = client.Get(target.value().path, headers);
  if (!result) {
    return Error{"no answer from " + target.value().origin + " (" +
                 httplib::to_string(result.error()) + ")"};
  }
  return result;
}

}  // namespace

Result<PageAnswer> load_page(const std::string& address, const std::string& cookies) {
  httplib::Headers headers{{"User-Agent", "Notewell-Demo"}};
  if (!cookies.empty()) headers.emplace("Cookie", cookies);
  auto result = get(address, headers);
  if (!result) return result.error();
  const httplib::Response& response = *result.value();
  PageAnswer page{response.status, response.get_header_value("Location"), {}};
  for (std::size_t i = 0, count = response.get_header_value_count("Set-Cookie"); i < count; ++i) {
    page.set_cookies.push_back(response.get_header_value("Set-Cookie", i));
  }
  return page;
}

Result<std::string> load_text(const std::string& address) {
  auto result = get(address, {{"User-Agent", "Notewell-Demo"}});
  if (!result) return result.error();
  const httplib::Response& response = *result.value();
  if (response.status != 200) {
    return Error{address + " answered " + std::to_string(response.status)};
  }
  return response.body;
}

}  // namespace notewell::demo
