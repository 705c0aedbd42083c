#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "time_format.hpp"

namespace notewell::sim {

// Indices into GithubWorld::accounts.
using AccountIndex = std::size_t;

enum class AccountKind { user, organization, bot };

struct GithubAccount {
  std::int64_t id = 0;
  std::string login;
  std::string name;
  AccountKind kind = AccountKind::user;
  std::string company;
  std::string location;
  TimeMs created_at = 0;
  // Bots only: the id of the GitHub App acting through the account (its avatar and app page).
  std::int64_t app_id = 0;
};

struct GithubLabel {
  std::int64_t id = 0;
  std::string name;
  std::string color;  // six hex digits, no "#"
  std::string description;
  bool is_default = false;
};

struct Reactions {
  int plus_one = 0, minus_one = 0, laugh = 0, hooray = 0, confused = 0, heart = 0, rocket = 0,
      eyes = 0;
  int total() const {
    return plus_one + minus_one + laugh + hooray + confused + heart + rocket + eyes;
  }
};

struct GithubCommit {
  std::string sha;
  std::string message;
  std::optional<AccountIndex> author;  // absent: the author has no GitHub account
  std::string author_name;
  std::string author_email;
  TimeMs date = 0;
  std::string parent_sha;
  int additions = 0;
  int deletions = 0;
};

struct GithubComment {
  std::int64_t id = 0;
  AccountIndex user = 0;
  std::string body;
  TimeMs created_at = 0;
  Reactions reactions;
};

struct GithubReviewComment {
  std::int64_t id = 0;
  std::int64_t review_id = 0;
  AccountIndex user = 0;
  std::string body;
  std::string path;
  int line = 0;
  std::string commit_sha;
  TimeMs created_at = 0;
};

enum class ReviewState { approved, changes_requested, commented, dismissed };

struct GithubReview {
  std::int64_t id = 0;
  AccountIndex user = 0;
  std::string body;
  ReviewState state = ReviewState::commented;
  TimeMs submitted_at = 0;
  std::string commit_sha;
};

// Issues and pull requests share one numbering per repository, as on GitHub.
struct GithubIssue {
  std::int64_t id = 0;
  int number = 0;
  bool is_pull = false;
  std::string title;
  std::string body;
  AccountIndex user = 0;
  bool open = true;
  std::string state_reason;  // "", "completed", "not_planned", "reopened"
  TimeMs created_at = 0;
  TimeMs updated_at = 0;
  std::optional<TimeMs> closed_at;
  std::optional<AccountIndex> closed_by;
  std::vector<std::size_t> labels;  // indices into the repository's labels
  std::vector<AccountIndex> assignees;
  std::vector<GithubComment> comments;
  Reactions reactions;

  // Pull requests only.
  bool draft = false;
  bool merged = false;
  std::optional<TimeMs> merged_at;
  std::optional<AccountIndex> merged_by;
  std::string head_ref;
  std::string base_ref;
  std::vector<std::string> commit_shas;  // oldest first, into the repository's commits
  std::vector<GithubReview> reviews;
  std::vector<GithubReviewComment> review_comments;
  std::vector<AccountIndex> requested_reviewers;
};

struct GithubRelease {
  std::int64_t id = 0;
  std::string tag_name;
  std::string name;
  std::string body;
  bool prerelease = false;
  AccountIndex author = 0;
  TimeMs created_at = 0;
  TimeMs published_at = 0;
  std::string target_commitish;
};

struct GithubDiscussionReply {
  std::int64_t database_id = 0;
  AccountIndex author = 0;
  std::string body;
  TimeMs created_at = 0;
};

struct GithubDiscussionComment {
  std::int64_t database_id = 0;
  AccountIndex author = 0;
  std::string body;
  TimeMs created_at = 0;
  std::vector<GithubDiscussionReply> replies;
};

struct GithubDiscussion {
  std::int64_t id = 0;
  int number = 0;
  std::string title;
  std::string body;
  AccountIndex author = 0;
  TimeMs created_at = 0;
  TimeMs updated_at = 0;
  std::optional<std::int64_t> answer_id;  // database id of the accepted comment
  std::string viewer_subscription = "SUBSCRIBED";
  std::string category = "General";
  std::vector<GithubDiscussionComment> comments;
};

struct GithubWorkflowRun {
  std::int64_t id = 0;
  std::string workflow;  // one word, as GitHub's notification titles are parsed by words
  std::string head_branch;
  std::string head_sha;
  std::string conclusion;  // "success", "failure", "cancelled"
  std::string event;
  int run_number = 0;
  AccountIndex actor = 0;
  TimeMs created_at = 0;
  TimeMs updated_at = 0;
};

struct GithubRepo {
  std::int64_t id = 0;
  AccountIndex owner = 0;
  std::string name;
  bool is_private = false;
  bool takes_part_in_activity = true;
  std::string description;
  std::string language;
  std::string default_branch = "main";
  TimeMs created_at = 0;
  TimeMs pushed_at = 0;
  int next_number = 1;
  int next_run_number = 1;
  std::vector<GithubLabel> labels;
  std::vector<GithubCommit> commits;  // every commit of every branch, oldest first
  std::vector<GithubIssue> issues;    // and pull requests
  std::vector<GithubRelease> releases;
  std::vector<GithubDiscussion> discussions;
  std::vector<GithubWorkflowRun> workflow_runs;
  int stars = 0;
  int forks = 0;
};

enum class SubjectType {
  issue,
  pull_request,
  commit,
  release,
  discussion,
  check_suite,
  dependabot_alert,
};

// One notification thread of the signed-in user.
struct GithubThread {
  std::int64_t id = 0;
  std::size_t repo = 0;
  SubjectType type = SubjectType::issue;
  std::int64_t subject_key = 0;  // issue or discussion number, release or run id, alert number
  std::string commit_sha;        // Commit subjects
  std::string title;
  std::string reason;
  bool unread = true;
  bool done = false;
  TimeMs updated_at = 0;
  std::optional<TimeMs> last_read_at;
};

struct GithubWorld {
  std::vector<GithubAccount> accounts;
  AccountIndex viewer = 0;
  std::vector<AccountIndex> people;  // users who act in the world, bot included
  AccountIndex bot = 0;
  std::vector<GithubRepo> repos;
  std::vector<GithubThread> threads;
};

}  // namespace notewell::sim
