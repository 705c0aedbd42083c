/*
 * End-to-end tests of the simulated GitHub REST and GraphQL routes, run through SimServerTest's
 * github_get, github and send helpers. They check what client code reads: the user and avatars,
 * credential handling, notification paging and conditional requests, thread and subject shapes,
 * releases, mark-read calls, discussion search, and the private-repo restriction. GithubHttp pages
 * through the full thread list once and caches it, so later lookups by subject type reuse it.
 * GithubGraphql adds the discussion search query, and RestrictedPrivateRepo overrides configure to
 * turn on private_repo_needs_pat.
 */
#include <algorithm>
#include <set>

#include "sim_server_fixture.hpp"
#include "time_format.hpp"

namespace notewell::sim::testing {
namespace {

using nlohmann::json;

class GithubHttp : public SimServerTest {
 protected:
  // The fetch uses EXPECT rather than ASSERT because this helper returns a value. It reads pages 1
  // to 9 at the default size and stops at the first empty or non-array page.
  const std::vector<json>& all_threads() {
    if (threads_) return *threads_;
    // The cache is filled before paging, so a failed fetch still leaves a partial list cached. The
    // list is never refreshed, so after a tick it no longer matches the server.
    std::vector<json>& threads = threads_.emplace();
    for (int page = 1; page < 10; ++page) {
      const auto result = github_get("/notifications?all=true&page=" + std::to_string(page));
      EXPECT_TRUE(result && result->status == 200);
      const json body = json_of(result);
      if (!body.is_array() || body.empty()) break;
      for (const auto& thread : body) threads.push_back(thread);
    }
    return threads;
  }
  std::optional<std::vector<json>> threads_;
  // The first thread with that subject type wins. When there is none, the failure is recorded and
  // the test goes on with an empty object.
  json thread_of_type(const std::string& type) {
    for (const auto& thread : all_threads()) {
      if (thread["subject"]["type"] == type) return thread;
    }
    ADD_FAILURE() << "no thread of type " << type;
    return json::object();
  }
};

TEST_F(GithubHttp, UserCarriesWhatTheSessionReads) {
  const auto result = github_get("/user");
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200);
  const json user = json_of(result);
  EXPECT_EQ(user["login"], demo::kGithubLogin);
  EXPECT_EQ(user["name"], demo::kGithubName);
  EXPECT_TRUE(user["avatar_url"].get<std::string>().starts_with(base() + "/avatars/"));
  EXPECT_EQ(user["type"], "User");
  // 4999 of 5000 remain after this first authenticated request.
  EXPECT_EQ(result->get_header_value("X-RateLimit-Limit"), "5000");
  EXPECT_EQ(result->get_header_value("X-RateLimit-Remaining"), "4999");
  EXPECT_FALSE(result->get_header_value("X-OAuth-Scopes").empty());
  EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=utf-8");

