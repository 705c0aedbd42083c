/*
 * Lookup helpers over the simulated GitHub and GitLab worlds. Each function scans one of the
 * world's vectors in order and returns an index or a pointer into that world, with an empty
 * optional or null when nothing matches. Logins, repo names, usernames and project paths compare
 * without regard to ASCII case through a byte-by-byte helper. Issue, discussion and thread numbers
 * and commit SHAs compare exactly. GitLab paths are not stored whole: they are rebuilt on each
 * call by walking a group's parent chain, so a lookup by path rebuilds a full path for every
 * project it checks.
 */
#include "world/world_queries.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace notewell::sim {
namespace {

// Strings of different lengths never compare equal, and each pair of bytes is compared after
// tolower.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    // The cast to unsigned char keeps bytes above 0x7F from reaching tolower as negative values,
    // which it does not accept.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::string repo_full_name(const GithubWorld& github, const GithubRepo& repo) {
  // repo.owner must be a valid index into github.accounts, because it is used without a check; the
  // result looks like "acme-labs/rocket-engine".
  return github.accounts[repo.owner].login + "/" + repo.name;
}

std::optional<std::size_t> find_repo(const GithubWorld& github, std::string_view owner,
                                     std::string_view name) {
  for (std::size_t i = 0; i < github.repos.size(); ++i) {
    const GithubRepo& repo = github.repos[i];
    // The first repo in vector order wins, so of two repos whose names differ only in case, the
    // later one is never found.
    if (equals_ignoring_case(github.accounts[repo.owner].login, owner) &&
        equals_ignoring_case(repo.name, name)) {
      return i;
    }
  }
  return std::nullopt;
}

std::optional<AccountIndex> find_account(const GithubWorld& github, std::string_view login) {
  for (std::size_t i = 0; i < github.accounts.size(); ++i) {
    if (equals_ignoring_case(github.accounts[i].login, login)) return i;
  }
  return std::nullopt;
}

const GithubIssue* find_issue(const GithubRepo& repo, int number) {
  for (const auto& issue : repo.issues) {
    if (issue.number == number) return &issue;
  }
  return nullptr;
}

const GithubCommit* find_commit(const GithubRepo& repo, std::string_view sha) {
  // Prefixes shorter than seven characters, including the empty string, are refused outright.
  if (sha.size() < 7) return nullptr;
  const GithubCommit* found = nullptr;
  for (const auto& commit : repo.commits) {
    if (commit.sha.starts_with(sha)) {
      // A second match makes the prefix ambiguous, and that returns null just as no match does;
      // for example "abc1234" against SHAs "abc1234ff" and "abc1234aa".
      if (found != nullptr) return nullptr;
      found = &commit;
    }
  }
  return found;
}

const GithubDiscussion* find_discussion(const GithubRepo& repo, int number) {
  for (const auto& discussion : repo.discussions) {
    if (discussion.number == number) return &discussion;
  }
  return nullptr;
}

const GithubThread* find_thread(const GithubWorld& github, std::int64_t id) {
  for (const auto& thread : github.threads) {
    if (thread.id == id) return &thread;
  }
  return nullptr;
}

std::string group_full_path(const GitlabWorld& gitlab, std::size_t group) {
  std::string path = gitlab.groups[group].path;
  // Groups nest a few levels at most; the bound guards against a malformed parent chain.
  std::optional<std::size_t> parent = gitlab.groups[group].parent;
  // Each step prepends one parent, so group "api" under "backend" under "platform" gives
  // "platform/backend/api"; after 20 steps the path is returned as built so far.
  for (int depth = 0; parent && depth < 20; ++depth) {
    path = gitlab.groups[*parent].path + "/" + path;
    parent = gitlab.groups[*parent].parent;
  }
  return path;
}

std::string project_full_path(const GitlabWorld& gitlab, const GitlabProject& project) {
  return group_full_path(gitlab, project.group) + "/" + project.path;
}

std::optional<std::size_t> find_project(const GitlabWorld& gitlab, std::string_view id_or_path) {
  std::int64_t id = 0;
  const auto [end, error] =
      std::from_chars(id_or_path.data(), id_or_path.data() + id_or_path.size(), id);
  // The id counts as numeric only if from_chars consumed every character, so "4021" looks up an id
  // while "4021x" or an out-of-range number falls back to a path comparison; a numeric string is
  // never compared as a path.
  const bool numeric = error == std::errc() && end == id_or_path.data() + id_or_path.size();
  for (std::size_t i = 0; i < gitlab.projects.size(); ++i) {
    const GitlabProject& project = gitlab.projects[i];
    if (numeric ? project.id == id
                : equals_ignoring_case(project_full_path(gitlab, project), id_or_path)) {
      return i;
    }
  }
  return std::nullopt;
}

std::optional<GitlabUserIndex> find_gitlab_user(const GitlabWorld& gitlab,
                                                std::string_view username) {
  for (std::size_t i = 0; i < gitlab.users.size(); ++i) {
    if (equals_ignoring_case(gitlab.users[i].username, username)) return i;
  }
  return std::nullopt;
}

}  // namespace notewell::sim
