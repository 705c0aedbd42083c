#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>

#include "notewell_sim/demo_account.hpp"
#include "world/activity.hpp"
#include "world/phrases.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::detail {
namespace {

struct Person {
  std::string_view login;
  std::string_view name;
  std::string_view location;
};

// Candidates for the people of the world; the seed picks and orders them. Ids stay tied to
// the login so that a person keeps the same id (and avatar) under every seed.
constexpr std::array<Person, 12> candidate_people = {{
    {"mara-lind", "Mara Lind", "Uppsala"},
    {"tobias-kern", "Tobias Kern", "Leipzig"},
    {"priya-raman", "Priya Raman", "Pune"},
    {"lucas-ferreira", "Lucas Ferreira", "Porto"},
    {"aiko-tanaka", "Aiko Tanaka", "Sapporo"},
    {"jonas-weber", "Jonas Weber", "Graz"},
    {"sofia-greco", "Sofia Greco", "Bologna"},
    {"noah-brennan", "Noah Brennan", "Cork"},
    {"elif-aydin", "Elif Aydin", "Izmir"},
    {"kwame-mensah", "Kwame Mensah", "Kumasi"},
    {"ines-duarte", "Ines Duarte", "Braga"},
    {"oskar-nyberg", "Oskar Nyberg", "Tampere"},
}};
constexpr int people_in_world = 8;

constexpr std::array<std::string_view, 5> workflows = {"CI", "Build", "Lint", "Tests", "Release"};

struct LabelSpec {
  std::string_view name;
  std::string_view color;
  std::string_view description;
  bool is_default;
};
constexpr std::array<LabelSpec, 11> label_specs = {{
    {"bug", "d73a4a", "Something isn't working", true},
    {"documentation", "0075ca", "Improvements or additions to documentation", true},
    {"duplicate", "cfd3d7", "This issue or pull request already exists", true},
    {"enhancement", "a2eeef", "New feature or request", true},
    {"good first issue", "7057ff", "Good for newcomers", true},
    {"help wanted", "008672", "Extra attention is needed", true},
    {"invalid", "e4e669", "This doesn't seem right", true},
    {"question", "d876e3", "Further information is requested", true},
    {"wontfix", "ffffff", "This will not be worked on", true},
    {"dependencies", "0366d6", "Pull requests that update a dependency file", false},
    {"performance", "f9d0c4", "Speed and memory use", false},
}};
constexpr std::size_t dependencies_label = 9;

struct IssueRef {
  std::size_t repo;
  std::size_t index;
};

class GithubActivity {
 public:
  GithubActivity(World& world, TimeMs at)
      : world_(world), github_(world.github), rng_(world.rng), at_(at) {}

  ActivityRecord run(ActivityKind kind) {
    switch (kind) {
      case ActivityKind::issue_opened:
        return issue_opened();
      case ActivityKind::issue_commented:
        return issue_commented();
      case ActivityKind::issue_closed_completed:
        return issue_closed("completed");
      case ActivityKind::issue_closed_not_planned:
        return issue_closed("not_planned");
      case ActivityKind::pull_opened:
        return pull_opened(false, false);
      case ActivityKind::pull_opened_draft:
        return pull_opened(true, false);
      case ActivityKind::pull_opened_by_bot:
        return pull_opened(false, true);
      case ActivityKind::pull_commented:
        return pull_commented();
      case ActivityKind::pull_commit_pushed:
        return pull_commit_pushed();
      case ActivityKind::pull_review_approved:
        return pull_reviewed(ReviewState::approved);
      case ActivityKind::pull_review_changes_requested:
        return pull_reviewed(ReviewState::changes_requested);
      case ActivityKind::pull_review_commented:
        return pull_reviewed(ReviewState::commented);
      case ActivityKind::pull_review_comment_added:
        return pull_review_comment_added();
      case ActivityKind::pull_review_requested:
        return pull_review_requested();
      case ActivityKind::pull_merged:
        return pull_closed(true);
      case ActivityKind::pull_closed:
        return pull_closed(false);
      case ActivityKind::release_published:
        return release_published(false);
      case ActivityKind::prerelease_published:
        return release_published(true);
      case ActivityKind::discussion_started:
        return discussion_started();
      case ActivityKind::discussion_commented:
        return discussion_commented();
      case ActivityKind::discussion_replied:
        return discussion_replied();
      case ActivityKind::discussion_answered:
        return discussion_answered();
      case ActivityKind::workflow_succeeded:
        return workflow_run("success");
      case ActivityKind::workflow_failed:
        return workflow_run("failure");
      case ActivityKind::workflow_cancelled:
        return workflow_run("cancelled");
      case ActivityKind::commit_mention:
        return commit_mention();
      case ActivityKind::security_alert:
        return security_alert();
      default:
        break;
    }
    return {kind, at_, {}};
  }

