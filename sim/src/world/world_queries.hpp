#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "world/world.hpp"

namespace notewell::sim {

std::string repo_full_name(const GithubWorld& github, const GithubRepo& repo);
// Owner and name compare without case, as on GitHub.
std::optional<std::size_t> find_repo(const GithubWorld& github, std::string_view owner,
                                     std::string_view name);
std::optional<AccountIndex> find_account(const GithubWorld& github, std::string_view login);
const GithubIssue* find_issue(const GithubRepo& repo, int number);
// A full SHA, or an unambiguous prefix of at least seven characters.
const GithubCommit* find_commit(const GithubRepo& repo, std::string_view sha);
const GithubDiscussion* find_discussion(const GithubRepo& repo, int number);
const GithubThread* find_thread(const GithubWorld& github, std::int64_t id);

std::string group_full_path(const GitlabWorld& gitlab, std::size_t group);
std::string project_full_path(const GitlabWorld& gitlab, const GitlabProject& project);
// A numeric id or a full path (decoded), as GitLab's ":id" accepts both.
std::optional<std::size_t> find_project(const GitlabWorld& gitlab, std::string_view id_or_path);
std::optional<GitlabUserIndex> find_gitlab_user(const GitlabWorld& gitlab,
                                                std::string_view username);

}  // namespace notewell::sim
