#include <algorithm>
#include <array>
#include <functional>

#include "notewell_sim/demo_account.hpp"
#include "world/activity.hpp"
#include "world/phrases.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::detail {
namespace {

struct Person {
  std::string_view username;
  std::string_view name;
};

constexpr std::array<Person, 10> candidate_people = {{
    {"hana.novak", "Hana Novak"},
    {"matteo.ricci", "Matteo Ricci"},
    {"yusuf.demir", "Yusuf Demir"},
    {"clara.jensen", "Clara Jensen"},
    {"diego.alvarez", "Diego Alvarez"},
    {"mei.chen", "Mei Chen"},
    {"arjun.nair", "Arjun Nair"},
    {"lena.vogel", "Lena Vogel"},
    {"samuel.okafor", "Samuel Okafor"},
    {"julia.berg", "Julia Berg"},
}};
constexpr int people_in_world = 7;

struct LabelSpec {
  std::string_view name;
  std::string_view color;
  std::string_view description;
};
constexpr std::array<LabelSpec, 8> label_specs = {{
    {"bug", "#dc143c", "Something is broken"},
    {"feature", "#1f75cb", "New functionality"},
    {"documentation", "#6699cc", ""},
    {"frontend", "#9400d3", "User interface work"},
    {"backend", "#00b140", "Server side work"},
    {"priority::high", "#ff0000", "Needs attention this iteration"},
    {"priority::low", "#a8d695", ""},
    {"needs review", "#ed9121", "Waiting for a reviewer"},
}};
// A label name that no project defines; the app shows it in its fallback colour.
constexpr std::string_view undefined_label = "legacy";

struct ProjectSeed {
  std::int64_t id;
  std::string_view name;
  std::string_view path;
  std::size_t group;
  std::string_view visibility;
  std::string_view description;
};

class GitlabActivity {
 public:
  GitlabActivity(World& world, TimeMs at)
      : world_(world), gitlab_(world.gitlab), rng_(world.rng), at_(at) {}

  ActivityRecord run(ActivityKind kind) {
    project_ = rng_.below(gitlab_.projects.size());
    switch (kind) {
      case ActivityKind::gitlab_issue_opened:
        return issue_opened();
      case ActivityKind::gitlab_issue_closed:
        return issue_state("closed");
      case ActivityKind::gitlab_issue_reopened:
        return issue_state("reopened");
      case ActivityKind::gitlab_issue_note:
        return issue_note();
      case ActivityKind::gitlab_merge_request_opened:
        return merge_request_opened(false);
      case ActivityKind::gitlab_merge_request_draft_opened:
        return merge_request_opened(true);
      case ActivityKind::gitlab_merge_request_approved:
        return merge_request_approved();
      case ActivityKind::gitlab_merge_request_merged:
        return merge_request_merged();
      case ActivityKind::gitlab_merge_request_closed:
        return merge_request_closed();
      case ActivityKind::gitlab_diff_note:
        return merge_request_note("DiffNote", false);
      case ActivityKind::gitlab_diff_note_by_viewer:
        return merge_request_note("DiffNote", true);
      case ActivityKind::gitlab_discussion_note:
        return merge_request_note("DiscussionNote", false);
      case ActivityKind::gitlab_push_to_merge_request:
        return push_to_merge_request();
      case ActivityKind::gitlab_push_new_branch:
        return push_new_branch();
      case ActivityKind::gitlab_push_to_default_branch:
        return push_to_default_branch();
      case ActivityKind::gitlab_tag_push:
        return tag_push();
      case ActivityKind::gitlab_member_joined:
        return member_joined();
      case ActivityKind::gitlab_milestone_opened:
        return milestone_opened();
      default:
        break;
    }
    return {kind, at_, {}};
  }

  void use_project(std::size_t project) { project_ = project; }

