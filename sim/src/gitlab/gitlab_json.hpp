#pragma once

#include <nlohmann/json.hpp>

#include "url_layout.hpp"
#include "world/world.hpp"

namespace notewell::sim::gitlab_json {

using Json = nlohmann::ordered_json;

// JSON representations of GitLab objects, with the fields, nesting and nulls of API v4.
struct Context {
  const GitlabWorld& gitlab;
  const UrlLayout& urls;
};

Json user_basic(const Context& context, GitlabUserIndex user);
// GET /user: the signed-in user with the fields only they see.
Json current_user(const Context& context, GitlabUserIndex user);
Json project(const Context& context, std::size_t project);
// The issue and merge-request counts come only when asked for (`with_counts=true`).
Json label(const Context& context, std::size_t project, const GitlabLabel& label, bool with_counts);
Json issue(const Context& context, std::size_t project, const GitlabIssue& issue);

// Lists carry the basic shape of a merge request; GET .../merge_requests/{iid} adds the
// subscription, pipelines, diff refs and the viewer's rights, and on request the commits the
// source branch is behind and whether a rebase runs.
struct MergeRequestShape {
  bool single = false;
  bool diverged_commits_count = false;
  bool rebase_in_progress = false;
};
Json merge_request(const Context& context, std::size_t project, const GitlabMergeRequest& request,
                   const MergeRequestShape& shape = {});
Json note(const Context& context, std::size_t project, NoteableKind kind, std::size_t target,
          const GitlabNote& note);
Json event(const Context& context, std::size_t project, const GitlabEvent& event);

std::string project_web_url(const Context& context, std::size_t project);

}  // namespace notewell::sim::gitlab_json
