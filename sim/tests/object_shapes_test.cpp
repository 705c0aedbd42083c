// The objects the simulator sends are whole: every field the providers document for that
// endpoint, null where the provider sends null, and nothing an endpoint leaves out.
#include <regex>
#include <string>
#include <vector>

#include "sim_server_fixture.hpp"

namespace notewell::sim::testing {
namespace {

using nlohmann::json;

// The GitHub repository and the GitLab project, with its %2F-encoded path, that every case below
// is read from.
constexpr const char* repo_path = "/repos/acme-labs/rocket-engine";
constexpr const char* project_path = "/api/v4/projects/platform%2Fbackend%2Fapi-gateway";

class ObjectShapes : public SimServerTest {
 protected:
  // Routes /api/v4/ paths to gitlab_get and all others to github_get. A status other than 200 is
  // recorded as a failure, but the body is still decoded so the test can go on.
  json get(const std::string& path) {
    const auto result = path.starts_with("/api/v4/") ? gitlab_get(path) : github_get(path);
    EXPECT_TRUE(result && result->status == 200) << path;
    return json_of(result);
  }

  // The placeholders of the table's paths, found the way a client would find them.
  std::string expand(std::string path) {
    // Each value is produced by a lambda called only when its placeholder occurs, so paths without
    // one make no extra requests. Only the first occurrence is replaced.
    const auto replace = [&](const std::string& name, const auto& value) {
      const auto at = path.find(name);
      if (at != std::string::npos) path.replace(at, name.size(), value());
    };
    replace("{pull}", [&] { return std::to_string(first_pull()); });
    replace("{sha}",
            [&] { return get(std::string(repo_path) + "/commits")[0]["sha"].get<std::string>(); });
    replace("{mr}", [&] { return std::to_string(merge_request_with_notes()); });
    return path;
  }

  int first_pull() {
    // state=all makes closed pull requests count, so an open one is not required.
    return get(std::string(repo_path) + "/pulls?state=all")[0]["number"].get<int>();
  }

  // A merge request of the project with notes, a diff note among them when there is one.
  int merge_request_with_notes() {
    // Returns at once on the first merge request that has a DiffNote. Otherwise it returns the
    // first one with any note. If no merge request has notes, it records a failure and falls back
    // to iid 1.
    std::optional<int> with_notes;
    for (const auto& request : get(std::string(project_path) + "/merge_requests?per_page=100")) {
      const int iid = request["iid"];
      for (const auto& note : notes_of(iid)) {
        if (note["type"] == "DiffNote") return iid;
        if (!with_notes) with_notes = iid;
      }
    }
    EXPECT_TRUE(with_notes) << "no merge request with notes";
    return with_notes.value_or(1);
  }

