/*
 * Tests two parsers directly, without a server. parse_discussion_search pulls the arguments of a
 * DISCUSSION search out of a GraphQL document. parse_search_terms reads the qualifiers of the
 * search text, and title_matches decides whether a title meets those terms. Both parsers return
 * expected-like results: truthy with value() on success, and error().message on failure. The cases
 * cover the app's exact query, argument variants and malformed documents, phrase quoting against
 * operators, and a seeded fuzz run that passes each accepted search text on to the terms parser.
 */
#include "github/graphql_search.hpp"
#include "github/search_terms.hpp"

#include <gtest/gtest.h>

#include "prng.hpp"

namespace notewell::sim {
namespace {

// The discussion search as the app words it.
std::string app_query(const std::string& search_text) {
  // search_text is spliced in without escaping, so callers must pass text with no quotes or
  // backslashes. first: 10, comments(last: 100) and replies(last: 1) are the numbers the next test
  // expects back.
  return "query { search(query: \"" + search_text +
         "\", type: DISCUSSION, first: 10) { edges { node { ... on Discussion { "
         "viewerSubscription title url isAnswered comments(last: 100) { edges { node { author { "
         "login avatarUrl __typename } bodyText databaseId createdAt replies(last: 1) { edges { "
         "node { databaseId createdAt author { login avatarUrl __typename } bodyText } } } } } } } "
         "} } } }";
}

// The whole search string, qualifiers included, must come back verbatim, and the three page sizes
// must be read from their arguments.
TEST(GraphqlSearch, ReadsTheAppsDiscussionSearch) {
  const auto parsed = parse_discussion_search(
      app_query("Roadmap in:title repo:acme-labs/rocket-engine updated:>2024-05-01T06:30:00.000Z"));
  ASSERT_TRUE(parsed) << parsed.error().message;
  EXPECT_EQ(parsed.value().search_text,
            "Roadmap in:title repo:acme-labs/rocket-engine updated:>2024-05-01T06:30:00.000Z");
  EXPECT_EQ(parsed.value().first, 10);
  EXPECT_EQ(parsed.value().comments_last, 100);
  EXPECT_EQ(parsed.value().replies_last, 1);
}

TEST(GraphqlSearch, ArgumentVariantsAndRejections) {
  struct Case {
    std::string document;
    std::optional<std::string> search_text;  // absent: rejected
  };
  const Case cases[] = {
      {R"({search(type: DISCUSSION, query: "a \"quoted\" title", first: 3){nodes{id}}})",
       "a \"quoted\" title"},
      {R"({search(query:"caf\u00e9",type:DISCUSSION,first:1,after:"abc"){edges{cursor}}})",
       "caf\xC3\xA9"},
      {R"({ # comment
          search(query: "x", type: DISCUSSION, filter: {a: [1, 2], b: $v}) { edges { cursor } } })",
       "x"},
      {R"({search(query: "x", type: ISSUE, first: 10){edges{cursor}}})", std::nullopt},
      {R"({search(type: DISCUSSION, first: 10){edges{cursor}}})", std::nullopt},
      {R"({search(query: $q, type: DISCUSSION){edges{cursor}}})", std::nullopt},
      {R"({search(query: "unterminated, type: DISCUSSION)})", std::nullopt},
      {R"({search(query: """block""", type: DISCUSSION)})", std::nullopt},
      {R"({search(query: "x", type: DISCUSSION, first: 1000){edges{cursor}}})", std::nullopt},
      {R"({viewer { login }})", std::nullopt},
      {R"({researcher(query: "x", type: DISCUSSION)})", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_discussion_search(c.document);
    if (c.search_text) {
      ASSERT_TRUE(parsed) << c.document << ": " << parsed.error().message;
      EXPECT_EQ(parsed.value().search_text, *c.search_text);
    } else {
      ASSERT_FALSE(parsed) << c.document;
      // Every rejection must explain itself with a non-empty message.
      EXPECT_FALSE(parsed.error().message.empty());
    }
  }
}

TEST(GraphqlSearch, SearchTermsAndTitleMatching) {
  const auto terms = parse_search_terms(
      "How do you structure files? in:title repo:acme-labs/rocket-engine "
      "updated:>2024-05-01T06:30:00.000Z");
  ASSERT_TRUE(terms);
  // in:title sets in_title_only, repo: needs owner/name, and updated:> sets updated_after.
  EXPECT_TRUE(terms.value().in_title_only);
  EXPECT_EQ(terms.value().repo, "acme-labs/rocket-engine");
  EXPECT_EQ(terms.value().updated_after, parse_iso8601("2024-05-01T06:30:00.000Z"));
  // The words need not be adjacent: "large configuration" sits between them and the title still
  // matches. A title lacking "structure" fails.
  EXPECT_TRUE(title_matches(terms.value(), "How do you structure large configuration files?"));
  EXPECT_FALSE(title_matches(terms.value(), "How do you name files?"));

  const auto inclusive = parse_search_terms("updated:<=2024-05-01");
  ASSERT_TRUE(inclusive);
  // An inclusive bound on a bare date becomes an exclusive updated_before one past that date's
  // parsed value.
  EXPECT_EQ(inclusive.value().updated_before, *parse_iso8601("2024-05-01") + 1);
  // A quoted phrase with is:open parses. A non-date value, a repo without a slash, and an
  // unterminated quote are rejected.
  EXPECT_TRUE(parse_search_terms("\"exact phrase\" is:open"));
  EXPECT_FALSE(parse_search_terms("updated:yesterday"));
  EXPECT_FALSE(parse_search_terms("repo:no-slash"));
  EXPECT_FALSE(parse_search_terms("\"unterminated"));
}

// The app quotes a discussion's title as one phrase (its quotes and backslashes escaped, line
// breaks as spaces: ui/engine/github/discussionQuery.test.ts writes this very text). Unquoted,
// NOT and the leading "-" are operators and the discussion is not found.
TEST(GraphqlSearch, TitleIsFoundOnlyWhenQuotedAsOnePhrase) {
  // The title holds a leading '-', NOT, quotes, a line break and a backslash.
  const std::string title = "-draft: say \"NOT now\"\nor \\ later";
  const auto quoted = parse_search_terms(
      R"("-draft: say \"NOT now\" or \\ later" in:title repo:o/r updated:>2024-05-01T08:30:00Z)");
  ASSERT_TRUE(quoted);
  EXPECT_EQ(quoted.value().updated_after, parse_iso8601("2024-05-01T08:30:00Z"));
  EXPECT_TRUE(title_matches(quoted.value(), title));
  EXPECT_FALSE(title_matches(quoted.value(), "say NOT now or later"));

  // The same text without the enclosing quotes reads '-' and NOT as operators, so the title no
  // longer matches.
  const auto unquoted = parse_search_terms("-draft: say \"NOT now\"\nor \\ later in:title");
  ASSERT_TRUE(unquoted);
  EXPECT_FALSE(title_matches(unquoted.value(), title));
  // NOT and a leading '-' exclude a word. The match ignores case, as "Cache" shows, and any title
  // containing draft or stale is refused.
  const auto operators = parse_search_terms("cache NOT draft -stale");
  ASSERT_TRUE(operators);
  EXPECT_TRUE(title_matches(operators.value(), "Cache misses"));
  EXPECT_FALSE(title_matches(operators.value(), "Cache draft"));
  EXPECT_FALSE(title_matches(operators.value(), "Stale cache"));
}

// Random documents made of GraphQL punctuation never crash or hang the parsers.
TEST(GraphqlSearch, FuzzedDocumentsAreHandled) {
  // A fixed seed makes the 3000 documents identical on every run, so a failure can be reproduced.
  Prng rng(2024);
  const std::string pieces[] = {
      "search", "(", ")", "query", ":", "\"", "\\", "type", "DISCUSSION", "first", "10",    "{",
      "}",      "[", "]", ",",     " ", "$",  "#",  "\n",   "comments",   "last",  "\\u00", "-"};
  for (int i = 0; i < 3000; ++i) {
    std::string document;
    const auto count = rng.below(30);
    for (std::uint64_t j = 0; j < count; ++j) document += pieces[rng.below(std::size(pieces))];
    const auto parsed = parse_discussion_search(document);
    // Any search text the first parser accepts is fed to the second parser as well.
    if (parsed) (void)parse_search_terms(parsed.value().search_text);
  }
  // Deep nesting is refused rather than followed.
  std::string deep = "{search(query: \"x\", type: DISCUSSION, f: ";
  // 100000 opening brackets inside an argument value must make the parse fail instead of
  // descending through every level.
  deep += std::string(100000, '[');
  EXPECT_FALSE(parse_discussion_search(deep));
}

}  // namespace
}  // namespace notewell::sim
