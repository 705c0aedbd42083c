#pragma once

#include <nlohmann/json.hpp>

#include "url_layout.hpp"
#include "world/world.hpp"

namespace notewell::sim::github_json {

using Json = nlohmann::ordered_json;

// JSON representations of GitHub objects, with the fields, nesting and nulls of the REST API.
struct Context {
  const GithubWorld& github;
  const UrlLayout& urls;
};

Json simple_user(const Context& context, AccountIndex account);
Json nullable_user(const Context& context, std::optional<AccountIndex> account);
// GET /user (with the private fields) and GET /users/{login}.
Json full_user(const Context& context, AccountIndex account, bool include_private);
std::string avatar_url(const Context& context, AccountIndex account);
// A repository in three sizes: as notifications and workflow runs nest it, as pull requests'
// head and base nest it, and as GET /repos/{owner}/{repo} answers.
Json minimal_repo(const Context& context, std::size_t repo);
Json repository(const Context& context, std::size_t repo);
Json full_repo(const Context& context, std::size_t repo);
Json label(const Context& context, std::size_t repo, const GithubLabel& label);
Json issue(const Context& context, std::size_t repo, const GithubIssue& issue);
// GET /pulls/{number}; `in_list` gives the shorter shape of GET /pulls, without the merge
// state and the counts.
Json pull_request(const Context& context, std::size_t repo, const GithubIssue& pull,
                  bool in_list = false);
Json issue_comment(const Context& context, std::size_t repo, const GithubIssue& issue,
                   const GithubComment& comment);
Json review_comment(const Context& context, std::size_t repo, const GithubIssue& pull,
                    const GithubReviewComment& comment);
Json review(const Context& context, std::size_t repo, const GithubIssue& pull,
            const GithubReview& review);
Json commit(const Context& context, std::size_t repo, const GithubCommit& commit, bool with_files);
Json release(const Context& context, std::size_t repo, const GithubRelease& release);
Json workflow_run(const Context& context, std::size_t repo, const GithubWorkflowRun& run);
// `repository`: the thread's minimal_repo JSON when the caller already has it (listings
// repeat the same few repositories many times).
Json thread(const Context& context, const GithubThread& thread, const Json* repository = nullptr);

std::string_view review_state_name(ReviewState state);
std::string_view subject_type_name(SubjectType type);
std::string repo_api_path(const Context& context, std::size_t repo);

}  // namespace notewell::sim::github_json
