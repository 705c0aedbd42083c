/*
 * Exercises the simulator's GitLab REST endpoints over HTTP through the SimServerTest fixture: the
 * signed-in user and its avatar, project lookup by encoded path or numeric id, token checks,
 * labels, the project event feed, issues, merge requests with their notes, and the /_sim/tick
 * route that adds events. Requests go through gitlab_get, which gets past the token check on
 * /api/v4/user where a bare send without headers gets 401, or through send with explicit headers.
 * Bodies are decoded with json_of. Several tests find their targets the way a client would, by
 * reading iids out of an earlier response instead of fixing them in advance.
 */
#include <set>

#include "sim_server_fixture.hpp"
#include "time_format.hpp"

namespace notewell::sim::testing {
namespace {

using nlohmann::json;

// The nested namespace path with its slashes percent-encoded as %2F. The same path with literal
// slashes is one of the 404 cases below.
constexpr const char* project_path = "/api/v4/projects/platform%2Fbackend%2Fapi-gateway";

// Adds nothing to SimServerTest; it only gives these tests their own suite name.
class GitlabHttp : public SimServerTest {};

// The user's name fields must equal the demo constants. Its avatar URL must lie under this
// server's /uploads/ and must actually serve a PNG when fetched back as a path.
TEST_F(GitlabHttp, UserCarriesWhatTheSessionReads) {
  const auto result = gitlab_get("/api/v4/user");
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200);
  const json user = json_of(result);
  EXPECT_EQ(user["username"], demo::kGitlabUsername);
  EXPECT_EQ(user["name"], demo::kGitlabName);
  EXPECT_TRUE(user["avatar_url"].get<std::string>().starts_with(base() + "/uploads/"));
  const auto avatar = send("GET", path_of(user["avatar_url"]));
  ASSERT_TRUE(avatar);
  EXPECT_EQ(avatar->get_header_value("Content-Type"), "image/png");
}

// Project 4021 must be reachable both by its encoded full path and by its numeric id, with web_url
// and namespace.full_path built from that path.
TEST_F(GitlabHttp, ProjectsResolveByEncodedNestedPathOrId) {
  const json project = json_of(gitlab_get(project_path));
  EXPECT_EQ(project["id"], 4021);
  EXPECT_EQ(project["path_with_namespace"], "platform/backend/api-gateway");
  EXPECT_EQ(project["web_url"], base() + "/platform/backend/api-gateway");
  EXPECT_EQ(project["namespace"]["full_path"], "platform/backend");
  EXPECT_EQ(json_of(gitlab_get("/api/v4/projects/4021"))["path_with_namespace"],
            "platform/backend/api-gateway");
  // Literal slashes, an unknown encoded path and an unknown id each still get an answer, so the
  // result is present and only its status is 404.
  for (const char* missing : {"/api/v4/projects/platform/backend/api-gateway",
                              "/api/v4/projects/platform%2Fnothing", "/api/v4/projects/1"}) {
    const auto result = gitlab_get(missing);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404) << missing;
  }
  // The project's web page is served too, where the app opens item links.
  const auto page = send("GET", path_of(project["web_url"]));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
}

