/*
 * Declares GitlabActivity, the object that binds to the world for one activity time and turns an
 * ActivityKind into changes to the GitLab state. Seeding can call add_issue and add_merge_request
 * directly after choosing a project with use_project; ticks go through run, which picks the
 * project itself.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/activity.hpp"

// Internal to the world: the GitLab activities, shared by seeding and ticks.
namespace notewell::sim::detail {

// Holds references into the world, so an instance must not outlive the World it was built from.
class GitlabActivity {
 public:
  GitlabActivity(World& world, TimeMs at)
      : world_(world), gitlab_(world.gitlab), rng_(world.rng), at_(at) {}

  ActivityRecord run(ActivityKind kind);

  // Chooses the project for the direct calls below; run replaces this choice with a random one.
  void use_project(std::size_t project) { project_ = project; }

  std::size_t add_issue(GitlabUserIndex author, TimeMs created);

  std::size_t add_merge_request(GitlabUserIndex author, TimeMs created, bool draft);

 private:
  // Indexes projects without a bounds check, so project_ must be a valid index.
  GitlabProject& project() { return gitlab_.projects[project_]; }
  const GitlabUser& viewer() const { return gitlab_.users[gitlab_.viewer]; }
  std::string subject(char sign, int iid);

  GitlabUserIndex pick_person(std::optional<GitlabUserIndex> except = std::nullopt);

  void add_labels(std::vector<std::string>& labels);

  GitlabNote system_note(std::string body, TimeMs created, GitlabUserIndex author);

  GitlabEvent& add_event(GitlabUserIndex author, std::string_view action, TimeMs at);

  void target_event(GitlabUserIndex author, std::string_view action, const GitlabIssue& issue);

  void target_event(GitlabUserIndex author, std::string_view action,
                    const GitlabMergeRequest& request, TimeMs at);

  void note_event(GitlabUserIndex author, NoteableKind kind, std::size_t target,
                  const GitlabNote& note, std::string_view title);

  void push_event(GitlabUserIndex author, std::string_view action, GitlabPush push, TimeMs at);

  GitlabNote& add_note(std::vector<GitlabNote>& notes, std::string type, std::string body,
                       GitlabUserIndex author);

  std::size_t pick_issue(std::string_view state);

  std::size_t pick_open_merge_request(const std::function<bool(const GitlabMergeRequest&)>& wanted);

  GitlabPush branch_push(std::string ref, std::string from, std::string to, std::string title);

  std::string first_line(const std::string& message);

  ActivityRecord issue_opened();

  ActivityRecord issue_state(std::string_view action);

  ActivityRecord issue_note();

  ActivityRecord merge_request_opened(bool draft);

  ActivityRecord merge_request_approved();

  ActivityRecord merge_request_merged();

  ActivityRecord merge_request_closed();

  ActivityRecord merge_request_note(std::string_view type, bool by_viewer);

  ActivityRecord push_to_merge_request();

  ActivityRecord push_new_branch();

  ActivityRecord push_to_default_branch();

  ActivityRecord tag_push();

  ActivityRecord member_joined();

  ActivityRecord milestone_opened();

  // gitlab_ and rng_ are bound to members of world_, so all three refer to the same world.
  World& world_;
  GitlabWorld& gitlab_;
  Prng& rng_;
  TimeMs at_;
  // Starts at 0, the first project, until use_project or run changes it.
  std::size_t project_ = 0;
};

}  // namespace notewell::sim::detail