  // Builders shared with seeding. Without `author` the commit is a co-author's, one of the
  // world's people: every author shown has a login and an avatar.
  GithubCommit& add_commit(std::size_t repo_index, std::optional<AccountIndex> author, TimeMs date,
                           std::string message = {}) {
    GithubRepo& repo = github_.repos[repo_index];
    GithubCommit commit;
    commit.sha = phrases::hex_string(rng_, 40);
    commit.message = message.empty() ? phrases::commit_message(rng_) : std::move(message);
    const AccountIndex author_account = author ? *author : pick_person();
    const GithubAccount& account = github_.accounts[author_account];
    commit.author = author_account;
    commit.author_name = account.name.empty() ? account.login : account.name;
    commit.author_email = account.login + "@users.noreply.sim";
    commit.date = date;
    commit.parent_sha = repo.commits.empty() ? std::string() : repo.commits.back().sha;
    commit.additions = static_cast<int>(rng_.between(1, 240));
    commit.deletions = static_cast<int>(rng_.between(0, 120));
    repo.commits.push_back(std::move(commit));
    repo.pushed_at = std::max(repo.pushed_at, date);
    return repo.commits.back();
  }

  IssueRef add_issue(std::size_t repo_index, AccountIndex user, TimeMs created, bool pull,
                     bool draft = false) {
    GithubRepo& repo = github_.repos[repo_index];
    GithubIssue issue;
    issue.id = world_.ids.github_issue++;
    issue.number = repo.next_number++;
    issue.is_pull = pull;
    issue.user = user;
    issue.created_at = created;
    issue.updated_at = created;
    issue.title = pull ? phrases::pull_title(rng_) : phrases::issue_title(rng_);
    const bool mention = !pull && rng_.chance(0.15);
    issue.body = pull ? phrases::pull_body(rng_)
                      : phrases::issue_body(rng_, mention ? viewer_login() : std::string_view());
    if (rng_.chance(0.6)) issue.labels.push_back(rng_.below(9));
    if (rng_.chance(0.25)) issue.labels.push_back(10);
    std::ranges::sort(issue.labels);
    issue.labels.erase(std::unique(issue.labels.begin(), issue.labels.end()), issue.labels.end());
    issue.reactions.plus_one = static_cast<int>(rng_.between(0, 4));
    issue.reactions.heart = static_cast<int>(rng_.between(0, 2));
    if (rng_.chance(0.2)) issue.reactions.rocket = static_cast<int>(rng_.between(1, 5));
    if (pull) {
      issue.draft = draft;
      issue.head_ref = phrases::branch_name(rng_, issue.number);
      issue.base_ref = repo.default_branch;
      const int commits = static_cast<int>(rng_.between(1, 3));
      for (int i = commits; i >= 1; --i) {
        const bool by_co_author = user != github_.bot && rng_.chance(0.1);
        GithubCommit& commit =
            add_commit(repo_index, by_co_author ? std::nullopt : std::optional<AccountIndex>(user),
                       created - i * 7 * one_minute);
        issue.commit_shas.push_back(commit.sha);
      }
    } else if (rng_.chance(0.3)) {
      issue.assignees.push_back(github_.viewer);
    } else if (rng_.chance(0.3)) {
      issue.assignees.push_back(pick_person());
    }
    repo.issues.push_back(std::move(issue));
    return {repo_index, repo.issues.size() - 1};
  }

 private:
  std::string_view viewer_login() const { return github_.accounts[github_.viewer].login; }

  std::string subject_name(std::size_t repo, char sign, std::int64_t number) const {
    return repo_full_name(github_, github_.repos[repo]) + sign + std::to_string(number);
  }

  std::vector<std::size_t> activity_repos() const {
    std::vector<std::size_t> repos;
    for (std::size_t i = 0; i < github_.repos.size(); ++i) {
      if (github_.repos[i].takes_part_in_activity) repos.push_back(i);
    }
    return repos;
  }