  const auto avatar = send("GET", path_of(user["avatar_url"]));
  ASSERT_TRUE(avatar);
  EXPECT_EQ(avatar->status, 200);
  EXPECT_EQ(avatar->get_header_value("Content-Type"), "image/png");
  EXPECT_TRUE(avatar->body.starts_with("\x89PNG"));
}

// The width in a PNG's header.
std::uint32_t png_side(const std::string& png) {
  std::uint32_t side = 0;
  // The width is the big-endian integer in bytes 16 to 19. For example, bytes 00 00 01 CC give
  // 460. A body shorter than 20 bytes yields only the bytes present, and an empty one yields 0.
  for (std::size_t i = 16; i < 20 && i < png.size(); ++i) {
    side = (side << 8) | static_cast<unsigned char>(png[i]);
  }
  return side;
}

TEST_F(GithubHttp, AvatarsComeAtFullSizeUnlessAskedSmaller) {
  const std::string avatar = path_of(json_of(github_get("/user"))["avatar_url"]);
  const std::string bare = avatar.substr(0, avatar.find('?'));
  struct Case {
    std::string path;
    std::uint32_t side;
  };
  // The default is 460. s=64 and size=40 are honoured even among other parameters. 9999, 0 and
  // "4x" all fall back to full size. The uploads path gives 96 whatever width it is asked for.
  for (const Case& c :
       std::vector<Case>{{avatar, 460},
                         {bare + "?s=64", 64},
                         {bare + "?v=4&size=40", 40},
                         {bare + "?s=9999", 460},
                         {bare + "?s=0", 460},
                         {bare + "?s=4x", 460},
                         {"/uploads/-/system/user/avatar/7/avatar.png?width=40", 96}}) {
    const auto answer = send("GET", c.path);
    ASSERT_TRUE(answer) << c.path;
    EXPECT_EQ(answer->status, 200) << c.path;
    EXPECT_EQ(png_side(answer->body), c.side) << c.path;
  }
}

TEST_F(GithubHttp, CredentialsAreChecked) {
  struct Case {
    const char* method;
    const char* path;
    std::string authorization;  // empty: no header
    int status;
  };
  const std::string oauth = "Bearer " + std::string(demo::kGithubToken);
  // A wrong token, a missing header, a GitLab token and the Basic scheme all get 401, and the
  // personal access token with the "token" scheme gets 200. Anonymous callers read the public repo
  // but get 404 for the private one, which the OAuth token reads. A wrong token on the public repo
  // gets 401 rather than anonymous access.
  const Case cases[] = {
      {"GET", "/user", "Bearer gho_wrong", 401},
      {"GET", "/user", "", 401},
      {"GET", "/notifications", "", 401},
      {"GET", "/user", "Bearer " + std::string(demo::kGitlabAccessToken), 401},
      {"GET", "/user", "Basic ZGVtbzpwYXNz", 401},
      {"GET", "/user", "token " + std::string(demo::kGithubPat), 200},
      {"GET", "/user", "Bearer ", 401},  // no token at all: anonymous
      {"GET", "/repos/acme-labs/rocket-engine", "", 200},
      {"GET", "/repos/acme-labs/secret-ops", "", 404},
      {"GET", "/repos/acme-labs/secret-ops", oauth, 200},
      {"GET", "/repos/acme-labs/rocket-engine", "Bearer gho_wrong", 401},
      {"POST", "/graphql", "", 401},
  };
  for (const auto& c : cases) {
    httplib::Headers headers;
    if (!c.authorization.empty()) headers.emplace("Authorization", c.authorization);
    // POST requests carry "{}" so the body is JSON; the others are sent empty.
    const auto result =
        send(c.method, c.path, headers, c.method == std::string("POST") ? "{}" : "");
    ASSERT_TRUE(result) << c.path;
    EXPECT_EQ(result->status, c.status)
        << c.method << " " << c.path << " with '" << c.authorization << "'";
    if (c.status == 401) {
      EXPECT_TRUE(json_of(result).contains("message"));
    }
  }
}

TEST_F(GithubHttp, NotificationsPageLikeGithub) {
  // Page 1 has 50 threads, and Link points to page 2 and the last page while keeping all=true.
  // Last-Modified matches the newest thread's updated_at once both are parsed.
  const auto first = github_get("/notifications?all=true&page=1&per_page=50");
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 200);
  const json page1 = json_of(first);
  ASSERT_EQ(page1.size(), 50u);
  const std::string link = first->get_header_value("Link");
  EXPECT_NE(link.find("page=2&per_page=50>; rel=\"next\""), std::string::npos) << link;
  EXPECT_NE(link.find("rel=\"last\""), std::string::npos) << link;
  EXPECT_NE(link.find(base() + "/notifications?all=true"), std::string::npos) << link;
  EXPECT_EQ(first->get_header_value("X-Poll-Interval"), "60");
  const auto last_modified = parse_http_date(first->get_header_value("Last-Modified"));
  ASSERT_TRUE(last_modified);
  EXPECT_EQ(*last_modified, *parse_iso8601(page1[0]["updated_at"].get<std::string>()));

