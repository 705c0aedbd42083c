/*
 * Decides which page storage keys are credentials, using a fixed table that also supplies readable
 * labels, and builds the schema name and lookup attributes that tie each secret-store item to one
 * app, profile folder and key. parse_change validates the store command's JSON before anything
 * reaches the store, and read_answer filters a loaded map down to credential keys. Both consult
 * the same table, so a key absent from it is neither stored nor returned.
 */
#include "core/secret_items.hpp"

#include <algorithm>
#include <array>

namespace notewell::secrets {
namespace {

struct CredentialKey {
  std::string_view key;
  std::string_view description;
};

// Lookup is exact and case-sensitive, so a key must match an entry byte for byte; a new credential
// needs a new row here.
constexpr std::array<CredentialKey, 5> credential_keys{{
    {"github-access-token", "GitHub access token"},
    {"gitlab-access-token", "GitLab access token"},
    {"gitlab-refresh-token", "GitLab refresh token"},
    {"gitlab-pat", "GitLab personal access token"},
    {"github-pats", "GitHub personal access tokens"},
}};

const CredentialKey* find_credential(std::string_view key) {
  const auto* found = std::find_if(credential_keys.begin(), credential_keys.end(),
                                   [key](const CredentialKey& entry) { return entry.key == key; });
  return found == credential_keys.end() ? nullptr : found;
}

// Builds the error text from the argument name and the reason only, so a refused value is never
// echoed.
Error invalid(std::string_view argument, std::string_view why) {
  return Error{"invalid argument `" + std::string(argument) + "` for command `" +
               std::string(store_command) + "`: " + std::string(why)};
}

}  // namespace

bool is_credential_key(std::string_view key) { return find_credential(key) != nullptr; }

std::string schema_name(std::string_view app_id) { return std::string(app_id) + ".Credential"; }

Attributes profile_attributes(std::string_view app_id, const std::filesystem::path& profile) {
  // lexically_normal folds "." segments and repeated separators without touching the disk, so
  // "/tmp/p/./data" and "/tmp/p/data" name the same profile.
  return {{std::string(application_attribute), std::string(app_id)},
          {std::string(profile_attribute), profile.lexically_normal().string()}};
}

Attributes item_attributes(std::string_view app_id, const std::filesystem::path& profile,
                           std::string_view key) {
  Attributes attributes = profile_attributes(app_id, profile);
  attributes.emplace(key_attribute, key);
  return attributes;
}

std::string item_label(std::string_view product_name, std::string_view key) {
  const CredentialKey* credential = find_credential(key);
  // An unknown key falls back to the raw key as its label.
  return std::string(product_name) + ": " +
         std::string(credential != nullptr ? credential->description : key);
}

Result<Change> parse_change(const nlohmann::json& args) {
  if (!args.is_object()) return invalid("args", "expected an object");
  const auto key = args.find("key");
  if (key == args.end() || !key->is_string()) return invalid("key", "expected a string");
  if (!is_credential_key(key->get_ref<const std::string&>())) {
    return invalid("key", "not a credential key");
  }
  Change change{key->get<std::string>(), std::nullopt};
  // Deleting takes an explicit null: a message that lost its value must not erase a credential.
  const auto value = args.find("value");
  if (value == args.end()) {
    return Error{"missing required argument `value` for command `" + std::string(store_command) +
                 "`"};
  }
  if (value->is_null()) return change;
  if (!value->is_string()) return invalid("value", "expected a string or null");
  const auto& text = value->get_ref<const std::string&>();
  if (text.empty()) return invalid("value", "expected a non-empty string");
  // The size is counted in bytes of the string; exactly max_value_bytes is accepted and one byte
  // more is refused.
  if (text.size() > max_value_bytes) return invalid("value", "too long");
  change.value = text;
  return change;
}

nlohmann::json read_answer(bool available, const std::map<std::string, std::string>& values) {
  nlohmann::json secrets = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (is_credential_key(key)) secrets[key] = value;
  }
  return {{"available", available}, {"secrets", std::move(secrets)}};
}

}  // namespace notewell::secrets