  std::size_t pick_repo() { return rng_.pick(activity_repos()); }

  // A person other than the bot and the viewer, and other than `except` when given.
  AccountIndex pick_person(std::optional<AccountIndex> except = std::nullopt) {
    std::vector<AccountIndex> candidates;
    for (const AccountIndex person : github_.people) {
      if (person != github_.bot && person != except) candidates.push_back(person);
    }
    return rng_.pick(candidates);
  }

  GithubIssue& issue(IssueRef ref) { return github_.repos[ref.repo].issues[ref.index]; }

  std::optional<IssueRef> pick_issue(const std::function<bool(const GithubIssue&)>& wanted) {
    std::vector<IssueRef> candidates;
    for (const std::size_t repo : activity_repos()) {
      const auto& issues = github_.repos[repo].issues;
      for (std::size_t i = 0; i < issues.size(); ++i) {
        if (wanted(issues[i])) candidates.push_back({repo, i});
      }
    }
    if (candidates.empty()) return std::nullopt;
    return rng_.pick(candidates);
  }

  // An open issue or pull request matching `wanted`; when there is none, one opened a while
  // ago without anybody being notified, so that every kind of activity can always happen.
  IssueRef open_target(bool pull, const std::function<bool(const GithubIssue&)>& wanted) {
    if (auto found = pick_issue([&](const GithubIssue& candidate) {
          return candidate.is_pull == pull && candidate.open && wanted(candidate);
        })) {
      return *found;
    }
    return add_issue(pick_repo(), pick_person(), at_ - 2 * one_day, pull);
  }

  static bool strong_reason(std::string_view reason) {
    return reason == "review_requested" || reason == "mention" || reason == "assign" ||
           reason == "author" || reason == "team_mention";
  }

  void touch_thread(std::size_t repo, SubjectType type, std::int64_t key, std::string_view title,
                    std::string_view reason, std::string_view commit_sha = {}) {
    auto found = std::ranges::find_if(github_.threads, [&](const GithubThread& thread) {
      return thread.repo == repo && thread.type == type && thread.subject_key == key &&
             thread.commit_sha == commit_sha;
    });
    if (found == github_.threads.end()) {
      GithubThread thread;
      thread.id = world_.ids.github_thread++;
      thread.repo = repo;
      thread.type = type;
      thread.subject_key = key;
      thread.commit_sha = commit_sha;
      thread.reason = reason;
      github_.threads.push_back(std::move(thread));
      found = std::prev(github_.threads.end());
    } else if (strong_reason(reason) || !strong_reason(found->reason)) {
      found->reason = reason;
    }
    found->title = title;
    found->updated_at = at_;
    found->unread = true;
    found->done = false;
  }

  void touch_issue_thread(IssueRef ref, std::string_view reason) {
    GithubIssue& target = issue(ref);
    target.updated_at = at_;
    touch_thread(ref.repo, target.is_pull ? SubjectType::pull_request : SubjectType::issue,
                 target.number, target.title, reason);
  }

  std::string_view reason_for(const GithubIssue& target, std::string_view fallback) const {
    if (target.user == github_.viewer) return "author";
    if (std::ranges::find(target.assignees, github_.viewer) != target.assignees.end()) {
      return "assign";
    }
    return fallback;
  }

  ActivityRecord record(ActivityKind kind, IssueRef ref) const {
    return {kind, at_,
            subject_name(ref.repo, '#', github_.repos[ref.repo].issues[ref.index].number)};
  }

  ActivityRecord issue_opened() {
    const IssueRef ref = add_issue(pick_repo(), pick_person(), at_, false);
    GithubIssue& opened = issue(ref);
    const bool mentioned = opened.body.find("@" + std::string(viewer_login())) != std::string::npos;
    touch_issue_thread(ref, mentioned ? "mention" : reason_for(opened, "subscribed"));
    return record(ActivityKind::issue_opened, ref);
  }

  ActivityRecord issue_commented() {
    const IssueRef ref = open_target(false, [](const GithubIssue&) { return true; });
    GithubIssue& target = issue(ref);
    const bool mention = rng_.chance(0.2);
    target.comments.push_back(
        {world_.ids.github_comment++,
         pick_person(),
         phrases::comment_body(rng_, mention ? viewer_login() : std::string_view()),
         at_,
         {}});
    touch_issue_thread(ref, mention ? "mention" : reason_for(target, "comment"));
    return record(ActivityKind::issue_commented, ref);
  }