  std::size_t add_issue(GitlabUserIndex author, TimeMs created) {
    GitlabProject& p = project();
    GitlabIssue issue;
    issue.id = world_.ids.gitlab_issue++;
    issue.iid = p.next_issue_iid++;
    issue.title = phrases::issue_title(rng_);
    const bool mention = rng_.chance(0.15);
    issue.description = phrases::issue_body(rng_, mention ? viewer().username : std::string_view());
    issue.author = author;
    issue.created_at = created;
    issue.updated_at = created;
    add_labels(issue.labels);
    issue.upvotes = static_cast<int>(rng_.between(0, 4));
    issue.downvotes = rng_.chance(0.2) ? static_cast<int>(rng_.between(1, 3)) : 0;
    if (rng_.chance(0.35)) {
      issue.assignees.push_back(gitlab_.viewer);
    } else if (rng_.chance(0.5)) {
      issue.assignees.push_back(pick_person());
    }
    for (const GitlabUserIndex assignee : issue.assignees) {
      issue.notes.push_back(system_note("assigned to @" + gitlab_.users[assignee].username,
                                        created + one_second, author));
    }
    p.issues.push_back(std::move(issue));
    return p.issues.size() - 1;
  }

  std::size_t add_merge_request(GitlabUserIndex author, TimeMs created, bool draft) {
    GitlabProject& p = project();
    GitlabMergeRequest request;
    request.id = world_.ids.gitlab_merge_request++;
    request.iid = p.next_merge_request_iid++;
    request.title = (draft ? "Draft: " : "") + phrases::pull_title(rng_);
    request.description = phrases::pull_body(rng_);
    request.draft = draft;
    request.author = author;
    request.assignees.push_back(author);
    request.source_branch = phrases::branch_name(rng_, request.iid);
    request.target_branch = p.default_branch;
    request.sha = phrases::hex_string(rng_, 40);
    request.created_at = created;
    request.updated_at = created;
    add_labels(request.labels);
    request.upvotes = static_cast<int>(rng_.between(0, 3));
    if (author != gitlab_.viewer && rng_.chance(0.4)) {
      request.reviewers.push_back(gitlab_.viewer);
    } else if (rng_.chance(0.5)) {
      request.reviewers.push_back(pick_person(author));
    }
    for (const GitlabUserIndex reviewer : request.reviewers) {
      request.notes.push_back(
          system_note("requested review from @" + gitlab_.users[reviewer].username,
                      created + one_second, author));
    }
    p.branches.push_back(request.source_branch);
    p.merge_requests.push_back(std::move(request));
    return p.merge_requests.size() - 1;
  }

 private:
  GitlabProject& project() { return gitlab_.projects[project_]; }
  const GitlabUser& viewer() const { return gitlab_.users[gitlab_.viewer]; }
  std::string subject(char sign, int iid) {
    return project_full_path(gitlab_, project()) + sign + std::to_string(iid);
  }

  GitlabUserIndex pick_person(std::optional<GitlabUserIndex> except = std::nullopt) {
    std::vector<GitlabUserIndex> candidates;
    for (const GitlabUserIndex person : gitlab_.people) {
      if (person != except) candidates.push_back(person);
    }
    return rng_.pick(candidates);
  }

  void add_labels(std::vector<std::string>& labels) {
    const auto& defined = project().labels;
    if (rng_.chance(0.7)) labels.push_back(defined[rng_.below(defined.size())].name);
    if (rng_.chance(0.3)) labels.push_back(defined[rng_.below(defined.size())].name);
    if (rng_.chance(0.1)) labels.emplace_back(undefined_label);
    std::ranges::sort(labels);
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
  }

  GitlabNote system_note(std::string body, TimeMs created, GitlabUserIndex author) {
    GitlabNote note;
    note.id = world_.ids.gitlab_note++;
    note.body = std::move(body);
    note.author = author;
    note.created_at = created;
    note.system = true;
    return note;
  }

  GitlabEvent& add_event(GitlabUserIndex author, std::string_view action, TimeMs at) {
    GitlabEvent event;
    event.id = world_.ids.gitlab_event++;
    event.author = author;
    event.action_name = action;
    event.created_at = at;
    project().events.push_back(std::move(event));
    project().last_activity_at = std::max(project().last_activity_at, at);
    return project().events.back();
  }

