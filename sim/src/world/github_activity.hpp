#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/activity.hpp"

// Internal to the world: the GitHub activities, shared by seeding and ticks.
namespace notewell::sim::detail {

struct IssueRef {
  std::size_t repo;
  std::size_t index;
};

class GithubActivity {
 public:
  GithubActivity(World& world, TimeMs at)
      : world_(world), github_(world.github), rng_(world.rng), at_(at) {}

  ActivityRecord run(ActivityKind kind);

  // Builders shared with seeding. Without `author` the commit is a co-author's, one of the
  // world's people: every author shown has a login and an avatar.
  GithubCommit& add_commit(std::size_t repo_index, std::optional<AccountIndex> author, TimeMs date,
                           std::string message = {});

  IssueRef add_issue(std::size_t repo_index, AccountIndex user, TimeMs created, bool pull,
                     bool draft = false);

 private:
  std::string_view viewer_login() const { return github_.accounts[github_.viewer].login; }

  std::string subject_name(std::size_t repo, char sign, std::int64_t number) const;

  std::vector<std::size_t> activity_repos() const;

  std::size_t pick_repo() { return rng_.pick(activity_repos()); }

  // A person other than the bot and the viewer, and other than `except` when given.
  AccountIndex pick_person(std::optional<AccountIndex> except = std::nullopt);

  GithubIssue& issue(IssueRef ref) { return github_.repos[ref.repo].issues[ref.index]; }

  std::optional<IssueRef> pick_issue(const std::function<bool(const GithubIssue&)>& wanted);

  // An open issue or pull request matching `wanted`; when there is none, one opened a while
  // ago without anybody being notified, so that every kind of activity can always happen.
  IssueRef open_target(bool pull, const std::function<bool(const GithubIssue&)>& wanted);

  static bool strong_reason(std::string_view reason);

  void touch_thread(std::size_t repo, SubjectType type, std::int64_t key, std::string_view title,
                    std::string_view reason, std::string_view commit_sha = {});

  void touch_issue_thread(IssueRef ref, std::string_view reason);

  std::string_view reason_for(const GithubIssue& target, std::string_view fallback) const;

  ActivityRecord record(ActivityKind kind, IssueRef ref) const;

  ActivityRecord issue_opened();

  ActivityRecord issue_commented();

  ActivityRecord issue_closed(std::string_view reason);

  ActivityRecord pull_opened(bool draft, bool by_bot);

  ActivityRecord pull_commented();

  ActivityRecord pull_commit_pushed();

  ActivityRecord pull_reviewed(ReviewState state);

  ActivityRecord pull_review_comment_added();

  ActivityRecord pull_review_requested();

  ActivityRecord pull_closed(bool merge);

  ActivityRecord release_published(bool prerelease);

  struct DiscussionRef {
    std::size_t repo;
    std::size_t index;
  };

  DiscussionRef start_discussion(std::size_t repo_index, AccountIndex author, TimeMs created);

  GithubDiscussion& discussion(DiscussionRef ref);

  DiscussionRef pick_discussion(bool need_unanswered);

  void touch_discussion_thread(DiscussionRef ref);

  ActivityRecord discussion_record(ActivityKind kind, DiscussionRef ref);

  GithubDiscussionComment& add_discussion_comment(DiscussionRef ref, TimeMs created);

  ActivityRecord discussion_started();

  ActivityRecord discussion_commented();

  ActivityRecord discussion_replied();

  ActivityRecord discussion_answered();

  ActivityRecord workflow_run(std::string_view conclusion);

  ActivityRecord commit_mention();

  ActivityRecord security_alert();

  World& world_;
  GithubWorld& github_;
  Prng& rng_;
  TimeMs at_;
};

}  // namespace notewell::sim::detail