  ActivityRecord issue_closed(std::string_view reason) {
    const IssueRef ref = open_target(false, [](const GithubIssue&) { return true; });
    GithubIssue& target = issue(ref);
    target.open = false;
    target.state_reason = reason;
    target.closed_at = at_;
    target.closed_by = pick_person();
    touch_issue_thread(ref, reason_for(target, "subscribed"));
    return record(reason == "completed" ? ActivityKind::issue_closed_completed
                                        : ActivityKind::issue_closed_not_planned,
                  ref);
  }

  ActivityRecord pull_opened(bool draft, bool by_bot) {
    const std::size_t repo = pick_repo();
    const AccountIndex author = by_bot ? github_.bot : pick_person();
    const IssueRef ref = add_issue(repo, author, at_, true, draft);
    GithubIssue& pull = issue(ref);
    if (by_bot) {
      pull.title = phrases::dependency_bump_title(rng_);
      pull.labels = {dependencies_label};
    }
    std::string_view reason = "subscribed";
    if (!draft && rng_.chance(0.35)) {
      pull.requested_reviewers.push_back(github_.viewer);
      reason = "review_requested";
    } else if (!draft && rng_.chance(0.5)) {
      pull.requested_reviewers.push_back(pick_person(author));
    }
    touch_issue_thread(ref, reason);
    return record(draft    ? ActivityKind::pull_opened_draft
                  : by_bot ? ActivityKind::pull_opened_by_bot
                           : ActivityKind::pull_opened,
                  ref);
  }

  ActivityRecord pull_commented() {
    const IssueRef ref = open_target(true, [](const GithubIssue&) { return true; });
    GithubIssue& pull = issue(ref);
    const bool from_bot = rng_.chance(0.3);
    const bool mention = !from_bot && rng_.chance(0.2);
    pull.comments.push_back(
        {world_.ids.github_comment++,
         from_bot ? github_.bot : pick_person(pull.user),
         from_bot ? phrases::bot_comment_body(rng_)
                  : phrases::comment_body(rng_, mention ? viewer_login() : std::string_view()),
         at_,
         {}});
    touch_issue_thread(ref, mention ? "mention" : reason_for(pull, "comment"));
    return record(ActivityKind::pull_commented, ref);
  }

  ActivityRecord pull_commit_pushed() {
    const AccountIndex viewer = github_.viewer;
    const IssueRef ref =
        open_target(true, [viewer](const GithubIssue& pull) { return pull.user != viewer; });
    GithubIssue& pull = issue(ref);
    const bool by_co_author = pull.user != github_.bot && rng_.chance(0.15);
    GithubCommit& commit = add_commit(
        ref.repo, by_co_author ? std::nullopt : std::optional<AccountIndex>(pull.user), at_);
    issue(ref).commit_shas.push_back(commit.sha);
    touch_issue_thread(ref, reason_for(issue(ref), "subscribed"));
    return record(ActivityKind::pull_commit_pushed, ref);
  }

  ActivityRecord pull_reviewed(ReviewState state) {
    const IssueRef ref = open_target(true, [](const GithubIssue& pull) { return !pull.draft; });
    GithubIssue& pull = issue(ref);
    const AccountIndex reviewer = pick_person(pull.user);
    pull.reviews.push_back({world_.ids.github_review++, reviewer, phrases::review_body(rng_, state),
                            state, at_,
                            pull.commit_shas.empty() ? std::string() : pull.commit_shas.back()});
    std::erase(pull.requested_reviewers, reviewer);
    touch_issue_thread(ref, reason_for(pull, "subscribed"));
    const ActivityKind kind = state == ReviewState::approved ? ActivityKind::pull_review_approved
                              : state == ReviewState::changes_requested
                                  ? ActivityKind::pull_review_changes_requested
                                  : ActivityKind::pull_review_commented;
    return record(kind, ref);
  }

