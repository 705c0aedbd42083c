/*
 * Decodes the page's bridge requests and builds what the shell sends back. parse_request checks
 * the JSON shape and fills a Request; carries_page_key compares its key with the one make_page_key
 * made at start. The argument helpers read typed values out of Request::args, with error texts
 * naming the key and the command. The optional helpers share find_argument and the required ones
 * wrap them, so an absent key, a null and non-object args all read as absent.
 */
#include "core/bridge_protocol.hpp"

#include <array>
#include <limits>
#include <random>

namespace notewell::bridge {
namespace {

using nlohmann::json;

std::string quoted(std::string_view text) { return "`" + std::string(text) + "`"; }

Error invalid_argument(std::string_view key, std::string_view command, std::string_view expected) {
  return Error{"invalid argument " + quoted(key) + " for command " + quoted(command) +
               ": expected " + std::string(expected)};
}

Error missing_argument(std::string_view key, std::string_view command) {
  return Error{"missing required argument " + quoted(key) + " for command " + quoted(command)};
}

// The value under `key`, or null when absent; a JSON null counts as absent.
const json* find_argument(const json& args, std::string_view key) {
  if (!args.is_object()) {
    return nullptr;
  }
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) {
    return nullptr;
  }
  return &*it;
}

}  // namespace

Result<Request> parse_request(std::string_view text) {
  // With exceptions turned off, bad JSON yields a discarded value instead of throwing.
  json message = json::parse(text.begin(), text.end(), nullptr, false);
  if (message.is_discarded()) {
    return Error{"request is not valid JSON"};
  }
  if (!message.is_object()) {
    return Error{"request must be a JSON object"};
  }
  Request request;

  const auto id = message.find("id");
  if (id == message.end() || !id->is_number_integer()) {
    return Error{"request id must be an integer"};
  }
  // is_number_integer holds for signed and unsigned alike; values above the int64 maximum, e.g.
  // 9223372036854775808, arrive as unsigned and are refused rather than wrapped, while negative
  // ids are kept.
  if (id->is_number_unsigned()) {
    const auto value = id->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return Error{"request id is out of range"};
    }
    request.id = static_cast<std::int64_t>(value);
  } else {
    request.id = id->get<std::int64_t>();
  }

  const auto name = message.find("name");
  // An empty name is refused here, so every parsed Request names something.
  if (name == message.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
    return Error{"request name must be a non-empty string"};
  }
  request.name = name->get<std::string>();

  const auto args = message.find("args");
  if (args != message.end()) {
    // Unlike the argument lookups, a null args is refused, as null is not an object; absent args
    // keep the empty-object default.
    if (!args->is_object()) {
      return Error{"request args must be an object"};
    }
    request.args = std::move(*args);
  }
  // An absent key leaves page_key empty, and carries_page_key never accepts an empty key.
  const auto key = message.find("key");
  if (key != message.end()) {
    if (!key->is_string()) {
      return Error{"request key must be a string"};
    }
    request.page_key = key->get<std::string>();
  }
  return request;
}

std::string make_page_key() {
  std::random_device source;
  constexpr std::string_view digits = "0123456789abcdef";
  std::string key;
  // Each of 8 words from random_device gives 8 hex digits, lowest nibble first, i.e. its low 32
  // bits, for a 64-character key.
  for (int i = 0; i < 8; ++i) {
    auto word = source();
    for (int j = 0; j < 8; ++j, word >>= 4) key.push_back(digits[word & 0xF]);
  }
  return key;
}

bool carries_page_key(const Request& request, std::string_view page_key) {
  // An empty shell key matches nothing, and a length mismatch returns before the byte loop.
  if (page_key.empty() || request.page_key.size() != page_key.size()) return false;
  // Compared in full whatever differs, so timing does not tell how much of a guess was right.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < page_key.size(); ++i) {
    // Any differing byte leaves a set bit in difference.
    difference |= static_cast<unsigned char>(request.page_key[i] ^ page_key[i]);
  }
  return difference == 0;
}

bool is_valid_event_name(std::string_view name) {
  if (name.empty()) {
    return false;
  }
  for (const char c : name) {
    // ASCII only: every byte of a multi-byte UTF-8 character falls outside these ranges, so such
    // names fail.
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '/' || c == ':' || c == '_';
    if (!allowed) {
      return false;
    }
  }
  return true;
}

std::string command_not_found(std::string_view name) {
  return "command " + std::string(name) + " not found";
}

Result<std::optional<std::string>> optional_string(const json& args, std::string_view key,
                                                   std::string_view command) {
  // Absence gives an empty optional, not an error; only a present value of the wrong type is an
  // error.
  const json* value = find_argument(args, key);
  if (value == nullptr) {
    return std::optional<std::string>{};
  }
  if (!value->is_string()) {
    return invalid_argument(key, command, "a string");
  }
  return std::optional<std::string>{value->get<std::string>()};
}

Result<std::optional<bool>> optional_bool(const json& args, std::string_view key,
                                          std::string_view command) {
  const json* value = find_argument(args, key);
  if (value == nullptr) {
    return std::optional<bool>{};
  }
  if (!value->is_boolean()) {
    return invalid_argument(key, command, "a boolean");
  }
  return std::optional<bool>{value->get<bool>()};
}

Result<bool> required_bool(const json& args, std::string_view key, std::string_view command) {
  // A type error passes through first, so a present value of the wrong kind is reported as
  // invalid, not missing.
  auto value = optional_bool(args, key, command);
  if (!value.ok()) {
    return value.error();
  }
  if (!value.value().has_value()) {
    return missing_argument(key, command);
  }
  return *value.value();
}

Result<std::string> required_string(const json& args, std::string_view key,
                                    std::string_view command) {
  auto value = optional_string(args, key, command);
  if (!value.ok()) {
    return value.error();
  }
  if (!value.value().has_value()) {
    return missing_argument(key, command);
  }
  // Moves the string out of the held optional instead of copying it.
  return std::move(*value.value());
}

json event_envelope(std::string_view event, const std::optional<std::string>& sender,
                    const json& payload) {
  // windowLabel is null when the shell itself sends the event, else the sender's label.
  return json{
      {"event", std::string(event)},
      {"windowLabel", sender.has_value() ? json(*sender) : json(nullptr)},
      {"payload", payload},
  };
}

}  // namespace notewell::bridge