  // Page 2 without per_page uses GitHub's default size of 50.
  const json page2 = json_of(github_get("/notifications?all=true&page=2"));
  ASSERT_TRUE(page2.is_array());
  EXPECT_FALSE(page2.empty());
  std::set<std::string> ids;
  // The timestamps share one ISO 8601 format, so comparing the strings orders them by time. "9999"
  // sorts above any of them, so the first comparison always passes.
  std::string previous = "9999";
  for (const auto* page : {&page1, &page2}) {
    for (const auto& thread : *page) {
      EXPECT_TRUE(ids.insert(thread["id"].get<std::string>()).second);
      EXPECT_LE(thread["updated_at"].get<std::string>(), previous);  // newest first
      previous = thread["updated_at"].get<std::string>();
    }
  }
  // A per_page of 25 is honoured as well as 50.
  EXPECT_EQ(json_of(github_get("/notifications?all=true&page=1&per_page=25")).size(), 25u);

  // Without all=true only unread threads come.
  for (const auto& thread : json_of(github_get("/notifications?per_page=50"))) {
    EXPECT_TRUE(thread["unread"].get<bool>());
  }
}

TEST_F(GithubHttp, ThreadsHaveTheFieldsTheBuilderReads) {
  std::set<std::string> types;
  for (const auto& thread : all_threads()) {
    types.insert(thread["subject"]["type"].get<std::string>());
    EXPECT_TRUE(thread["id"].is_string());
    EXPECT_TRUE(thread["unread"].is_boolean());
    EXPECT_TRUE(thread["reason"].is_string());
    ASSERT_TRUE(parse_iso8601(thread["updated_at"].get<std::string>()));
    const json& repo = thread["repository"];
    EXPECT_TRUE(repo["id"].is_number_integer());
    EXPECT_TRUE(repo["private"].is_boolean());
    EXPECT_TRUE(repo["html_url"].get<std::string>().starts_with(base() + "/web/github/"));
    EXPECT_TRUE(repo["owner"]["login"].is_string());
    EXPECT_TRUE(repo["owner"]["avatar_url"].is_string());
    const json& subject = thread["subject"];
    const std::string type = subject["type"];
    // These three subject types have a null url; every other type points under base()/repos/.
    if (type == "Discussion" || type == "CheckSuite" ||
        type == "RepositoryDependabotAlertsThread") {
      EXPECT_TRUE(subject["url"].is_null()) << type;
    } else {
      EXPECT_TRUE(subject["url"].get<std::string>().starts_with(base() + "/repos/")) << type;
    }
    if (type == "CheckSuite") {
      // "<Name> workflow run <outcome> for <branch> branch", as the app splits it into words.
      const std::string title = subject["title"];
      EXPECT_NE(title.find(" workflow run "), std::string::npos) << title;
      EXPECT_TRUE(title.ends_with(" branch")) << title;
      EXPECT_TRUE(title.find("succeeded") != std::string::npos ||
                  title.find("failed") != std::string::npos ||
                  title.find("cancelled") != std::string::npos)
          << title;
    }
  }
  // The seeded world must give at least one thread of each of these seven types.
  for (const char* type : {"Issue", "PullRequest", "Commit", "Release", "Discussion", "CheckSuite",
                           "RepositoryDependabotAlertsThread"}) {
    EXPECT_TRUE(types.contains(type)) << type;
  }
}