  void target_event(GitlabUserIndex author, std::string_view action, const GitlabIssue& issue) {
    GitlabEvent& event = add_event(author, action, at_);
    event.target_type = "Issue";
    event.target_id = issue.id;
    event.target_iid = issue.iid;
    event.target_title = issue.title;
  }

  void target_event(GitlabUserIndex author, std::string_view action,
                    const GitlabMergeRequest& request, TimeMs at) {
    GitlabEvent& event = add_event(author, action, at);
    event.target_type = "MergeRequest";
    event.target_id = request.id;
    event.target_iid = request.iid;
    event.target_title = request.title;
  }

  void note_event(GitlabUserIndex author, NoteableKind kind, std::size_t target,
                  const GitlabNote& note, std::string_view title) {
    GitlabEvent& event = add_event(author, "commented on", at_);
    event.target_type = note.type.empty() ? "Note" : note.type;
    event.target_id = note.id;
    event.target_iid = note.id;
    event.target_title = title;
    auto& notes = kind == NoteableKind::issue ? project().issues[target].notes
                                              : project().merge_requests[target].notes;
    event.note = GitlabNoteRef{kind, target, notes.size() - 1};
  }

  void push_event(GitlabUserIndex author, std::string_view action, GitlabPush push, TimeMs at) {
    GitlabEvent& event = add_event(author, action, at);
    event.push = std::move(push);
  }

  GitlabNote& add_note(std::vector<GitlabNote>& notes, std::string type, std::string body,
                       GitlabUserIndex author) {
    GitlabNote note;
    note.id = world_.ids.gitlab_note++;
    note.type = std::move(type);
    note.body = std::move(body);
    note.author = author;
    note.created_at = at_;
    notes.push_back(std::move(note));
    return notes.back();
  }

  std::size_t pick_issue(std::string_view state) {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < project().issues.size(); ++i) {
      if (project().issues[i].state == state) candidates.push_back(i);
    }
    if (!candidates.empty()) return rng_.pick(candidates);
    const std::size_t index = add_issue(pick_person(), at_ - 3 * one_day);
    if (state == "closed") {
      GitlabIssue& issue = project().issues[index];
      issue.state = "closed";
      issue.closed_at = at_ - one_day;
      issue.closed_by = issue.author;
    }
    return index;
  }

