/*
 * Pins down the bridge's wire format: how a request text becomes an id, name and args record or
 * one exact error text, how the page key is made and compared, which event names pass, and what
 * the argument lookups and the event envelope return. The error tables are ordered the way
 * parse_request applies its checks. Messages are compared exactly, so a changed text in the
 * protocol must change here as well.
 */
#include "core/bridge_protocol.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notewell::bridge {
namespace {

using nlohmann::json;

TEST(ParseRequest, ReadsIdNameAndArgs) {
  const auto request =
      parse_request(R"({"id": 7, "name": "update_tray", "args": {"title": "3 unread"}})");
  ASSERT_TRUE(request.ok()) << request.error().message;
  EXPECT_EQ(request.value().id, 7);
  EXPECT_EQ(request.value().name, "update_tray");
  EXPECT_EQ(request.value().args, (json{{"title", "3 unread"}}));
}

// Leaving out args gives an empty object rather than null, so handlers can look keys up without a
// type check. Negative ids and names holding ':' and '|' are accepted unchanged.
TEST(ParseRequest, MissingArgsGiveAnEmptyObject) {
  const auto request = parse_request(R"({"id": -3, "name": "plugin:autostart|is_enabled"})");
  ASSERT_TRUE(request.ok()) << request.error().message;
  EXPECT_EQ(request.value().id, -3);
  EXPECT_EQ(request.value().name, "plugin:autostart|is_enabled");
  EXPECT_TRUE(request.value().args.is_object());
  EXPECT_TRUE(request.value().args.empty());
}

// Both ends of int64 come back exactly, digit for digit. Fields the protocol does not know, such
// as extra, are ignored rather than refused.
TEST(ParseRequest, AcceptsTheWholeInt64RangeAndExtraFields) {
  const auto high = parse_request(R"({"id": 9223372036854775807, "name": "x", "extra": 1})");
  ASSERT_TRUE(high.ok()) << high.error().message;
  EXPECT_EQ(high.value().id, INT64_MAX);
  const auto low = parse_request(R"({"id": -9223372036854775808, "name": "x"})");
  ASSERT_TRUE(low.ok()) << low.error().message;
  EXPECT_EQ(low.value().id, INT64_MIN);
}

// One malformed input and the exact error text parse_request must give for it.
struct BadRequest {
  std::string text;
  std::string message;
};

// Lets gtest name a failing case by its input text instead of printing the struct's raw bytes.
void PrintTo(const BadRequest& c, std::ostream* out) { *out << testing::PrintToString(c.text); }

class ParseRequestErrors : public testing::TestWithParam<BadRequest> {};

TEST_P(ParseRequestErrors, RejectsWithAReadableText) {
  const auto request = parse_request(GetParam().text);
  ASSERT_FALSE(request.ok());
  EXPECT_EQ(request.error().message, GetParam().message);
}

// Checks apply in this order: text that is not JSON at all (empty, unclosed, trailing text after
// the object, a bad byte in a string), then a non-object top level, then id, name, args and key.
// An id must be a JSON integer, so 1.0 fails even though it is whole. 9223372036854775808 is one
// past INT64_MAX and gets its own out-of-range text. The key may be absent, but when present it
// must be a string.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ParseRequestErrors,
    testing::Values(
        BadRequest{"", "request is not valid JSON"}, BadRequest{"{", "request is not valid JSON"},
        BadRequest{R"({"id": 1, "name": "x"} trailing)", "request is not valid JSON"},
        BadRequest{"{\"id\": 1, \"name\": \"\xFF\"}", "request is not valid JSON"},
        BadRequest{"[1, \"x\"]", "request must be a JSON object"},
        BadRequest{"null", "request must be a JSON object"},
        BadRequest{"\"text\"", "request must be a JSON object"},
        BadRequest{R"({"name": "x"})", "request id must be an integer"},
        BadRequest{R"({"id": null, "name": "x"})", "request id must be an integer"},
        BadRequest{R"({"id": "1", "name": "x"})", "request id must be an integer"},
        BadRequest{R"({"id": 1.5, "name": "x"})", "request id must be an integer"},
        BadRequest{R"({"id": 1.0, "name": "x"})", "request id must be an integer"},
        BadRequest{R"({"id": 9223372036854775808, "name": "x"})", "request id is out of range"},
        BadRequest{R"({"id": 1})", "request name must be a non-empty string"},
        BadRequest{R"({"id": 1, "name": ""})", "request name must be a non-empty string"},
        BadRequest{R"({"id": 1, "name": 5})", "request name must be a non-empty string"},
        BadRequest{R"({"id": 1, "name": "x", "args": []})", "request args must be an object"},
        BadRequest{R"({"id": 1, "name": "x", "args": null})", "request args must be an object"},
        BadRequest{R"({"id": 1, "name": "x", "args": "a"})", "request args must be an object"},
        BadRequest{R"({"id": 1, "name": "x", "key": 5})", "request key must be a string"}));