  ActivityRecord pull_review_comment_added() {
    const IssueRef ref = open_target(true, [](const GithubIssue&) { return true; });
    GithubIssue& pull = issue(ref);
    const AccountIndex reviewer = pick_person(pull.user);
    const std::string sha = pull.commit_shas.empty() ? std::string() : pull.commit_shas.back();
    // GitHub files inline comments under a review of their own with an empty body.
    const std::int64_t review_id = world_.ids.github_review++;
    pull.reviews.push_back({review_id, reviewer, "", ReviewState::commented, at_, sha});
    const int count = static_cast<int>(rng_.between(1, 2));
    for (int i = 0; i < count; ++i) {
      pull.review_comments.push_back({world_.ids.github_review_comment++, review_id, reviewer,
                                      phrases::review_comment_body(rng_),
                                      phrases::source_path(rng_),
                                      static_cast<int>(rng_.between(3, 400)), sha, at_});
    }
    touch_issue_thread(ref, reason_for(pull, "comment"));
    return record(ActivityKind::pull_review_comment_added, ref);
  }

  ActivityRecord pull_review_requested() {
    const AccountIndex viewer = github_.viewer;
    IssueRef ref = open_target(true, [viewer](const GithubIssue& pull) {
      return !pull.draft && pull.user != viewer &&
             std::ranges::find(pull.requested_reviewers, viewer) == pull.requested_reviewers.end();
    });
    GithubIssue& pull = issue(ref);
    pull.draft = false;
    pull.requested_reviewers.push_back(viewer);
    touch_issue_thread(ref, "review_requested");
    return record(ActivityKind::pull_review_requested, ref);
  }

  ActivityRecord pull_closed(bool merge) {
    const IssueRef ref =
        open_target(true, [merge](const GithubIssue& pull) { return !merge || !pull.draft; });
    GithubIssue& pull = issue(ref);
    const AccountIndex by = pick_person(pull.user);
    pull.open = false;
    pull.closed_at = at_;
    pull.requested_reviewers.clear();
    if (merge) {
      pull.merged = true;
      pull.merged_at = at_;
      pull.merged_by = by;
      const std::string title = pull.title;
      const int number = pull.number;
      const std::string head = pull.head_ref;
      add_commit(
          ref.repo, by, at_,
          "Merge pull request #" + std::to_string(number) + " from " + head + "\n\n" + title);
    }
    touch_issue_thread(ref, reason_for(issue(ref), "subscribed"));
    return record(merge ? ActivityKind::pull_merged : ActivityKind::pull_closed, ref);
  }

  ActivityRecord release_published(bool prerelease) {
    const std::size_t repo_index = pick_repo();
    GithubRepo& repo = github_.repos[repo_index];
    int major = 1, minor = 0;
    for (const auto& release : repo.releases) {
      int parsed_major = 0, parsed_minor = 0;
      if (!release.prerelease &&
          std::sscanf(release.tag_name.c_str(), "v%d.%d", &parsed_major, &parsed_minor) == 2) {
        major = parsed_major;
        minor = parsed_minor;
      }
    }
    GithubRelease release;
    release.id = world_.ids.github_release++;
    if (prerelease) {
      int candidates = 1;
      for (const auto& existing : repo.releases) candidates += existing.prerelease ? 1 : 0;
      release.tag_name = "v" + std::to_string(major) + "." + std::to_string(minor + 1) + ".0-rc." +
                         std::to_string(candidates);
    } else {
      release.tag_name = "v" + std::to_string(major) + "." + std::to_string(minor + 1) + ".0";
    }
    release.name = release.tag_name;
    release.body = phrases::release_notes(rng_);
    release.prerelease = prerelease;
    release.author = pick_person();
    release.created_at = at_ - 3 * one_minute;
    release.published_at = at_;
    release.target_commitish = repo.default_branch;
    repo.releases.push_back(release);
    touch_thread(repo_index, SubjectType::release, release.id, release.name, "subscribed");
    return {prerelease ? ActivityKind::prerelease_published : ActivityKind::release_published, at_,
            repo_full_name(github_, repo) + "@" + release.tag_name};
  }

  struct DiscussionRef {
    std::size_t repo;
    std::size_t index;
  };

  DiscussionRef start_discussion(std::size_t repo_index, AccountIndex author, TimeMs created) {
    GithubRepo& repo = github_.repos[repo_index];
    GithubDiscussion discussion;
    discussion.id = world_.ids.github_discussion++;
    discussion.number = repo.next_number++;
    discussion.title = phrases::discussion_title(rng_);
    // The app finds a discussion by its exact title; keep titles unique within a repository
    // (except for the deliberate twin made at seeding).
    for (const auto& existing : repo.discussions) {
      if (existing.title == discussion.title) {
        discussion.title += " (" + std::to_string(discussion.number) + ")";
        break;
      }
    }
    discussion.body = phrases::discussion_body(rng_);
    discussion.author = author;
    discussion.created_at = created;
    discussion.updated_at = created;
    repo.discussions.push_back(std::move(discussion));
    return {repo_index, repo.discussions.size() - 1};
  }

