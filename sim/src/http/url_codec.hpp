#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace notewell::sim {

// Decodes %XX escapes; a "%" not followed by two hex digits stays as it is. With
// plus_as_space, "+" becomes a space (query strings and form bodies, not paths).
std::string percent_decode(std::string_view text, bool plus_as_space);
// Encodes everything but unreserved characters (RFC 3986), spaces as "%20".
std::string percent_encode(std::string_view text);

// Ordered query or form parameters; keys may repeat, the first one wins on lookup.
class QueryParams {
 public:
  QueryParams() = default;
  static QueryParams parse(std::string_view text);

  std::optional<std::string> get(std::string_view key) const;
  bool has(std::string_view key) const { return get(key).has_value(); }
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
  void set(std::string_view key, std::string_view value);
  void add(std::string_view key, std::string_view value);
  // Encodes back into "a=1&b=2", keeping the order.
  std::string encode() const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

// A request target split into its path segments (each decoded on its own, so that an
// encoded "/" stays inside its segment) and its query.
struct SplitTarget {
  std::string raw_path;
  std::vector<std::string> segments;
  std::string raw_query;
};
SplitTarget split_target(std::string_view target);

}  // namespace notewell::sim