  std::size_t pick_open_merge_request(
      const std::function<bool(const GitlabMergeRequest&)>& wanted) {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < project().merge_requests.size(); ++i) {
      const auto& request = project().merge_requests[i];
      if (request.state == "opened" && wanted(request)) candidates.push_back(i);
    }
    if (!candidates.empty()) return rng_.pick(candidates);
    return add_merge_request(pick_person(), at_ - 2 * one_day, false);
  }

  GitlabPush branch_push(std::string ref, std::string from, std::string to, std::string title) {
    GitlabPush push;
    push.action = from.empty() ? "created" : "pushed";
    push.commit_from = std::move(from);
    push.commit_to = std::move(to);
    push.ref = std::move(ref);
    push.commit_title = std::move(title);
    push.commit_count = push.commit_from.empty() ? 1 : static_cast<int>(rng_.between(1, 3));
    return push;
  }

  std::string first_line(const std::string& message) {
    return message.substr(0, message.find('\n'));
  }

  ActivityRecord issue_opened() {
    const std::size_t index = add_issue(pick_person(), at_);
    const GitlabIssue& issue = project().issues[index];
    target_event(issue.author, "opened", issue);
    return {ActivityKind::gitlab_issue_opened, at_, subject('#', issue.iid)};
  }

  ActivityRecord issue_state(std::string_view action) {
    const bool closing = action == "closed";
    const std::size_t index = pick_issue(closing ? "opened" : "closed");
    GitlabIssue& issue = project().issues[index];
    const GitlabUserIndex by = pick_person();
    issue.state = closing ? "closed" : "opened";
    issue.updated_at = at_;
    if (closing) {
      issue.closed_at = at_;
      issue.closed_by = by;
    } else {
      issue.closed_at.reset();
      issue.closed_by.reset();
    }
    issue.notes.push_back(system_note(std::string(action), at_, by));
    target_event(by, action, issue);
    return {closing ? ActivityKind::gitlab_issue_closed : ActivityKind::gitlab_issue_reopened, at_,
            subject('#', issue.iid)};
  }

  ActivityRecord issue_note() {
    const std::size_t index = pick_issue("opened");
    GitlabIssue& issue = project().issues[index];
    const GitlabUserIndex author = pick_person();
    const bool mention = rng_.chance(0.25);
    const GitlabNote& note = add_note(
        issue.notes, "",
        phrases::comment_body(rng_, mention ? viewer().username : std::string_view()), author);
    issue.updated_at = at_;
    note_event(author, NoteableKind::issue, index, note, issue.title);
    return {ActivityKind::gitlab_issue_note, at_, subject('#', issue.iid)};
  }

  ActivityRecord merge_request_opened(bool draft) {
    const GitlabUserIndex author = pick_person();
    const std::size_t index = add_merge_request(author, at_, draft);
    const GitlabMergeRequest& request = project().merge_requests[index];
    // The branch arrives first; the app folds such a push into the merge request's item.
    push_event(author, "pushed new",
               branch_push(request.source_branch, "", request.sha, phrases::commit_message(rng_)),
               at_ - 40 * one_second);
    target_event(author, "opened", project().merge_requests[index], at_);
    return {draft ? ActivityKind::gitlab_merge_request_draft_opened
                  : ActivityKind::gitlab_merge_request_opened,
            at_, subject('!', project().merge_requests[index].iid)};
  }

  ActivityRecord merge_request_approved() {
    const std::size_t index =
        pick_open_merge_request([](const GitlabMergeRequest& request) { return !request.draft; });
    GitlabMergeRequest& request = project().merge_requests[index];
    const GitlabUserIndex approver = pick_person(request.author);
    request.upvotes += 1;
    request.updated_at = at_;
    request.notes.push_back(system_note("approved this merge request", at_, approver));
    target_event(approver, "approved", request, at_);
    return {ActivityKind::gitlab_merge_request_approved, at_, subject('!', request.iid)};
  }

  ActivityRecord merge_request_merged() {
    const std::size_t index =
        pick_open_merge_request([](const GitlabMergeRequest& request) { return !request.draft; });
    GitlabMergeRequest& request = project().merge_requests[index];
    const GitlabUserIndex merger = pick_person(request.author);
    request.state = "merged";
    request.merged_at = at_;
    request.merged_by = merger;
    request.updated_at = at_;
    request.notes.push_back(system_note("merged", at_, merger));
    const std::string title = request.title;
    const std::string branch = request.source_branch;
    const std::string target = request.target_branch;
    const int iid = request.iid;
    const std::string merge_sha = phrases::hex_string(rng_, 40);
    push_event(merger, "pushed to",
               branch_push(target, phrases::hex_string(rng_, 40), merge_sha,
                           "Merge branch '" + branch + "' into '" + target + "'"),
               at_ - 2 * one_second);
    target_event(merger, "accepted", project().merge_requests[index], at_ - one_second);
    GitlabPush removal = branch_push(branch, phrases::hex_string(rng_, 40), "", "");
    removal.action = "removed";
    removal.commit_count = 0;
    push_event(merger, "deleted", removal, at_);
    std::erase(project().branches, branch);
    return {ActivityKind::gitlab_merge_request_merged, at_, subject('!', iid) + " " + title};
  }

  ActivityRecord merge_request_closed() {
    const std::size_t index =
        pick_open_merge_request([](const GitlabMergeRequest&) { return true; });
    GitlabMergeRequest& request = project().merge_requests[index];
    const GitlabUserIndex by = pick_person();
    request.state = "closed";
    request.closed_at = at_;
    request.closed_by = by;
    request.updated_at = at_;
    request.notes.push_back(system_note("closed", at_, by));
    target_event(by, "closed", request, at_);
    return {ActivityKind::gitlab_merge_request_closed, at_, subject('!', request.iid)};
  }

  ActivityRecord merge_request_note(std::string_view type, bool by_viewer) {
    const bool on_issue = type == "DiscussionNote" && rng_.chance(0.3);
    if (on_issue) {
      const std::size_t index = pick_issue("opened");
      GitlabIssue& issue = project().issues[index];
      const GitlabUserIndex author = pick_person();
      const GitlabNote& note =
          add_note(issue.notes, std::string(type), phrases::comment_body(rng_, {}), author);
      issue.updated_at = at_;
      note_event(author, NoteableKind::issue, index, note, issue.title);
      return {ActivityKind::gitlab_discussion_note, at_, subject('#', issue.iid)};
    }
    const std::size_t index =
        pick_open_merge_request([](const GitlabMergeRequest&) { return true; });
    GitlabMergeRequest& request = project().merge_requests[index];
    const GitlabUserIndex author = by_viewer ? gitlab_.viewer : pick_person(request.author);
    const std::string body =
        type == "DiffNote" ? phrases::diff_note_body(rng_) : phrases::comment_body(rng_, {});
    const GitlabNote& note = add_note(request.notes, std::string(type), body, author);
    request.updated_at = at_;
    note_event(author, NoteableKind::merge_request, index, note, request.title);
    const ActivityKind kind = type == "DiscussionNote" ? ActivityKind::gitlab_discussion_note
                              : by_viewer              ? ActivityKind::gitlab_diff_note_by_viewer
                                                       : ActivityKind::gitlab_diff_note;
    return {kind, at_, subject('!', request.iid)};
  }

  ActivityRecord push_to_merge_request() {
    const std::size_t index =
        pick_open_merge_request([](const GitlabMergeRequest&) { return true; });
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

  ActivityRecord push_new_branch() {
    const std::string branch = phrases::branch_name(rng_, static_cast<int>(rng_.between(100, 999)));
    project().branches.push_back(branch);
    push_event(pick_person(), "pushed new",
               branch_push(branch, "", phrases::hex_string(rng_, 40),
                           first_line(phrases::commit_message(rng_))),
               at_);
    return {ActivityKind::gitlab_push_new_branch, at_,
            project_full_path(gitlab_, project()) + " " + branch};
  }

  ActivityRecord push_to_default_branch() {
    push_event(
        pick_person(), "pushed to",
        branch_push(project().default_branch, phrases::hex_string(rng_, 40),
                    phrases::hex_string(rng_, 40), first_line(phrases::commit_message(rng_))),
        at_);
    return {ActivityKind::gitlab_push_to_default_branch, at_,
            project_full_path(gitlab_, project()) + " " + project().default_branch};
  }

  ActivityRecord tag_push() {
    GitlabPush push = branch_push(
        "v2." + std::to_string(rng_.between(0, 30)) + "." + std::to_string(rng_.between(0, 9)), "",
        phrases::hex_string(rng_, 40), "Release candidate");
    push.ref_type = "tag";
    const std::string tag = push.ref;
    push_event(pick_person(), "pushed new", std::move(push), at_);
    return {ActivityKind::gitlab_tag_push, at_, project_full_path(gitlab_, project()) + " " + tag};
  }

  ActivityRecord member_joined() {
    add_event(pick_person(), "joined", at_);
    return {ActivityKind::gitlab_member_joined, at_, project_full_path(gitlab_, project())};
  }

  ActivityRecord milestone_opened() {
    const int iid = world_.ids.gitlab_milestone_iid++;
    GitlabEvent& event = add_event(pick_person(), "opened", at_);
    event.target_type = "Milestone";
    event.target_id = world_.ids.gitlab_milestone++;
    event.target_iid = iid;
    event.target_title = phrases::milestone_title(rng_, iid);
    return {ActivityKind::gitlab_milestone_opened, at_,
            project_full_path(gitlab_, project()) + " %" + std::to_string(iid)};
  }

  World& world_;
  GitlabWorld& gitlab_;
  Prng& rng_;
  TimeMs at_;
  std::size_t project_ = 0;
};

}  // namespace