  GithubDiscussion& discussion(DiscussionRef ref) {
    return github_.repos[ref.repo].discussions[ref.index];
  }

  DiscussionRef pick_discussion(bool need_unanswered) {
    std::vector<DiscussionRef> candidates;
    for (const std::size_t repo : activity_repos()) {
      const auto& discussions = github_.repos[repo].discussions;
      for (std::size_t i = 0; i < discussions.size(); ++i) {
        // Nobody is notified about discussions they do not follow.
        if (discussions[i].viewer_subscription != "SUBSCRIBED") continue;
        if (!need_unanswered || !discussions[i].answer_id) candidates.push_back({repo, i});
      }
    }
    if (candidates.empty()) return start_discussion(pick_repo(), pick_person(), at_ - one_day);
    return rng_.pick(candidates);
  }

  void touch_discussion_thread(DiscussionRef ref) {
    GithubDiscussion& target = discussion(ref);
    target.updated_at = at_;
    touch_thread(ref.repo, SubjectType::discussion, target.number, target.title,
                 target.author == github_.viewer ? "author" : "subscribed");
  }

  ActivityRecord discussion_record(ActivityKind kind, DiscussionRef ref) {
    return {kind, at_, subject_name(ref.repo, '#', discussion(ref).number)};
  }

  GithubDiscussionComment& add_discussion_comment(DiscussionRef ref, TimeMs created) {
    GithubDiscussion& target = discussion(ref);
    target.comments.push_back({world_.ids.github_discussion_comment++,
                               pick_person(target.author),
                               phrases::discussion_comment_body(rng_),
                               created,
                               {}});
    return target.comments.back();
  }

  ActivityRecord discussion_started() {
    const DiscussionRef ref = start_discussion(pick_repo(), pick_person(), at_);
    touch_discussion_thread(ref);
    return discussion_record(ActivityKind::discussion_started, ref);
  }

  ActivityRecord discussion_commented() {
    const DiscussionRef ref = pick_discussion(false);
    add_discussion_comment(ref, at_);
    touch_discussion_thread(ref);
    return discussion_record(ActivityKind::discussion_commented, ref);
  }

  ActivityRecord discussion_replied() {
    const DiscussionRef ref = pick_discussion(false);
    if (discussion(ref).comments.empty()) add_discussion_comment(ref, at_ - 20 * one_minute);
    auto& comments = discussion(ref).comments;
    auto& comment = comments[rng_.below(comments.size())];
    comment.replies.push_back({world_.ids.github_discussion_comment++, pick_person(),
                               phrases::discussion_comment_body(rng_), at_});
    touch_discussion_thread(ref);
    return discussion_record(ActivityKind::discussion_replied, ref);
  }

  ActivityRecord discussion_answered() {
    const DiscussionRef ref = pick_discussion(true);
    if (discussion(ref).comments.empty()) add_discussion_comment(ref, at_ - 30 * one_minute);
    auto& comments = discussion(ref).comments;
    discussion(ref).answer_id = comments[rng_.below(comments.size())].database_id;
    touch_discussion_thread(ref);
    return discussion_record(ActivityKind::discussion_answered, ref);
  }

