/*
 * GitlabActivity actions that add push, membership and milestone events to the currently selected
 * project. Each one changes the project through project(), records an event stamped at at_, and
 * returns an ActivityRecord with its kind, its time and a readable subject. All randomness comes
 * from rng_, so for a given seed the call order decides every hash, branch name and message
 * produced.
 */
#include "world/gitlab_activity.hpp"

#include <algorithm>
#include <array>
#include <functional>

#include "notewell_sim/demo_account.hpp"
#include "world/phrases.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::detail {

// The predicate accepts any open merge request, so any open one may be chosen. The old sha is
// copied before it is overwritten so that the push event reports the range from the previous head
// to the new one. The push is credited to the request's author.
ActivityRecord GitlabActivity::push_to_merge_request() {
  const std::size_t index = pick_open_merge_request([](const GitlabMergeRequest&) { return true; });
  GitlabMergeRequest& request = project().merge_requests[index];
  const std::string from = request.sha;
  request.sha = phrases::hex_string(rng_, 40);
  request.updated_at = at_;
  request.notes.push_back(system_note("added 1 commit", at_, request.author));
  const std::string message = phrases::commit_message(rng_);
  push_event(request.author, "pushed to",
             branch_push(request.source_branch, from, request.sha, first_line(message)), at_);
  return {ActivityKind::gitlab_push_to_merge_request, at_,
          subject('!', request.iid) + " " + request.source_branch};
}

ActivityRecord GitlabActivity::push_new_branch() {
  // A serial of 100 to 999 is appended to the topic so that branches with the same topic rarely
  // share a name, though duplicates are not excluded; the name is also appended to the project's
  // branch list.
  const std::string branch = phrases::branch_name(rng_, static_cast<int>(rng_.between(100, 999)));
  project().branches.push_back(branch);
  // An empty commit_from marks a newly created ref, which is serialized as null.
  push_event(pick_person(), "pushed new",
             branch_push(branch, "", phrases::hex_string(rng_, 40),
                         first_line(phrases::commit_message(rng_))),
             at_);
  return {ActivityKind::gitlab_push_new_branch, at_,
          project_full_path(gitlab_, project()) + " " + branch};
}

ActivityRecord GitlabActivity::push_to_default_branch() {
  // Both ends of the push are fresh random hashes, with no link to any earlier push on the default
  // branch.
  push_event(pick_person(), "pushed to",
             branch_push(project().default_branch, phrases::hex_string(rng_, 40),
                         phrases::hex_string(rng_, 40), first_line(phrases::commit_message(rng_))),
             at_);
  return {ActivityKind::gitlab_push_to_default_branch, at_,
          project_full_path(gitlab_, project()) + " " + project().default_branch};
}

ActivityRecord GitlabActivity::tag_push() {
  // Tag names look like "v2.17.4", with a minor part of 0 to 30 and a patch part of 0 to 9.
  GitlabPush push = branch_push(
      "v2." + std::to_string(rng_.between(0, 30)) + "." + std::to_string(rng_.between(0, 9)), "",
      phrases::hex_string(rng_, 40), "Release candidate");
  push.ref_type = "tag";
  // The ref is copied out before push is moved into push_event, because push is left moved-from
  // afterwards.
  const std::string tag = push.ref;
  push_event(pick_person(), "pushed new", std::move(push), at_);
  return {ActivityKind::gitlab_tag_push, at_, project_full_path(gitlab_, project()) + " " + tag};
}

ActivityRecord GitlabActivity::member_joined() {
  add_event(pick_person(), "joined", at_);
  return {ActivityKind::gitlab_member_joined, at_, project_full_path(gitlab_, project())};
}

ActivityRecord GitlabActivity::milestone_opened() {
  // The iid and the global id both come from world-wide counters, so milestone numbers run across
  // all projects rather than per project; a result is a subject such as "<project path> %3".
  const int iid = world_.ids.gitlab_milestone_iid++;
  GitlabEvent& event = add_event(pick_person(), "opened", at_);
  event.target_type = "Milestone";
  event.target_id = world_.ids.gitlab_milestone++;
  event.target_iid = iid;
  event.target_title = phrases::milestone_title(rng_, iid);
  return {ActivityKind::gitlab_milestone_opened, at_,
          project_full_path(gitlab_, project()) + " %" + std::to_string(iid)};
}

}  // namespace notewell::sim::detail
