#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "github/github_json.hpp"

namespace notewell::sim::github_json {

// Helpers the GitHub JSON files share.
constexpr std::int64_t check_suite_id_offset = 14'600'000'000;

std::string node_id(std::string_view prefix, std::int64_t id);
Json time_or_null(const std::optional<TimeMs>& time);
const GithubRepo& repo_of(const Context& context, std::size_t repo);
std::string full_name(const Context& context, std::size_t repo);
std::string web_repo(const Context& context, std::size_t repo);
std::string pull_api(const Context& context, std::size_t repo, int number);
std::string head_sha_of(const GithubIssue& pull);
// Pull requests branch off the repository's first commit.
std::string base_sha_of(const GithubRepo& repo);

}  // namespace notewell::sim::github_json
