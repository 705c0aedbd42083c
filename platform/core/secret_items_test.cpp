/*
 * Exercises the secret item helpers: attribute maps and labels, the fixed set of credential keys,
 * every refusal path of parse_change with its exact message, and the filtering in read_answer.
 */
#include "core/secret_items.hpp"

#include <gtest/gtest.h>

#include <string>

namespace notewell::secrets {
namespace {

using nlohmann::json;

TEST(SecretItems, AttributesNameTheAppTheProfileAndTheKey) {
  EXPECT_EQ(schema_name("app.notewell"), "app.notewell.Credential");
  // Normalisation keeps the trailing slash here; only "." segments and duplicate separators are
  // folded, as the next case shows.
  EXPECT_EQ(
      profile_attributes("app.notewell", "/home/u/.local/share/notewell/"),
      (Attributes{{"application", "app.notewell"}, {"profile", "/home/u/.local/share/notewell/"}}));
  EXPECT_EQ(
      item_attributes("app.notewell", "/tmp/p/./data", "gitlab-pat"),
      (Attributes{
          {"application", "app.notewell"}, {"profile", "/tmp/p/data"}, {"key", "gitlab-pat"}}));
  // Two profiles never share an item.
  EXPECT_NE(item_attributes("app.notewell", "/home/u/.local/share/notewell", "gitlab-pat"),
            item_attributes("app.notewell", "/home/u/.local/share/notewell-demo", "gitlab-pat"));
  // A known key gets its table description instead of the raw key.
  EXPECT_EQ(item_label("Notewell", "gitlab-refresh-token"), "Notewell: GitLab refresh token");
}

TEST(SecretItems, OnlyCredentialKeysAreSecrets) {
  for (const char* key : {"github-access-token", "gitlab-access-token", "gitlab-refresh-token",
                          "gitlab-pat", "github-pats"}) {
    EXPECT_TRUE(is_credential_key(key)) << key;
  }
  // Empty and upper-case keys are refused because lookup is exact.
  for (const char* key : {"settings", "gitlab-url", "github-user", "", "GITLAB-PAT"}) {
    EXPECT_FALSE(is_credential_key(key)) << key;
  }
}

TEST(SecretItems, ChangesAreCheckedWithoutRepeatingTheValue) {
  const auto stored = parse_change(json{{"key", "gitlab-pat"}, {"value", "glpat-1"}});
  ASSERT_TRUE(stored.ok()) << stored.error().message;
  EXPECT_EQ(stored.value().key, "gitlab-pat");
  EXPECT_EQ(stored.value().value, "glpat-1");

  const auto deleted = parse_change(json{{"key", "gitlab-pat"}, {"value", nullptr}});
  ASSERT_TRUE(deleted.ok()) << deleted.error().message;
  EXPECT_FALSE(deleted.value().value.has_value());

  // Every refusal below carries this value, and each expected message is compared whole, so a
  // message that quoted the value would fail the test.
  const std::string secret = "hunter2-token";
  const struct {
    json args;
    std::string message;
  } refused[] = {
      {json::array(), "invalid argument `args` for command `store_secret`: expected an object"},
      {json{{"value", secret}},
       "invalid argument `key` for command `store_secret`: expected a string"},
      {json{{"key", "settings"}, {"value", secret}},
       "invalid argument `key` for command `store_secret`: not a credential key"},
      {json{{"key", "gitlab-pat"}}, "missing required argument `value` for command `store_secret`"},
      {json{{"key", "gitlab-pat"}, {"value", 7}},
       "invalid argument `value` for command `store_secret`: expected a string or null"},
      {json{{"key", "gitlab-pat"}, {"value", ""}},
       "invalid argument `value` for command `store_secret`: expected a non-empty string"},
      {json{{"key", "gitlab-pat"}, {"value", std::string(max_value_bytes + 1, 'x')}},
       "invalid argument `value` for command `store_secret`: too long"},
  };
  // Each case stops at the first check it fails, in parse_change's order: shape, key, presence of
  // value, type, emptiness, length.
  for (const auto& [args, message] : refused) {
    const auto change = parse_change(args);
    ASSERT_FALSE(change.ok()) << args.dump();
    EXPECT_EQ(change.error().message, message);
  }
  // The bound is inclusive: exactly max_value_bytes passes, while one byte more fails above.
  EXPECT_TRUE(
      parse_change(json{{"key", "gitlab-pat"}, {"value", std::string(max_value_bytes, 'x')}}).ok());
}

TEST(SecretItems, ReadAnswerCarriesOnlyCredentials) {
  // A non-credential entry in the input is dropped from secrets while the availability flag passes
  // through unchanged.
  EXPECT_EQ(read_answer(true, {{"gitlab-pat", "p"}, {"settings", "{}"}}),
            (json{{"available", true}, {"secrets", {{"gitlab-pat", "p"}}}}));
  // Unavailable with no values still yields an empty secrets object, not null or a missing field.
  EXPECT_EQ(read_answer(false, {}), (json{{"available", false}, {"secrets", json::object()}}));
}

}  // namespace
}  // namespace notewell::secrets