TEST_F(GithubHttp, SubjectsAndTheirLookupsHaveTheBuildersFields) {
  const json issue = json_of(github_get(path_of(thread_of_type("Issue")["subject"]["url"])));
  for (const char* field :
       {"state", "created_at", "closed_at", "comments", "comments_url", "user", "labels",
        "html_url", "number", "state_reason", "closed_by", "assignees", "reactions"}) {
    EXPECT_TRUE(issue.contains(field)) << field;
  }
  // Issues carry reactions with an integer total_count, and pull requests must not have reactions
  // at all.
  EXPECT_TRUE(issue["reactions"]["total_count"].is_number_integer());
  EXPECT_TRUE(issue["user"]["type"].is_string());

  const json thread = thread_of_type("PullRequest");
  const json pull = json_of(github_get(path_of(thread["subject"]["url"])));
  for (const char* field :
       {"state", "draft", "merged", "merged_by", "created_at", "closed_at", "user", "comments",
        "review_comments", "commits", "comments_url", "review_comments_url", "commits_url", "url",
        "number", "labels", "html_url", "assignees", "requested_reviewers"}) {
    EXPECT_TRUE(pull.contains(field)) << field;
  }
  EXPECT_FALSE(pull.contains("reactions"));
  // The reviews list lives at the pull request's url plus "/reviews", and each state must be one
  // of the four values below.
  const json reviews = json_of(github_get(path_of(pull["url"].get<std::string>() + "/reviews")));
  ASSERT_TRUE(reviews.is_array());
  for (const auto& review : reviews) {
    EXPECT_TRUE(review["user"]["login"].is_string());
    EXPECT_TRUE(review["body"].is_string());
    EXPECT_TRUE(review["submitted_at"].is_string());
    EXPECT_TRUE(review["html_url"].is_string());
    const std::string state = review["state"];
    EXPECT_TRUE(state == "APPROVED" || state == "CHANGES_REQUESTED" || state == "COMMENTED" ||
                state == "DISMISSED")
        << state;
  }
  const json commits = json_of(github_get(path_of(pull["commits_url"])));
  // The counts on the pull request must equal the lengths of its commits, comments and
  // review-comments lists.
  ASSERT_EQ(commits.size(), pull["commits"].get<std::size_t>());
  for (const auto& commit : commits) {
    EXPECT_TRUE(commit["commit"]["author"]["date"].is_string());
    EXPECT_TRUE(commit["commit"]["author"]["name"].is_string());
    EXPECT_TRUE(commit["commit"]["message"].is_string());
    // A commit's top-level author may be null while the git author name inside "commit" is always
    // given.
    EXPECT_TRUE(commit["author"].is_null() || commit["author"]["login"].is_string());
  }
  const json comments = json_of(github_get(path_of(pull["comments_url"])));
  ASSERT_EQ(comments.size(), pull["comments"].get<std::size_t>());
  for (const auto& comment : comments) {
    for (const char* field : {"user", "body", "created_at", "html_url"}) {
      EXPECT_TRUE(comment.contains(field)) << field;
    }
  }
  EXPECT_EQ(json_of(github_get(path_of(pull["review_comments_url"]))).size(),
            pull["review_comments"].get<std::size_t>());

  const json commit = json_of(github_get(path_of(thread_of_type("Commit")["subject"]["url"])));
  EXPECT_TRUE(commit["html_url"].is_string());
  EXPECT_TRUE(commit["author"].is_null() || commit["author"]["type"].is_string());
  EXPECT_TRUE(commit["commit"]["author"]["name"].is_string());

  const json release = json_of(github_get(path_of(thread_of_type("Release")["subject"]["url"])));
  EXPECT_TRUE(release["author"]["login"].is_string());
  EXPECT_TRUE(release["tag_name"].is_string());
  EXPECT_TRUE(release["prerelease"].is_boolean());
  EXPECT_TRUE(release["html_url"].is_string());
}