// Each case sends one GET with at most one header; an empty header name means the request carries
// no credentials at all.
TEST_F(GitlabHttp, CredentialsAreChecked) {
  struct Case {
    const char* path;
    std::string header;
    std::string value;
    int status;
  };
  // The GitHub token is refused. The GitLab personal access token works both as PRIVATE-TOKEN and
  // as Bearer. A public project is readable anonymously, while the private one answers 404 rather
  // than 401. Its events need a valid token: a bad one gives 401 and the GitLab OAuth access token
  // gives 200.
  const Case cases[] = {
      {"/api/v4/user", "Authorization", "Bearer wrong", 401},
      {"/api/v4/user", "", "", 401},
      {"/api/v4/user", "Authorization", "Bearer " + std::string(demo::kGithubToken), 401},
      {"/api/v4/user", "PRIVATE-TOKEN", std::string(demo::kGitlabPat), 200},
      {"/api/v4/user", "Authorization", "Bearer " + std::string(demo::kGitlabPat), 200},
      {"/api/v4/projects/4021", "", "", 200},                 // public
      {"/api/v4/projects/design%2Fbrand-site", "", "", 404},  // private, hidden
      {"/api/v4/projects/design%2Fbrand-site/events", "PRIVATE-TOKEN", "nope", 401},
      {"/api/v4/projects/design%2Fbrand-site/events", "Authorization",
       "Bearer " + std::string(demo::kGitlabAccessToken), 200},
  };
  for (const auto& c : cases) {
    httplib::Headers headers;
    // Skipping emplace for an empty name keeps the no-credential cases from sending an empty
    // header.
    if (!c.header.empty()) headers.emplace(c.header, c.value);
    const auto result = send("GET", c.path, headers);
    ASSERT_TRUE(result) << c.path;
    EXPECT_EQ(result->status, c.status) << c.path << " " << c.header << ": " << c.value;
  }
  // A 401 carries GitLab's message text in its body, not only the status.
  EXPECT_EQ(json_of(send("GET", "/api/v4/user"))["message"], "401 Unauthorized");
}

TEST_F(GitlabHttp, LabelsCarryColours) {
  const auto result = gitlab_get(std::string(project_path) + "/labels?per_page=100");
  ASSERT_TRUE(result);
  const json labels = json_of(result);
  ASSERT_FALSE(labels.empty());
  for (const auto& label : labels) {
    // Each colour must be exactly seven characters starting with '#'.
    const std::string color = label["color"];
    EXPECT_EQ(color.size(), 7u);
    EXPECT_EQ(color[0], '#');
    EXPECT_TRUE(label["name"].is_string());
  }
  // X-Total equals the number returned, which holds only while every label fits in one page of
  // 100. X-Per-Page echoes the requested page size.
  EXPECT_EQ(result->get_header_value("X-Total"), std::to_string(labels.size()));
  EXPECT_EQ(result->get_header_value("X-Per-Page"), "100");
}

TEST_F(GitlabHttp, EventsComeNewestFirstWithTheBuildersFields) {
  const auto result = gitlab_get(std::string(project_path) + "/events?per_page=50");
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200);
  const json events = json_of(result);
  ASSERT_FALSE(events.empty());
  EXPECT_LE(events.size(), 50u);
  EXPECT_EQ(result->get_header_value("X-Page"), "1");
  EXPECT_FALSE(result->get_header_value("X-Total").empty());
  // "9999" compares greater than any ISO 8601 timestamp string, so the first event always passes
  // the descending check. The check relies on these timestamps sorting as strings in time order.
  std::string previous = "9999";
  std::set<std::string> actions;
  for (const auto& event : events) {
    const std::string created = event["created_at"];
    EXPECT_TRUE(parse_iso8601(created)) << created;
    EXPECT_LE(created, previous);
    previous = created;
    actions.insert(event["action_name"].get<std::string>());
    for (const char* field :
         {"id", "action_name", "target_id", "target_iid", "target_type", "created_at", "author"}) {
      EXPECT_TRUE(event.contains(field)) << field;
    }
    EXPECT_TRUE(event["author"]["username"].is_string());
    EXPECT_TRUE(event["author"]["avatar_url"].is_string());
    const std::string action = event["action_name"];
    // Push events must carry push_data with a ref and a ref_type of branch or tag, and a null
    // target_type.
    if (action == "pushed to" || action == "pushed new") {
      ASSERT_TRUE(event["push_data"].is_object());
      EXPECT_TRUE(event["push_data"]["ref"].is_string());
      EXPECT_TRUE(event["push_data"]["ref_type"] == "branch" ||
                  event["push_data"]["ref_type"] == "tag");
      EXPECT_TRUE(event["target_type"].is_null());
    }
    // Comment events carry the note with the id, iid and type of the issue or merge request
    // commented on. Their target_type is one of the three note kinds.
    if (action == "commented on") {
      const json& note = event["note"];
      EXPECT_TRUE(note["body"].is_string());
      EXPECT_TRUE(note["noteable_id"].is_number_integer());
      EXPECT_TRUE(note["noteable_iid"].is_number_integer());
      EXPECT_TRUE(note["noteable_type"] == "Issue" || note["noteable_type"] == "MergeRequest");
      const std::string type = event["target_type"];
      EXPECT_TRUE(type == "Note" || type == "DiffNote" || type == "DiscussionNote") << type;
    }
  }
  // At least three distinct action names must appear in the first 50 events, so the feed is not
  // all one kind.
  EXPECT_GE(actions.size(), 3u);
  // per_page limits the page: asking for 2 returns exactly 2.
  EXPECT_EQ(json_of(gitlab_get(std::string(project_path) + "/events?per_page=2")).size(), 2u);
}