void seed_gitlab(World& world) {
  GitlabWorld& gitlab = world.gitlab;
  Prng& rng = world.rng;
  const TimeMs start = world.config.start;

  gitlab.users.push_back({8'100'001, std::string(demo::kGitlabUsername),
                          std::string(demo::kGitlabName), false, start - 800 * one_day});
  gitlab.viewer = 0;
  std::vector<std::size_t> order(candidate_people.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  rng.shuffle(order);
  order.resize(people_in_world);
  for (const std::size_t candidate : order) {
    gitlab.people.push_back(gitlab.users.size());
    gitlab.users.push_back({8'200'001 + static_cast<std::int64_t>(candidate),
                            std::string(candidate_people[candidate].username),
                            std::string(candidate_people[candidate].name), false,
                            start - rng.between(100, 2000) * one_day});
  }

  gitlab.groups.push_back({7001, "Platform", "platform", std::nullopt, "Core services"});
  gitlab.groups.push_back({7002, "Backend", "backend", 0, "APIs and workers"});
  gitlab.groups.push_back({7003, "Design", "design", std::nullopt, "Brand and web presence"});

  static_assert(demo::kGitlabProjects.size() == 3);
  const std::array<ProjectSeed, 3> projects = {{
      {demo::kGitlabProjects[0].id, "API Gateway", "api-gateway", 1, "public",
       "Routing and authentication in front of every service"},
      {demo::kGitlabProjects[1].id, "Web Console", "web-console", 0, "public",
       "Operator console for the platform"},
      {demo::kGitlabProjects[2].id, "Brand Site", "brand-site", 2, "private",
       "Marketing site and brand assets"},
  }};
  std::int64_t label_id = 31'000'001;
  for (std::size_t p = 0; p < projects.size(); ++p) {
    const ProjectSeed& plan = projects[p];
    GitlabProject project;
    project.id = plan.id;
    project.name = plan.name;
    project.path = plan.path;
    project.group = plan.group;
    project.visibility = plan.visibility;
    project.description = plan.description;
    project.created_at = start - rng.between(200, 700) * one_day;
    project.last_activity_at = project.created_at;
    project.stars = static_cast<int>(rng.between(0, 300));
    project.branches.push_back(project.default_branch);
    for (const LabelSpec& label : label_specs) {
      project.labels.push_back({label_id++, std::string(label.name), std::string(label.color),
                                std::string(label.description)});
    }
    project.members = gitlab.people;
    project.members.push_back(gitlab.viewer);
    GitlabEvent created;
    created.id = world.ids.gitlab_event++;
    created.author = gitlab.people.front();
    created.action_name = "created";
    created.created_at = project.created_at;
    project.events.push_back(std::move(created));
    gitlab.projects.push_back(std::move(project));
  }

  for (std::size_t p = 0; p < gitlab.projects.size(); ++p) {
    GitlabActivity builder(world, start - 10 * one_day);
    builder.use_project(p);
    for (int i = 0; i < 3; ++i) {
      builder.add_issue(gitlab.people[static_cast<std::size_t>(rng.below(people_in_world))],
                        start - rng.between(5, 30) * one_day);
    }
    builder.add_merge_request(gitlab.people[static_cast<std::size_t>(rng.below(people_in_world))],
                              start - rng.between(3, 9) * one_day, false);
    // The viewer's own merge request: activity on it involves them as its author.
    builder.add_merge_request(gitlab.viewer, start - rng.between(2, 6) * one_day, false);
  }
}

ActivityRecord run_gitlab_activity(World& world, ActivityKind kind, TimeMs at) {
  return GitlabActivity(world, at).run(kind);
}

}  // namespace notewell::sim::detail