TEST_F(GithubHttp, LatestReleaseSkipsPrereleases) {
  // "latest" skips prereleases, so it is v0.17.6 even though the list holds two releases; an
  // unknown tag answers 404.
  const json latest = json_of(github_get("/repos/notewell/notewell/releases/latest"));
  EXPECT_EQ(latest["tag_name"], "v0.17.6");
  EXPECT_EQ(json_of(github_get("/repos/notewell/notewell/releases")).size(), 2u);
  const auto missing = github_get("/repos/notewell/notewell/releases/tags/v9.9.9");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

TEST_F(GithubHttp, MarkReadCallsChangeTheUnreadFlags) {
  const json unread = json_of(github_get("/notifications"));
  ASSERT_FALSE(unread.empty());
  const std::string id = unread[0]["id"];
  // Marking one thread read answers 205, drops it from the unread list, and sets its unread flag
  // to false. An unknown id such as 1 gets 404.
  const auto patch = github("PATCH", "/notifications/threads/" + id);
  ASSERT_TRUE(patch);
  EXPECT_EQ(patch->status, 205);
  EXPECT_FALSE(json_of(github_get("/notifications/threads/" + id))["unread"].get<bool>());
  EXPECT_EQ(json_of(github_get("/notifications")).size(), unread.size() - 1);
  const auto unknown = github("PATCH", "/notifications/threads/1");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);

  // PUT with read true marks every thread read, so the unread list becomes empty. A body that does
  // not parse gets 400.
  const auto put = github("PUT", "/notifications", R"({"read":true})");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->status, 205);
  EXPECT_TRUE(json_of(github_get("/notifications")).empty());
  const auto bad = github("PUT", "/notifications", "{read");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);

  // New activity makes threads unread again, with a newer Last-Modified.
  const auto before = github_get("/notifications?all=true");
  // One tick adds activity, which makes threads unread again and moves Last-Modified forward.
  ASSERT_TRUE(send("POST", "/_sim/tick"));
  const auto after = github_get("/notifications");
  ASSERT_TRUE(after);
  EXPECT_FALSE(json_of(after).empty());
  EXPECT_GT(*parse_http_date(after->get_header_value("Last-Modified")),
            *parse_http_date(before->get_header_value("Last-Modified")));
}

