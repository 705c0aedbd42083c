#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.hpp"

namespace notewell::bridge {

// Page to shell: {"id": <integer>, "name": <text>, "args": <object, optional>}.
struct Request {
  std::int64_t id = 0;
  std::string name;
  nlohmann::json args = nlohmann::json::object();
  std::string page_key;  // "key": only the bridge script of our own top frames knows it
};

// Every request is answered exactly once, with a value or a rejection text.
using Reply = std::function<void(Result<nlohmann::json>)>;

// Every frame of a page, an embedded one from elsewhere included, can post to the message
// handler, and the shell is not told which frame did. The bridge script, injected into the top
// frame of our own pages only, signs each request with a key made at start, which a frame of
// another origin cannot read.
std::string make_page_key();
bool carries_page_key(const Request& request, std::string_view page_key);

// Rejects text that is not JSON, a non-object, a missing/non-integer id, a missing/empty
// name, or args that are present but not an object.
Result<Request> parse_request(std::string_view text);

// Facilities the platform answers itself; every other name goes to the app's command handler.
inline constexpr std::string_view open_facility = "plugin:shell|open";
inline constexpr std::string_view platform_facility = "plugin:os|platform";
inline constexpr std::string_view notify_facility = "plugin:notification|notify";
inline constexpr std::string_view emit_facility = "plugin:event|emit";
// A page announces its first listener for an event name (deep links wait for it).
inline constexpr std::string_view listen_facility = "plugin:event|listen";
inline constexpr std::string_view start_dragging_facility = "plugin:window|start_dragging";
inline constexpr std::string_view toggle_maximize_facility = "plugin:window|toggle_maximize";
inline constexpr std::string_view autostart_prefix = "plugin:autostart|";
// A page has painted its first screen: {"screen": "board"} or {"screen": "sign-in"}.
inline constexpr std::string_view painted_facility = "plugin:window|painted";

inline constexpr std::string_view event_name_message =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`";

// Letters, digits, "-", "/", ":" and "_" only, and not empty.
bool is_valid_event_name(std::string_view name);

std::string command_not_found(std::string_view name);  // "command " + name + " not found"

// Argument decoding by camelCase key. A JSON null counts as absent. Errors name the argument
// and the command, e.g. "missing required argument `show` for command `toggle_tray`" and
// "invalid argument `title` for command `update_tray`: expected a string".
Result<std::optional<std::string>> optional_string(const nlohmann::json& args, std::string_view key,
                                                   std::string_view command);
Result<std::optional<bool>> optional_bool(const nlohmann::json& args, std::string_view key,
                                          std::string_view command);
Result<bool> required_bool(const nlohmann::json& args, std::string_view key,
                           std::string_view command);
Result<std::string> required_string(const nlohmann::json& args, std::string_view key,
                                    std::string_view command);

// Shell to page: the event record {event, windowLabel (null when the shell sent it), id,
// payload} is built by the page script per listener; the shell only sends this envelope.
nlohmann::json event_envelope(std::string_view event, const std::optional<std::string>& sender,
                              const nlohmann::json& payload);

}  // namespace notewell::bridge