// A page key is 64 characters and differs on each call. Only exact equality passes: a missing key,
// an empty one, one without its first character and one differing in its last character all fail.
TEST(PageKey, OnlyTheExactKeyOfThisRunPasses) {
  const std::string key = make_page_key();
  EXPECT_EQ(key.size(), 64U);
  EXPECT_NE(key, make_page_key());
  // Expects well-formed text, so only the key comparison is under test.
  const auto signed_with = [](const std::string& text) { return parse_request(text).value(); };
  EXPECT_TRUE(
      carries_page_key(signed_with(R"({"id": 1, "name": "x", "key": ")" + key + "\"}"), key));
  // Swaps the last character between '0' and '1', which keeps the length and differs in exactly
  // one place whatever that character was.
  const std::string other_key = key.substr(0, 63) + (key.back() == '0' ? "1" : "0");
  for (const std::string& text : std::vector<std::string>{
           std::string(R"({"id": 1, "name": "x"})"), R"({"id": 1, "name": "x", "key": ""})",
           R"({"id": 1, "name": "x", "key": ")" + key.substr(1) + "\"}",
           R"({"id": 1, "name": "x", "key": ")" + other_key + "\"}"}) {
    EXPECT_FALSE(carries_page_key(signed_with(text), key)) << text;
  }
  // No key made (a shell that never set one) lets nothing through, not even an empty key.
  EXPECT_FALSE(carries_page_key(signed_with(R"({"id": 1, "name": "x", "key": ""})"), ""));
}

// Depth alone must neither exhaust the stack nor hit a depth limit. The same prefix left unclosed
// is an ordinary parse error, not a crash.
TEST(ParseRequest, DeepNestingNeitherCrashesNorFails) {
  const std::size_t depth = 100'000;
  const std::string nested = std::string(depth, '[') + std::string(depth, ']');
  const auto request = parse_request(R"({"id": 1, "name": "x", "args": {"deep": )" + nested + "}}");
  ASSERT_TRUE(request.ok()) << request.error().message;
  EXPECT_TRUE(request.value().args["deep"].is_array());
  EXPECT_FALSE(parse_request(std::string(depth, '[')).ok());
}

// Letters, digits and '-', '/', ':' and '_' form the allowed set, and one character is enough.
TEST(EventName, AllowsLettersDigitsAndFourSigns) {
  EXPECT_TRUE(is_valid_event_name("notifications"));
  EXPECT_TRUE(is_valid_event_name("scheme-request"));
  EXPECT_TRUE(is_valid_event_name("check-for-update"));
  EXPECT_TRUE(is_valid_event_name("notification-toggle:12345"));
  EXPECT_TRUE(is_valid_event_name("notification-toggle:gitlab_42/7"));
  EXPECT_TRUE(is_valid_event_name("A-Z_a-z/0:9"));
  EXPECT_TRUE(is_valid_event_name("x"));
}

TEST(EventName, RefusesEmptyAndOtherCharacters) {
  for (const std::string_view name : {"", " ", "a b", "a.b", "a|b", "a\nb", "tab\t", "über", "a@b",
                                      "a*", "a%20b", "plugin:event|emit"}) {
    EXPECT_FALSE(is_valid_event_name(name)) << name;
  }
  // The explicit length keeps the NUL inside the view; built from the literal alone, the view
  // would stop at it and read "a".
  EXPECT_FALSE(is_valid_event_name(std::string_view("a\0b", 3)));
}

TEST(EventName, MessageStartsAsSpecified) {
  EXPECT_TRUE(
      event_name_message.starts_with("Event name must include only alphanumeric characters"));
}

// The name is inserted verbatim, so an empty name leaves two spaces.
TEST(CommandNotFound, NamesTheCommand) {
  EXPECT_EQ(command_not_found("explode"), "command explode not found");
  EXPECT_EQ(command_not_found(""), "command  not found");
}

// An absent key and a JSON null both give nullopt without an error, for strings and booleans
// alike.
TEST(Arguments, OptionalValuesPresentAbsentAndNull) {
  const json args = {{"title", "2 unread"}, {"newIcon", true}, {"gone", nullptr}};

  const auto title = optional_string(args, "title", "update_tray");
  ASSERT_TRUE(title.ok());
  EXPECT_EQ(title.value(), std::optional<std::string>("2 unread"));

  const auto icon = optional_bool(args, "newIcon", "update_tray");
  ASSERT_TRUE(icon.ok());
  EXPECT_EQ(icon.value(), std::optional<bool>(true));

  const auto absent = optional_string(args, "missing", "update_tray");
  ASSERT_TRUE(absent.ok());
  EXPECT_EQ(absent.value(), std::nullopt);

  const auto null_string = optional_string(args, "gone", "update_tray");
  ASSERT_TRUE(null_string.ok());
  EXPECT_EQ(null_string.value(), std::nullopt);

  const auto null_bool = optional_bool(args, "gone", "update_tray");
  ASSERT_TRUE(null_bool.ok());
  EXPECT_EQ(null_bool.value(), std::nullopt);
}