TEST_F(GithubHttp, IfModifiedSinceGivesNotModified) {
  const auto first = github_get("/notifications?all=true");
  ASSERT_TRUE(first);
  // Sending back the Last-Modified just received gives 304 with no body, and X-Poll-Interval is
  // still sent.
  const auto again = send("GET", "/notifications?all=true",
                          {{"Authorization", "Bearer " + std::string(demo::kGithubToken)},
                           {"If-Modified-Since", first->get_header_value("Last-Modified")}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 304);
  EXPECT_EQ(again->get_header_value("X-Poll-Interval"), "60");
}

class GithubGraphql : public GithubHttp {
 protected:
  json search(const std::string& text) {
    // text is pasted into a GraphQL string literal without escaping, so it must contain no double
    // quote or backslash. The selection set matches the one the client sends for discussions.
    const json request = {
        {"query", "query { search(query: \"" + text +
                      "\", type: DISCUSSION, first: 10) { edges { node { ... on Discussion { "
                      "viewerSubscription title url isAnswered comments(last: 100) { edges { "
                      "node { author { login avatarUrl __typename } bodyText databaseId "
                      "createdAt replies(last: 1) { edges { node { databaseId createdAt author "
                      "{ login avatarUrl __typename } bodyText } } } } } } } } } } }"}};
    return json_of(github("POST", "/graphql", request.dump()));
  }
};

TEST_F(GithubGraphql, FindsTheDiscussionOfAThreadAsTheAppSearchesIt) {
  const json thread = thread_of_type("Discussion");
  const std::string title = thread["subject"]["title"];
  const TimeMs updated = *parse_iso8601(thread["updated_at"].get<std::string>());
  // The query asks for the title in the thread's repo, updated after a point two hours before the
  // thread. Among the results the exact title must come back with viewerSubscription SUBSCRIBED.
  const json answer =
      search(title + " in:title repo:" + thread["repository"]["full_name"].get<std::string>() +
             " updated:>" + iso8601_millis(updated - 2 * one_hour));
  const json& edges = answer["data"]["search"]["edges"];
  ASSERT_FALSE(edges.empty()) << answer.dump();
  const auto exact = std::ranges::find_if(edges, [&](const json& edge) {
    return edge["node"]["title"] == title && edge["node"]["viewerSubscription"] == "SUBSCRIBED";
  });
  ASSERT_NE(exact, edges.end());
  const json& node = (*exact)["node"];
  EXPECT_TRUE(node["isAnswered"].is_boolean());
  EXPECT_TRUE(node["url"].get<std::string>().starts_with(base() + "/web/github/"));
  for (const auto& comment : node["comments"]["edges"]) {
    const json& entry = comment["node"];
    EXPECT_TRUE(entry["databaseId"].is_number_integer());
    EXPECT_TRUE(entry["author"]["__typename"].is_string());
    EXPECT_TRUE(entry["bodyText"].is_string());
    // replies(last: 1) keeps at most one reply per comment.
    EXPECT_LE(entry["replies"]["edges"].size(), 1u);
  }
  // Nothing was updated after the thread itself.
  EXPECT_TRUE(search(title +
                     " in:title repo:" + thread["repository"]["full_name"].get<std::string>() +
                     " updated:>" + iso8601_millis(updated))["data"]["search"]["edges"]
                  .empty());
}

TEST_F(GithubGraphql, TwinTitlesComeWithTheirSubscriptions) {
  // Two discussions share this title. Only one is subscribed, and both must be returned with their
  // own subscription value.
  const json edges = search(
      "Ideas for the plugin system in:title repo:acme-labs/rocket-engine "
      "updated:>2020-01-01T00:00:00.000Z")["data"]["search"]["edges"];
  std::set<std::string> subscriptions;
  for (const auto& edge : edges) {
    if (edge["node"]["title"] == "Ideas for the plugin system") {
      subscriptions.insert(edge["node"]["viewerSubscription"].get<std::string>());
    }
  }
  EXPECT_EQ(subscriptions, (std::set<std::string>{"SUBSCRIBED", "UNSUBSCRIBED"}));
}

TEST_F(GithubGraphql, AnythingElseGetsNullDataAndErrors) {
  // Any other query, including an ISSUE search, gets status 200 with null data and a non-empty
  // errors list. A body that is not JSON gets 400.
  for (const std::string body :
       {R"({"query":"{ viewer { login } }"})",
        R"({"query":"{ search(query: \"x\", type: ISSUE) { edges { cursor } } }"})"}) {
    const auto result = github("POST", "/graphql", body);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    const json answer = json_of(result);
    EXPECT_TRUE(answer["data"].is_null()) << body;
    EXPECT_FALSE(answer["errors"].empty()) << body;
  }
  const auto not_json = github("POST", "/graphql", "query {");
  ASSERT_TRUE(not_json);
  EXPECT_EQ(not_json->status, 400);
}

class RestrictedPrivateRepo : public GithubHttp {
 protected:
  void configure(SimConfig& config) override { config.private_repo_needs_pat = true; }
};

TEST_F(RestrictedPrivateRepo, OnlyThePersonalAccessTokenReadsIt) {
  // With the restriction on, the OAuth token gets 403 with a message naming OAuth App access
  // restrictions, and the personal access token with the "token" scheme still reads the issues.
  const auto oauth = github_get("/repos/acme-labs/secret-ops/issues");
  ASSERT_TRUE(oauth);
  EXPECT_EQ(oauth->status, 403);
  EXPECT_NE(json_of(oauth)["message"].get<std::string>().find("OAuth App access restrictions"),
            std::string::npos);
  const auto pat = send("GET", "/repos/acme-labs/secret-ops/issues",
                        {{"Authorization", "token " + std::string(demo::kGithubPat)}});
  ASSERT_TRUE(pat);
  EXPECT_EQ(pat->status, 200);
  // Its threads are still listed.
  bool listed = false;
  // Notifications are still listed with the OAuth token, so a private-repo thread must appear in
  // the full list.
  for (const auto& thread : all_threads()) {
    listed = listed || thread["repository"]["private"].get<bool>();
  }
  EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace notewell::sim::testing