  json notes_of(int iid) {
    return get(std::string(project_path) + "/merge_requests/" + std::to_string(iid) +
               "/notes?per_page=100");
  }
};

TEST_F(ObjectShapes, EndpointsSendTheDocumentedFieldsAndOnlyThose) {
  struct Case {
    std::string path;
    std::string pointer;  // the object inside the answer
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // The fields of the "repository" shape that a minimal repository lacks.
  const std::vector<std::string> repository_fields = {
      "clone_url",     "default_branch",    "forks",        "forks_count", "git_url",
      "has_downloads", "has_issues",        "has_projects", "has_wiki",    "has_pages",
      "homepage",      "language",          "archived",     "disabled",    "mirror_url",
      "open_issues",   "open_issues_count", "license",      "pushed_at",   "size",
      "ssh_url",       "stargazers_count",  "svn_url",      "watchers",    "watchers_count",
      "created_at",    "updated_at",        "topics",       "visibility"};
  const std::vector<std::string> private_user_fields = {
      "private_gists", "total_private_repos", "owned_private_repos",
      "disk_usage",    "collaborators",       "two_factor_authentication",
      "plan",          "notification_email"};
  const std::vector<std::string> single_pull_fields = {
      "merged",    "mergeable", "rebaseable",      "mergeable_state",
      "merged_by", "comments",  "review_comments", "maintainer_can_modify",
      "commits",   "additions", "deletions",       "changed_files"};
  const std::vector<std::string> single_merge_request_fields = {"subscribed",
                                                                "changes_count",
                                                                "latest_build_started_at",
                                                                "latest_build_finished_at",
                                                                "first_deployed_to_production_at",
                                                                "pipeline",
                                                                "head_pipeline",
                                                                "diff_refs",
                                                                "merge_error",
                                                                "first_contribution",
                                                                "user"};
  const std::vector<std::string> label_counts = {"open_issues_count", "closed_issues_count",
                                                 "open_merge_requests_count"};
  const std::string repo = repo_path;
  const std::string project = project_path;
  // pointer is a JSON Pointer: empty for the whole answer, /0 for the first array element. List
  // endpoints must lack the fields their single-item endpoint adds, as pulls and merge requests
  // show. Label counts and the merge request's diverged_commits_count and rebase_in_progress
  // appear only when asked for. The private user fields appear on /user only.
  const Case cases[] = {
      {repo + "/pulls/{pull}", "/head/repo", repository_fields, {"permissions"}},
      {repo + "/pulls/{pull}", "/base/repo", repository_fields, {"permissions"}},
      {repo + "/pulls/{pull}", "", single_pull_fields, {}},
      {repo + "/pulls?state=all", "/0", {"head", "base", "auto_merge"}, single_pull_fields},
      {repo + "/commits/{sha}", "/files/0", {"blob_url", "raw_url", "contents_url"}, {}},
      {repo + "/actions/runs",
       "/workflow_runs/0",
       {"workflow_id", "check_suite_id", "check_suite_url", "workflow_url", "pull_requests",
        "head_commit", "head_repository", "triggering_actor", "previous_attempt_url"},
       {}},
      {"/user", "", private_user_fields, {}},
      {"/users/demo-dev", "", {"name", "bio", "followers", "public_repos"}, private_user_fields},
      {"/api/v4/user", "", {"followers", "following", "is_followed"}, {"is_admin"}},
      {project + "/merge_requests/{mr}/notes", "/0", {"attachment", "body", "noteable_iid"}, {}},
      {project + "/merge_requests/{mr}",
       "",
       single_merge_request_fields,
       {"diverged_commits_count", "rebase_in_progress"}},
      {project + "/merge_requests/{mr}?include_diverged_commits_count=true"
                 "&include_rebase_in_progress=true",
       "",
       {"diverged_commits_count", "rebase_in_progress"},
       {}},
      {project + "/merge_requests",
       "/0",
       {"sha", "references", "detailed_merge_status"},
       single_merge_request_fields},
      // A developer's view of a group's project: no owner, no maintainer-only settings, no
      // license unless asked for.
      {project,
       "",
       {"description_html", "updated_at", "container_expiration_policy", "merge_method",
        "import_status", "can_create_merge_request_in", "issues_access_level",
        "shared_with_groups"},
       {"owner", "runners_token", "import_url", "ci_default_git_depth", "license", "license_url"}},
      {project + "/labels", "/0", {"subscribed", "priority", "is_project_label"}, label_counts},
      {project + "/labels?with_counts=true", "/0", label_counts, {}},
  };
  for (const auto& c : cases) {
    const std::string path = expand(c.path);
    const json answer = get(path);
    const json::json_pointer pointer(c.pointer);
    // contains is checked before at(pointer), so a missing object fails with the path in the
    // message rather than an exception.
    ASSERT_TRUE(answer.contains(pointer)) << path << " " << c.pointer;
    const json& object = answer.at(pointer);
    ASSERT_TRUE(object.is_object()) << path << " " << c.pointer;
    for (const auto& field : c.present) {
      EXPECT_TRUE(object.contains(field)) << path << " " << c.pointer << " lacks " << field;
    }
    for (const auto& field : c.absent) {
      EXPECT_FALSE(object.contains(field)) << path << " " << c.pointer << " has " << field;
    }
  }
}

TEST_F(ObjectShapes, PullRequestBranchesCarryTheRepositoryAsItsOwnEndpointDescribesIt) {
  const json pull = get(std::string(repo_path) + "/pulls/" + std::to_string(first_pull()));
  const json full = get(repo_path);
  for (const char* side : {"head", "base"}) {
    const json& nested = pull[side]["repo"];
    // Every key of the nested repo must equal the same key of the repository endpoint, so the
    // nested object is a subset of the full one. Keys the full object adds, such as permissions,
    // are not compared.
    for (const auto& [key, value] : nested.items()) {
      EXPECT_EQ(value, full[key]) << side << ".repo." << key;
    }
  }
  EXPECT_TRUE(full.contains("permissions"));
  EXPECT_TRUE(pull["base"]["repo"]["homepage"].is_null());  // null, not absent
}

TEST_F(ObjectShapes, CommitFilesLinkToTheirBlobAtTheCommit) {
  const std::string sha = get(std::string(repo_path) + "/commits")[0]["sha"];
  const json file = get(std::string(repo_path) + "/commits/" + sha)["files"][0];
  const std::string name = file["filename"];
  // Blob and raw links sit under /web/github/ at the commit's sha. contents_url instead uses the
  // API path with the sha as ref.
  EXPECT_EQ(file["blob_url"],
            base() + "/web/github/acme-labs/rocket-engine/blob/" + sha + "/" + name);
  EXPECT_EQ(file["raw_url"],
            base() + "/web/github/acme-labs/rocket-engine/raw/" + sha + "/" + name);
  EXPECT_EQ(file["contents_url"],
            base() + "/repos/acme-labs/rocket-engine/contents/" + name + "?ref=" + sha);
}

TEST_F(ObjectShapes, BotsAreAddressedAsGithubAddressesApps) {
  // The bot's login ends in [bot], which its API URLs percent-encode as %5B and %5D. Its html_url
  // drops the suffix and lives under apps/.
  const json bot = get("/users/builder-bot%5Bbot%5D");
  EXPECT_EQ(bot["login"], "builder-bot[bot]");
  EXPECT_EQ(bot["type"], "Bot");
  EXPECT_EQ(bot["url"], base() + "/users/builder-bot%5Bbot%5D");
  EXPECT_EQ(bot["html_url"], base() + "/web/github/apps/builder-bot");
  for (const char* link : {"followers_url", "repos_url", "events_url", "received_events_url"}) {
    EXPECT_TRUE(bot[link].get<std::string>().starts_with(base() + "/users/builder-bot%5Bbot%5D/"))
        << link;
  }
  const std::string avatar = bot["avatar_url"];
  // The bot's avatar has the form /avatars/in/<digits>?v=4 and must serve a PNG, while people's
  // avatars lie under /avatars/u/.
  EXPECT_TRUE(std::regex_match(avatar, std::regex(base() + R"(/avatars/in/\d+\?v=4)"))) << avatar;
  const auto png = send("GET", path_of(avatar));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
  // The account's own URL leads back to it.
  EXPECT_EQ(get(path_of(bot["url"]))["login"], "builder-bot[bot]");
  // People keep their user avatars and pages.
  const json person = get("/users/demo-dev");
  EXPECT_EQ(person["html_url"], base() + "/web/github/demo-dev");
  EXPECT_TRUE(person["avatar_url"].get<std::string>().starts_with(base() + "/avatars/u/"));
}

TEST_F(ObjectShapes, UserShapesSayWhoseViewTheyAre) {
  // user_view_type is private only for the signed-in user's own /user answer. The same user seen
  // through /users/ and users embedded in issues are public.
  EXPECT_EQ(get("/user")["user_view_type"], "private");
  EXPECT_EQ(get("/users/demo-dev")["user_view_type"], "public");
  EXPECT_EQ(get(std::string(repo_path) + "/issues?state=all")[0]["user"]["user_view_type"],
            "public");
}

TEST_F(ObjectShapes, MergeRequestDiffRefsMatchItsDiffNotes) {
  const int iid = merge_request_with_notes();
  const json request = get(std::string(project_path) + "/merge_requests/" + std::to_string(iid));
  const json& refs = request["diff_refs"];
  // head_sha must equal the merge request's sha, each ref must be 40 lowercase hex characters, and
  // base must differ from head.
  EXPECT_EQ(refs["head_sha"], request["sha"]);
  for (const char* key : {"base_sha", "start_sha", "head_sha"}) {
    EXPECT_TRUE(std::regex_match(refs[key].get<std::string>(), std::regex("[0-9a-f]{40}"))) << key;
  }
  EXPECT_NE(refs["base_sha"], refs["head_sha"]);
  // Every note's attachment must be null, and each DiffNote's position must share the merge
  // request's base_sha.
  for (const auto& note : notes_of(iid)) {
    EXPECT_TRUE(note["attachment"].is_null());
    if (note["type"] == "DiffNote") {
      EXPECT_EQ(note["position"]["base_sha"], refs["base_sha"]);
    }
  }
}

}  // namespace
}  // namespace notewell::sim::testing