// An empty string is a value and is not folded into nullopt.
TEST(Arguments, EmptyTextIsAValueNotAbsence) {
  const auto title = optional_string(json{{"title", ""}}, "title", "update_tray");
  ASSERT_TRUE(title.ok());
  EXPECT_EQ(title.value(), std::optional<std::string>(""));
}

// Lookups match the key exactly, so a snake_case spelling of newIcon counts as absent.
TEST(Arguments, KeysAreCamelCaseAndExact) {
  const auto icon = optional_bool(json{{"new_icon", true}}, "newIcon", "update_tray");
  ASSERT_TRUE(icon.ok());
  EXPECT_EQ(icon.value(), std::nullopt);
}

// A value of the wrong JSON type names the argument and the command in backticks, plus the
// expected type. Neither the number 1 nor the string "true" counts as a boolean.
TEST(Arguments, WrongTypesAreRejectedWithTheArgumentAndCommand) {
  const auto title = optional_string(json{{"title", 3}}, "title", "update_tray");
  ASSERT_FALSE(title.ok());
  EXPECT_EQ(title.error().message,
            "invalid argument `title` for command `update_tray`: expected a string");

  const auto icon = optional_bool(json{{"newIcon", "true"}}, "newIcon", "update_tray");
  ASSERT_FALSE(icon.ok());
  EXPECT_EQ(icon.error().message,
            "invalid argument `newIcon` for command `update_tray`: expected a boolean");

  const auto show = required_bool(json{{"show", 1}}, "show", "toggle_tray");
  ASSERT_FALSE(show.ok());
  EXPECT_EQ(show.error().message,
            "invalid argument `show` for command `toggle_tray`: expected a boolean");

  const auto text = required_string(json{{"path", json::array()}}, "path", "open");
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error().message, "invalid argument `path` for command `open`: expected a string");
}

TEST(Arguments, RequiredValues) {
  const auto show = required_bool(json{{"show", false}}, "show", "toggle_tray");
  ASSERT_TRUE(show.ok());
  EXPECT_FALSE(show.value());

  const auto path = required_string(json{{"path", "https://github.com"}}, "path", "open");
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(path.value(), "https://github.com");
}

// A missing key, a null value and a key differing only in case all give the same missing-argument
// text.
TEST(Arguments, MissingOrNullRequiredValuesAreRejected) {
  for (const json& args : {json::object(), json{{"show", nullptr}}, json{{"Show", true}}}) {
    const auto show = required_bool(args, "show", "toggle_tray");
    ASSERT_FALSE(show.ok()) << args;
    EXPECT_EQ(show.error().message, "missing required argument `show` for command `toggle_tray`");
  }
  const auto path = required_string(json::object(), "path", "open");
  ASSERT_FALSE(path.ok());
  EXPECT_EQ(path.error().message, "missing required argument `path` for command `open`");
}

// Args that are not an object hold no keys: optional lookups give nullopt, and required ones fail.
TEST(Arguments, ANonObjectArgumentRecordHoldsNothing) {
  const auto title = optional_string(json::array({"title"}), "title", "update_tray");
  ASSERT_TRUE(title.ok());
  EXPECT_EQ(title.value(), std::nullopt);
  EXPECT_FALSE(required_bool(json(nullptr), "show", "toggle_tray").ok());
}

// An envelope always has event, windowLabel and payload and never an id. windowLabel is null
// without a sender label, and payload is present as null when none is given.
TEST(EventEnvelope, CarriesNameSenderAndPayload) {
  const json from_page = event_envelope("theme", std::string("main"), json{{"theme", "dark"}});
  EXPECT_EQ(from_page,
            (json{{"event", "theme"}, {"windowLabel", "main"}, {"payload", {{"theme", "dark"}}}}));

  const json from_shell =
      event_envelope("scheme-request", std::nullopt, json("notewell://github_access_token=x"));
  EXPECT_EQ(from_shell["event"], "scheme-request");
  EXPECT_TRUE(from_shell["windowLabel"].is_null());
  EXPECT_EQ(from_shell["payload"], "notewell://github_access_token=x");
  EXPECT_FALSE(from_shell.contains("id"));

  const json no_payload = event_envelope("check-for-update", std::nullopt, json());
  EXPECT_TRUE(no_payload.contains("payload"));
  EXPECT_TRUE(no_payload["payload"].is_null());
}

}  // namespace
}  // namespace notewell::bridge