TEST_F(GitlabHttp, TargetsAndNotesByIid) {
  // Find an issue and a merge request through the events, as the builder does.
  const json events = json_of(gitlab_get(std::string(project_path) + "/events?per_page=100"));
  // Later matches overwrite earlier ones, so each iid ends up from the last matching event in the
  // list.
  std::optional<int> issue_iid, request_iid;
  for (const auto& event : events) {
    if (event["target_type"] == "Issue") issue_iid = event["target_iid"].get<int>();
    if (event["target_type"] == "MergeRequest") request_iid = event["target_iid"].get<int>();
  }
  ASSERT_TRUE(issue_iid && request_iid);

  const json issue =
      json_of(gitlab_get(std::string(project_path) + "/issues/" + std::to_string(*issue_iid)));
  const json request = json_of(
      gitlab_get(std::string(project_path) + "/merge_requests/" + std::to_string(*request_iid)));
  // Issues and merge requests must share these fields, and both link under /platform/ on this
  // server.
  for (const json* target : {&issue, &request}) {
    for (const char* field : {"iid", "title", "state", "web_url", "labels", "author", "assignees",
                              "user_notes_count", "upvotes", "downvotes"}) {
      EXPECT_TRUE(target->contains(field)) << field;
    }
    EXPECT_TRUE((*target)["author"]["username"].is_string());
    EXPECT_TRUE((*target)["web_url"].get<std::string>().starts_with(base() + "/platform/"));
  }
  // source_branch separates the two shapes: only the merge request has it.
  EXPECT_FALSE(issue.contains("source_branch"));
  EXPECT_TRUE(request["source_branch"].is_string());
  EXPECT_TRUE(request["draft"].is_boolean());
  EXPECT_TRUE(request["reviewers"].is_array());
  const std::string state = request["state"];
  EXPECT_TRUE(state == "opened" || state == "closed" || state == "merged") << state;

  const json notes = json_of(gitlab_get(std::string(project_path) + "/merge_requests/" +
                                        std::to_string(*request_iid) + "/notes"));
  ASSERT_TRUE(notes.is_array());
  // Same "9999" sentinel as the events test, so the first note always passes.
  std::string previous = "9999";
  for (const auto& note : notes) {
    EXPECT_TRUE(note["body"].is_string());
    EXPECT_TRUE(note["system"].is_boolean());
    EXPECT_LE(note["created_at"].get<std::string>(), previous);  // newest first by default
    previous = note["created_at"];
  }
  // An unknown iid gives 404 with GitLab's message body.
  const auto missing = gitlab_get(std::string(project_path) + "/issues/9999");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(json_of(missing)["message"], "404 Not found");
}

TEST_F(GitlabHttp, TickAddsNewestEvents) {
  // Reads the first event of each demo project's feed, its newest given newest-first order, and
  // keeps the greatest created_at seen. Projects with an empty feed are skipped.
  const auto newest = [&] {
    std::string latest;
    for (const auto& project : demo::kGitlabProjects) {
      const json events = json_of(
          gitlab_get("/api/v4/projects/" + std::to_string(project.id) + "/events?per_page=1"));
      if (!events.empty()) latest = std::max(latest, events[0]["created_at"].get<std::string>());
    }
    return latest;
  };
  const std::string before = newest();
  // ASSERT_TRUE only checks that the tick got an answer. The real check is that some project then
  // has an event newer than before.
  ASSERT_TRUE(send("POST", "/_sim/tick"));
  EXPECT_GT(newest(), before);
}

}  // namespace
}  // namespace notewell::sim::testing
