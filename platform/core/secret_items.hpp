#pragma once

// What the shell keeps in the desktop's secret store for the pages: which stored keys are
// credentials, how their items are named and found, and the checks on the pages' messages.
// Portable: the store itself is reached by the platform backend.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.hpp"

namespace notewell::secrets {

// Page to shell: every credential this profile keeps, read once as the page starts.
inline constexpr std::string_view read_command = "read_secrets";
// Page to shell: {key, value}; a text value is stored, null deletes the item.
inline constexpr std::string_view store_command = "store_secret";

// The pages' storage keys that hold credentials; nothing else goes to the secret store.
bool is_credential_key(std::string_view key);

// A generous bound for a token or a list of them; anything longer is refused rather than
// stored (the pages then keep it in web storage).
inline constexpr std::size_t max_value_bytes = 64 * 1024;

using Attributes = std::map<std::string, std::string>;

// Item schema name: the application id followed by ".Credential".
std::string schema_name(std::string_view app_id);

// Attribute names, in the order the schema declares them.
inline constexpr std::string_view application_attribute = "application";
inline constexpr std::string_view profile_attribute = "profile";
inline constexpr std::string_view key_attribute = "key";

// Finds every item of one profile. The profile is the folder holding its web storage, so a run
// with another profile (tests, the demo) never reads or replaces the user's own credentials.
Attributes profile_attributes(std::string_view app_id, const std::filesystem::path& profile);
// Names one item of one profile.
Attributes item_attributes(std::string_view app_id, const std::filesystem::path& profile,
                           std::string_view key);
// The label a keyring manager shows, e.g. "Notewell: GitLab refresh token".
std::string item_label(std::string_view product_name, std::string_view key);

struct Change {
  std::string key;
  std::optional<std::string> value;  // nullopt: delete the item
};

// Checks the arguments of the store command: a credential key, and a value that is null or a
// non-empty text within max_value_bytes. Error texts name the argument, never its value.
Result<Change> parse_change(const nlohmann::json& args);

// The read command's answer: {"available": bool, "secrets": {key: text}}, credential keys only.
nlohmann::json read_answer(bool available, const std::map<std::string, std::string>& values);

}  // namespace notewell::secrets
