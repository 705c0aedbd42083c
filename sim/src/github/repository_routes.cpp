/*
 * Serves read-only GitHub REST data about one repository from the simulated world: the repository,
 * its issues and pull requests, their comments, reviews and commits, and the repository's commits,
 * releases, labels and workflow runs. Every handler first resolves {owner}/{repo} through
 * resolve_repo, and the issue and pull handlers also resolve {number} through resolve_issue. A
 * failed lookup becomes an error response. The handler then reads vectors in the shared world
 * state and turns each entry into JSON with the github_json builders. Most lists are built in full
 * and handed to list_response for paging. Workflow runs page themselves, wrap the page in a
 * total_count object and set their own Link header.
 */
#include <algorithm>

#include "github/github_common.hpp"
#include "http/paging.hpp"
#include "http/responses.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::github {
namespace {

// Default and largest page sizes passed to the paging helpers. list_pull_commits passes 250 as its
// own largest size instead.
constexpr int default_page_size = 30;
constexpr int max_page_size = 100;

// A resolved issue: the repository's index in world.github.repos and a pointer into that
// repository's issues vector. The pointer stays valid only while that vector is not reallocated,
// so use it within the same request.
struct IssueLookup {
  std::size_t repo = 0;
  const GithubIssue* issue = nullptr;
};

// {owner}/{repo} and {number}; pulls_only rejects plain issues as GitHub's pulls endpoints do.
Lookup<IssueLookup> resolve_issue(const RequestContext& context, bool pulls_only) {
  const auto repo_lookup = resolve_repo(context);
  if (!repo_lookup) return repo_lookup.error();
  const std::size_t repo = repo_lookup.value();
  // A missing or non-positive {number} leaves the issue null, so it falls through to the same 404
  // as an unknown number.
  const auto number = parse_positive(context.params.get("number"));
  const GithubIssue* issue =
      number ? find_issue(context.state.world.github.repos[repo], *number) : nullptr;
  // Pull requests are stored as issues flagged is_pull. The issue endpoints therefore also return
  // pulls, while the pull endpoints refuse plain issues with 404.
  if (issue == nullptr || (pulls_only && !issue->is_pull)) return Refusal{404, "Not Found"};
  return IssueLookup{repo, issue};
}

// "state" defaults to "open" and "all" matches everything. Any other value, such as "closed" or
// "foo", compares unequal to "open" and so matches only closed items.
bool state_matches(const QueryParams& query, bool open) {
  const std::string state = query.get("state").value_or("open");
  return state == "all" || (state == "open") == open;
}

SimResponse get_repo(RequestContext& context) {
  const auto repo_lookup = resolve_repo(context);
  if (!repo_lookup) return refused(repo_lookup.error());
  const std::size_t repo = repo_lookup.value();
  return json_response(200, github_json::full_repo(json_context(context), repo));
}

// Serves both /issues and /pulls; with pulls set, plain issues are skipped. The issues list
// includes pull requests. Pointers are collected so the sort moves no issue data, and the whole
// list is sorted before list_response picks a page, which keeps pages consistent with each other.
SimResponse list_issues(RequestContext& context, bool pulls) {
  const auto repo_lookup = resolve_repo(context);
  if (!repo_lookup) return refused(repo_lookup.error());
  const std::size_t repo = repo_lookup.value();
  std::vector<const GithubIssue*> issues;
  for (const auto& issue : context.state.world.github.repos[repo].issues) {
    if ((!pulls || issue.is_pull) && state_matches(context.request.query, issue.open)) {
      issues.push_back(&issue);
    }
  }
  // Defaults are newest creation time first. Any sort value other than "updated" sorts by creation
  // time, and any direction other than "asc" sorts descending.
  const bool ascending = context.request.query.get("direction") == "asc";
  const bool by_update = context.request.query.get("sort") == "updated";
  std::ranges::sort(issues, [&](const GithubIssue* a, const GithubIssue* b) {
    const TimeMs left = by_update ? a->updated_at : a->created_at;
    const TimeMs right = by_update ? b->updated_at : b->created_at;
    // Equal times fall back to the issue number in the same direction. Two issues created in the
    // same millisecond, numbered 3 and 5, list as 5 then 3 when descending.
    if (left != right) return ascending ? left < right : left > right;
    return ascending ? a->number < b->number : a->number > b->number;
  });
  std::vector<Json> items;
  for (const GithubIssue* issue : issues) {
    items.push_back(pulls ? github_json::pull_request(json_context(context), repo, *issue, true)
                          : github_json::issue(json_context(context), repo, *issue));
  }
  // JSON is built for every matching entry before paging, so the cost grows with the whole list
  // rather than with the page.
  return list_response(context, std::move(items), default_page_size, max_page_size);
}

SimResponse get_issue(RequestContext& context) {
  const auto found_lookup = resolve_issue(context, false);
  if (!found_lookup) return refused(found_lookup.error());
  const IssueLookup& found = found_lookup.value();
  return json_response(200, github_json::issue(json_context(context), found.repo, *found.issue));
}

SimResponse list_issue_comments(RequestContext& context) {
  const auto found_lookup = resolve_issue(context, false);
  if (!found_lookup) return refused(found_lookup.error());
  const IssueLookup& found = found_lookup.value();
  std::vector<Json> items;
  for (const auto& comment : found.issue->comments) {
    items.push_back(
        github_json::issue_comment(json_context(context), found.repo, *found.issue, comment));
  }
  return list_response(context, std::move(items), default_page_size, max_page_size);
}

// The comment id is not tied to an issue, so every issue's comments are searched in stored order
// and the first comment with that id is returned. An id that fails to parse matches nothing and
// gives 404.
SimResponse get_issue_comment(RequestContext& context) {
  const auto repo_lookup = resolve_repo(context);
  if (!repo_lookup) return refused(repo_lookup.error());
  const std::size_t repo = repo_lookup.value();
  const auto id = parse_id(context.params.get("id"));
  for (const auto& issue : context.state.world.github.repos[repo].issues) {
    for (const auto& comment : issue.comments) {
      if (id && comment.id == *id) {
        return json_response(
            200, github_json::issue_comment(json_context(context), repo, issue, comment));
      }
    }
  }
  return github_error(404, "Not Found");
}

SimResponse get_pull(RequestContext& context) {
  const auto found_lookup = resolve_issue(context, true);
  if (!found_lookup) return refused(found_lookup.error());
  const IssueLookup& found = found_lookup.value();
  return json_response(200,
                       github_json::pull_request(json_context(context), found.repo, *found.issue));
}

SimResponse list_review_comments(RequestContext& context) {
  const auto found_lookup = resolve_issue(context, true);
  if (!found_lookup) return refused(found_lookup.error());
  const IssueLookup& found = found_lookup.value();
  std::vector<Json> items;
  for (const auto& comment : found.issue->review_comments) {
    items.push_back(
        github_json::review_comment(json_context(context), found.repo, *found.issue, comment));
  }
  return list_response(context, std::move(items), default_page_size, max_page_size);
}

SimResponse list_pull_commits(RequestContext& context) {
  const auto found_lookup = resolve_issue(context, true);
  if (!found_lookup) return refused(found_lookup.error());
  const IssueLookup& found = found_lookup.value();
  const GithubRepo& repo = context.state.world.github.repos[found.repo];
  std::vector<Json> items;
  for (const auto& sha : found.issue->commit_shas) {
    // Shas with no matching commit in the repository are skipped, so the list can be shorter than
    // commit_shas.
    if (const GithubCommit* commit = find_commit(repo, sha)) {
      items.push_back(github_json::commit(json_context(context), found.repo, *commit, false));
    }
  }
  // This endpoint allows pages of up to 250 commits rather than max_page_size.
  return list_response(context, std::move(items), default_page_size, 250);
}

SimResponse list_reviews(RequestContext& context) {
  const auto found_lookup = resolve_issue(context, true);
  if (!found_lookup) return refused(found_lookup.error());
  const IssueLookup& found = found_lookup.value();
  std::vector<Json> items;
  for (const auto& review : found.issue->reviews) {
    items.push_back(github_json::review(json_context(context), found.repo, *found.issue, review));
  }
  return list_response(context, std::move(items), default_page_size, max_page_size);
}

SimResponse list_commits(RequestContext& context) {
  const auto repo_lookup = resolve_repo(context);
  if (!repo_lookup) return refused(repo_lookup.error());
  const std::size_t repo = repo_lookup.value();
  const auto& commits = context.state.world.github.repos[repo].commits;
  std::vector<Json> items;
  // Walks the stored commits in reverse, so the last stored commit is listed first.
  for (auto it = commits.rbegin(); it != commits.rend(); ++it) {
    items.push_back(github_json::commit(json_context(context), repo, *it, false));
  }
  return list_response(context, std::move(items), default_page_size, max_page_size);
}

SimResponse get_commit(RequestContext& context) {
  const auto repo_lookup = resolve_repo(context);
  if (!repo_lookup) return refused(repo_lookup.error());
  const std::size_t repo = repo_lookup.value();
  const GithubCommit* commit =
      find_commit(context.state.world.github.repos[repo], context.params.get("sha"));
  // An unknown sha gives 422 rather than 404, with the requested sha echoed in the message.
  if (commit == nullptr)
    return github_error(422, "No commit found for SHA: " + context.params.get("sha"));
  return json_response(200, github_json::commit(json_context(context), repo, *commit, true));
}

// Pointers into repo.releases, sorted by published_at descending with ties broken by the larger id
// first. Two releases published at the same moment with ids 7 and 9 list as 9 then 7.
std::vector<const GithubRelease*> newest_releases_first(const GithubRepo& repo) {
  std::vector<const GithubRelease*> releases;
  for (const auto& release : repo.releases) releases.push_back(&release);
  std::ranges::sort(releases, [](const GithubRelease* a, const GithubRelease* b) {
    return a->published_at != b->published_at ? a->published_at > b->published_at : a->id > b->id;
  });
  return releases;
}

SimResponse list_releases(RequestContext& context) {
  const auto repo_lookup = resolve_repo(context);
  if (!repo_lookup) return refused(repo_lookup.error());
  const std::size_t repo = repo_lookup.value();
  std::vector<Json> items;
  for (const GithubRelease* release :
       newest_releases_first(context.state.world.github.repos[repo])) {
    items.push_back(github_json::release(json_context(context), repo, *release));
  }
  return list_response(context, std::move(items), default_page_size, max_page_size);
}

// If every release is a pre-release, or there are none, the loop finishes and the result is 404.
SimResponse get_latest_release(RequestContext& context) {
  const auto repo_lookup = resolve_repo(context);
  if (!repo_lookup) return refused(repo_lookup.error());
  const std::size_t repo = repo_lookup.value();
  // The newest published release that is not a pre-release.
  for (const GithubRelease* release :
       newest_releases_first(context.state.world.github.repos[repo])) {
    if (!release->prerelease) {
      return json_response(200, github_json::release(json_context(context), repo, *release));
    }
  }
  return github_error(404, "Not Found");
}

SimResponse get_release(RequestContext& context) {
  const auto repo_lookup = resolve_repo(context);
  if (!repo_lookup) return refused(repo_lookup.error());
  const std::size_t repo = repo_lookup.value();
  // An id that does not parse leaves id empty, so no release matches and the result is 404.
  // Otherwise the first release with that id in stored order is returned.
  const auto id = parse_id(context.params.get("id"));
  for (const auto& release : context.state.world.github.repos[repo].releases) {
    if (id && release.id == *id) {
      return json_response(200, github_json::release(json_context(context), repo, release));
    }
  }
  return github_error(404, "Not Found");
}

SimResponse get_release_by_tag(RequestContext& context) {
  const auto repo_lookup = resolve_repo(context);
  if (!repo_lookup) return refused(repo_lookup.error());
  const std::size_t repo = repo_lookup.value();
  for (const auto& release : context.state.world.github.repos[repo].releases) {
    // Exact, case-sensitive comparison with {tag}; the first match in stored order wins.
    if (release.tag_name == context.params.get("tag")) {
      return json_response(200, github_json::release(json_context(context), repo, release));
    }
  }
  return github_error(404, "Not Found");
}

SimResponse list_labels(RequestContext& context) {
  const auto repo_lookup = resolve_repo(context);
  if (!repo_lookup) return refused(repo_lookup.error());
  const std::size_t repo = repo_lookup.value();
  std::vector<Json> items;
  for (const auto& label : context.state.world.github.repos[repo].labels) {
    items.push_back(github_json::label(json_context(context), repo, label));
  }
  return list_response(context, std::move(items), default_page_size, max_page_size);
}

SimResponse list_workflow_runs(RequestContext& context) {
  const auto repo_lookup = resolve_repo(context);
  if (!repo_lookup) return refused(repo_lookup.error());
  const std::size_t repo = repo_lookup.value();
  const auto& runs = context.state.world.github.repos[repo].workflow_runs;
  const PageRequest page =
      parse_page_request(context.request.query, default_page_size, max_page_size);
  // slice_page gives the page's range of positions over all runs. Position i reads runs[size - 1 -
  // i], so pages run from the last stored run backwards: with 5 runs, a page covering positions 0
  // to 1 returns runs[4] and runs[3].
  const PageSlice slice = slice_page(runs.size(), page);
  Json list = Json::array();
  for (std::size_t i = slice.begin; i < slice.end; ++i) {
    list.push_back(
        github_json::workflow_run(json_context(context), repo, runs[runs.size() - 1 - i]));
  }
  // total_count is the count of all runs, not of this page.
  SimResponse response =
      json_response(200, Json{{"total_count", runs.size()}, {"workflow_runs", list}});
  const std::string link =
      github_link_header(context.state.urls.base, context.request, page, slice);
  // The Link header is set only when github_link_header returns a non-empty value.
  if (!link.empty()) response.set_header("Link", link);
  return response;
}

// Every route here is GET under /repos/{owner}/{repo}, belongs to Service::github and takes
// optional authentication. An empty pattern registers the repository itself.
void add(Router& router, std::string pattern, RouteHandler handler) {
  router.add({"GET", "/repos/{owner}/{repo}" + pattern, Service::github, AuthRule::optional,
              std::move(handler)});
}

}  // namespace

