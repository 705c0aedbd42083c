/*
 * Small helpers shared by the GitHub JSON builders: base62 node ids, nullable timestamps,
 * repository lookup by index, and the URLs and shas that several object kinds need.
 */
#include "github/github_json_common.hpp"

#include <algorithm>
#include <cctype>
#include <functional>

#include "http/url_codec.hpp"
#include "time_format.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::github_json {

std::string node_id(std::string_view prefix, std::int64_t id) {
  static constexpr char base62_digits[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string text;
  auto value = static_cast<std::uint64_t>(id);
  // Each digit is prepended, so the most significant digit comes first, and the do-while makes id
  // 0 encode as "0". For id 62 the loop writes "0" and then "1", giving "10". A negative id is
  // cast to a large unsigned value.
  do {
    text.insert(text.begin(), base62_digits[value % 62]);
    value /= 62;
  } while (value != 0);
  return std::string(prefix) + "_kwDO" + text;
}

Json time_or_null(const std::optional<TimeMs>& time) {
  return time ? Json(iso8601_seconds(*time)) : Json(nullptr);
}

const GithubRepo& repo_of(const Context& context, std::size_t repo) {
  // The index is not checked, so repo must be a valid index into the world's repositories.
  return context.github.repos[repo];
}

std::string full_name(const Context& context, std::size_t repo) {
  return repo_full_name(context.github, repo_of(context, repo));
}

std::string web_repo(const Context& context, std::size_t repo) {
  return context.urls.github_web("/" + full_name(context, repo));
}

std::string pull_api(const Context& context, std::size_t repo, int number) {
  return context.urls.github_api(repo_api_path(context, repo) + "/pulls/" + std::to_string(number));
}

std::string head_sha_of(const GithubIssue& pull) {
  // The head is the pull's last commit; a pull without commits gets an empty sha.
  return pull.commit_shas.empty() ? std::string() : pull.commit_shas.back();
}

// Pull requests branch off the repository's first commit.
std::string base_sha_of(const GithubRepo& repo) {
  return repo.commits.empty() ? std::string() : repo.commits.front().sha;
}

}  // namespace notewell::sim::github_json
