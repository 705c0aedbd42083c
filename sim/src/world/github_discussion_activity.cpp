/*
 * Generates discussion activity: starting discussions, commenting, replying to comments and
 * marking an answer. Each activity picks a discussion the viewer is subscribed to, or starts one a
 * day earlier when none qualifies. It then adds content and touches the viewer's discussion
 * thread. Discussions are reached through DiscussionRef indices and draw their numbers from the
 * same per-repository counter as issues.
 */
#include "world/github_activity.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "notewell_sim/demo_account.hpp"
#include "world/phrases.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::detail {

GithubActivity::DiscussionRef GithubActivity::start_discussion(std::size_t repo_index,
                                                               AccountIndex author,
                                                               TimeMs created) {
  GithubRepo& repo = github_.repos[repo_index];
  GithubDiscussion discussion;
  discussion.id = world_.ids.github_discussion++;
  // Shares next_number with issues and pull requests.
  discussion.number = repo.next_number++;
  discussion.title = phrases::discussion_title(rng_);
  // The app finds a discussion by its exact title; keep titles unique within a repository
  // (except for the deliberate twin made at seeding).
  for (const auto& existing : repo.discussions) {
    if (existing.title == discussion.title) {
      // The suffix is added once, on the first clash. For example, a clashing title with number 7
      // gets " (7)" appended.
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

GithubDiscussion& GithubActivity::discussion(DiscussionRef ref) {
  return github_.repos[ref.repo].discussions[ref.index];
}

GithubActivity::DiscussionRef GithubActivity::pick_discussion(bool need_unanswered) {
  std::vector<DiscussionRef> candidates;
  for (const std::size_t repo : activity_repos()) {
    const auto& discussions = github_.repos[repo].discussions;
    for (std::size_t i = 0; i < discussions.size(); ++i) {
      // Nobody is notified about discussions they do not follow.
      if (discussions[i].viewer_subscription != "SUBSCRIBED") continue;
      // When an unanswered discussion is needed, those with an answer_id are skipped.
      if (!need_unanswered || !discussions[i].answer_id) candidates.push_back({repo, i});
    }
  }
  // A newly started discussion is subscribed by default and unanswered, so it fits either request.
  // Its creation touches no thread.
  if (candidates.empty()) return start_discussion(pick_repo(), pick_person(), at_ - one_day);
  return rng_.pick(candidates);
}

void GithubActivity::touch_discussion_thread(DiscussionRef ref) {
  GithubDiscussion& target = discussion(ref);
  target.updated_at = at_;
  // The reason is "author" only when the viewer started the discussion, and "subscribed"
  // otherwise.
  touch_thread(ref.repo, SubjectType::discussion, target.number, target.title,
               target.author == github_.viewer ? "author" : "subscribed");
}

ActivityRecord GithubActivity::discussion_record(ActivityKind kind, DiscussionRef ref) {
  return {kind, at_, subject_name(ref.repo, '#', discussion(ref).number)};
}

GithubDiscussionComment& GithubActivity::add_discussion_comment(DiscussionRef ref, TimeMs created) {
  GithubDiscussion& target = discussion(ref);
  // The commenter is anyone but the bot and the discussion's author.
  target.comments.push_back({world_.ids.github_discussion_comment++,
                             pick_person(target.author),
                             phrases::discussion_comment_body(rng_),
                             created,
                             {}});
  return target.comments.back();
}

ActivityRecord GithubActivity::discussion_started() {
  const DiscussionRef ref = start_discussion(pick_repo(), pick_person(), at_);
  touch_discussion_thread(ref);
  return discussion_record(ActivityKind::discussion_started, ref);
}

ActivityRecord GithubActivity::discussion_commented() {
  const DiscussionRef ref = pick_discussion(false);
  add_discussion_comment(ref, at_);
  touch_discussion_thread(ref);
  return discussion_record(ActivityKind::discussion_commented, ref);
}

ActivityRecord GithubActivity::discussion_replied() {
  const DiscussionRef ref = pick_discussion(false);
  // Ensures there is a comment to reply to, backdating the created one 20 minutes.
  if (discussion(ref).comments.empty()) add_discussion_comment(ref, at_ - 20 * one_minute);
  auto& comments = discussion(ref).comments;
  auto& comment = comments[rng_.below(comments.size())];
  // Reply ids come from the same counter as comments, and the replier may be the discussion's
  // author.
  comment.replies.push_back({world_.ids.github_discussion_comment++, pick_person(),
                             phrases::discussion_comment_body(rng_), at_});
  touch_discussion_thread(ref);
  return discussion_record(ActivityKind::discussion_replied, ref);
}

ActivityRecord GithubActivity::discussion_answered() {
  const DiscussionRef ref = pick_discussion(true);
  // A discussion with no comments first gets one, 30 minutes earlier, so an answer can be chosen.
  if (discussion(ref).comments.empty()) add_discussion_comment(ref, at_ - 30 * one_minute);
  auto& comments = discussion(ref).comments;
  // The answer is a random comment's database id, which makes the discussion unanswerable for
  // later pick_discussion(true) calls.
  discussion(ref).answer_id = comments[rng_.below(comments.size())].database_id;
  touch_discussion_thread(ref);
  return discussion_record(ActivityKind::discussion_answered, ref);
}

}  // namespace notewell::sim::detail