  ActivityRecord workflow_run(std::string_view conclusion) {
    const std::size_t repo_index = pick_repo();
    GithubRepo& repo = github_.repos[repo_index];
    GithubWorkflowRun run;
    run.id = world_.ids.github_run++;
    run.workflow = workflows[rng_.below(workflows.size())];
    run.head_branch = repo.default_branch;
    run.event = "push";
    std::vector<const GithubIssue*> open_pulls;
    for (const auto& candidate : repo.issues) {
      if (candidate.is_pull && candidate.open) open_pulls.push_back(&candidate);
    }
    if (!open_pulls.empty() && rng_.chance(0.5)) {
      const GithubIssue* pull = rng_.pick(open_pulls);
      run.head_branch = pull->head_ref;
      run.head_sha = pull->commit_shas.empty() ? std::string() : pull->commit_shas.back();
      run.event = "pull_request";
    }
    if (run.head_sha.empty()) {
      run.head_sha = repo.commits.empty() ? phrases::hex_string(rng_, 40) : repo.commits.back().sha;
    }
    run.conclusion = conclusion;
    run.run_number = repo.next_run_number++;
    run.actor = pick_person();
    run.created_at = at_ - rng_.between(2, 9) * one_minute;
    run.updated_at = at_;
    const std::string outcome = conclusion == "success"   ? "succeeded"
                                : conclusion == "failure" ? "failed"
                                                          : "cancelled";
    const std::string title =
        run.workflow + " workflow run " + outcome + " for " + run.head_branch + " branch";
    repo.workflow_runs.push_back(run);
    touch_thread(repo_index, SubjectType::check_suite, run.id, title, "ci_activity");
    const ActivityKind kind = conclusion == "success"   ? ActivityKind::workflow_succeeded
                              : conclusion == "failure" ? ActivityKind::workflow_failed
                                                        : ActivityKind::workflow_cancelled;
    return {kind, at_, repo_full_name(github_, repo) + " " + title};
  }

  ActivityRecord commit_mention() {
    const std::size_t repo_index = pick_repo();
    const bool by_co_author = rng_.chance(0.5);
    GithubCommit& commit = add_commit(
        repo_index, by_co_author ? std::nullopt : std::optional<AccountIndex>(pick_person()),
        at_ - 2 * one_minute);
    const std::string title = commit.message.substr(0, commit.message.find('\n'));
    const std::string sha = commit.sha;
    touch_thread(repo_index, SubjectType::commit, 0, title, "mention", sha);
    return {ActivityKind::commit_mention, at_,
            repo_full_name(github_, github_.repos[repo_index]) + "@" + sha.substr(0, 7)};
  }

  ActivityRecord security_alert() {
    const std::size_t repo_index = pick_repo();
    const std::int64_t number = world_.ids.github_alert++;
    touch_thread(repo_index, SubjectType::dependabot_alert, number, phrases::alert_title(rng_),
                 "security_alert");
    return {ActivityKind::security_alert, at_,
            subject_name(repo_index, '#', number) + " (dependabot alert)"};
  }

  World& world_;
  GithubWorld& github_;
  Prng& rng_;
  TimeMs at_;
};

struct RepoSeed {
  std::size_t owner;  // 0 viewer, 1.. organisations
  std::string_view name;
  bool is_private;
  bool takes_part;
  std::string_view description;
  std::string_view language;
  std::int64_t id;
};

}  // namespace