void add_repository_routes(Router& router) {
  add(router, "", get_repo);
  // The lambdas fix the pulls flag, so one list_issues serves both /issues and /pulls.
  add(router, "/issues", [](RequestContext& context) { return list_issues(context, false); });
  // Literal paths such as /issues/comments/{id}, /releases/latest and /releases/tags/{tag} are
  // registered before the placeholder patterns whose segments they could also fill.
  add(router, "/issues/comments/{id}", get_issue_comment);
  add(router, "/issues/{number}", get_issue);
  add(router, "/issues/{number}/comments", list_issue_comments);
  add(router, "/pulls", [](RequestContext& context) { return list_issues(context, true); });
  add(router, "/pulls/{number}", get_pull);
  add(router, "/pulls/{number}/comments", list_review_comments);
  add(router, "/pulls/{number}/commits", list_pull_commits);
  add(router, "/pulls/{number}/reviews", list_reviews);
  add(router, "/commits", list_commits);
  add(router, "/commits/{sha}", get_commit);
  add(router, "/releases", list_releases);
  add(router, "/releases/latest", get_latest_release);
  add(router, "/releases/tags/{tag}", get_release_by_tag);
  add(router, "/releases/{id}", get_release);
  add(router, "/labels", list_labels);
  add(router, "/actions/runs", list_workflow_runs);
}

}  // namespace notewell::sim::github