void seed_github(World& world) {
  GithubWorld& github = world.github;
  Prng& rng = world.rng;
  const TimeMs start = world.config.start;

  github.accounts.push_back({9'100'001, std::string(demo::kGithubLogin),
                             std::string(demo::kGithubName), AccountKind::user, "@acme-labs",
                             "Lisbon", start - 900 * one_day});
  github.viewer = 0;
  github.accounts.push_back({9'200'001, "acme-labs", "Acme Labs", AccountKind::organization, "", "",
                             start - 2000 * one_day});
  github.accounts.push_back({9'200'002, "orbit-tools", "Orbit Tools", AccountKind::organization, "",
                             "", start - 1500 * one_day});
  github.accounts.push_back({9'200'003, "notewell", "Notewell", AccountKind::organization, "", "",
                             start - 700 * one_day});

  std::vector<std::size_t> order(candidate_people.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  rng.shuffle(order);
  order.resize(people_in_world);
  for (const std::size_t candidate : order) {
    const Person& person = candidate_people[candidate];
    github.people.push_back(github.accounts.size());
    github.accounts.push_back({9'300'001 + static_cast<std::int64_t>(candidate),
                               std::string(person.login), std::string(person.name),
                               AccountKind::user, "", std::string(person.location),
                               start - rng.between(200, 3000) * one_day});
  }
  github.bot = github.accounts.size();
  github.accounts.push_back({9'400'001, "builder-bot[bot]", "", AccountKind::bot, "", "",
                             start - 1200 * one_day, 31'337});
  github.people.push_back(github.bot);

  const std::array<RepoSeed, 6> repos = {{
      {1, "rocket-engine", false, true, "A fast, embeddable job scheduler", "C++", 610'001},
      {1, "launchpad-ui", false, true, "Component library for Acme dashboards", "TypeScript",
       610'002},
      {1, "secret-ops", true, true, "Internal deployment tooling", "Go", 610'003},
      {2, "telemetry", false, true, "Lightweight metrics collection", "Rust", 610'004},
      {0, "dotfiles", false, true, "My editor and shell configuration", "Shell", 610'005},
      {3, "notewell", false, false, "GitHub and GitLab notifications on your desktop", "C++",
       610'006},
  }};
  std::int64_t label_id = 7'100'000'001;
  for (const RepoSeed& plan : repos) {
    GithubRepo repo;
    repo.id = plan.id;
    repo.owner = plan.owner;
    repo.name = plan.name;
    repo.is_private = plan.is_private;
    repo.takes_part_in_activity = plan.takes_part;
    repo.description = plan.description;
    repo.language = plan.language;
    repo.created_at = start - rng.between(300, 1200) * one_day;
    repo.pushed_at = repo.created_at;
    repo.stars = static_cast<int>(rng.between(3, 4000));
    repo.forks = repo.stars / static_cast<int>(rng.between(5, 20));
    for (const LabelSpec& label : label_specs) {
      repo.labels.push_back({label_id++, std::string(label.name), std::string(label.color),
                             std::string(label.description), label.is_default});
    }
    github.repos.push_back(std::move(repo));
  }

  GithubActivity builder(world, start - 20 * one_day);
  for (std::size_t r = 0; r < github.repos.size(); ++r) {
    for (int i = 10; i >= 1; --i) {
      const bool by_co_author = i == 4;
      builder.add_commit(
          r,
          by_co_author ? std::nullopt
                       : std::optional<AccountIndex>(
                             github.people[static_cast<std::size_t>(rng.below(people_in_world))]),
          start - i * 2 * one_day - rng.between(0, 600) * one_minute);
    }
  }

  // The app's own repository: only releases, the newest being the app's version.
  GithubRepo& own = github.repos[5];
  for (const char* tag : {"v0.17.5", "v0.17.6"}) {
    GithubRelease release;
    release.id = world.ids.github_release++;
    release.tag_name = tag;
    release.name = std::string("Notewell ") + tag;
    release.body = phrases::release_notes(rng);
    release.author = github.people.front();
    release.published_at = start - (tag == std::string_view("v0.17.5") ? 30 : 6) * one_day;
    release.created_at = release.published_at - one_hour;
    release.target_commitish = "main";
    own.releases.push_back(std::move(release));
  }

  for (std::size_t r = 0; r < github.repos.size(); ++r) {
    GithubRepo& repo = github.repos[r];
    if (!repo.takes_part_in_activity) continue;
    GithubRelease release;
    release.id = world.ids.github_release++;
    release.tag_name = "v1." + std::to_string(rng.between(0, 6)) + ".0";
    release.name = release.tag_name;
    release.body = phrases::release_notes(rng);
    release.author = github.people[static_cast<std::size_t>(rng.below(people_in_world))];
    release.published_at = start - rng.between(10, 40) * one_day;
    release.created_at = release.published_at - one_hour;
    release.target_commitish = repo.default_branch;
    repo.releases.push_back(std::move(release));

    for (int i = 0; i < 4; ++i) {
      builder.add_issue(r, github.people[static_cast<std::size_t>(rng.below(people_in_world))],
                        start - rng.between(5, 15) * one_day, i % 2 == 1);
    }
    // One pull request by the viewer in each repository, so that reviews reach them as author.
    builder.add_issue(r, github.viewer, start - rng.between(4, 8) * one_day, true);
  }

  // Two discussions of the same title; the app keeps the one the viewer is subscribed to.
  GithubRepo& twins = github.repos[0];
  for (const char* subscription : {"UNSUBSCRIBED", "SUBSCRIBED"}) {
    GithubDiscussion discussion;
    discussion.id = world.ids.github_discussion++;
    discussion.number = twins.next_number++;
    discussion.title = "Ideas for the plugin system";
    discussion.body = phrases::discussion_body(rng);
    discussion.author = github.people[1];
    discussion.created_at = start - 9 * one_day;
    discussion.updated_at = discussion.created_at;
    discussion.viewer_subscription = subscription;
    twins.discussions.push_back(std::move(discussion));
  }
}

ActivityRecord run_github_activity(World& world, ActivityKind kind, TimeMs at) {
  // GitHub keeps whole seconds; finer times would make a thread look older than its activity.
  return GithubActivity(world, at - at % one_second).run(kind);
}

}  // namespace notewell::sim::detail
