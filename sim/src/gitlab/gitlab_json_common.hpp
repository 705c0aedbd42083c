#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gitlab/gitlab_json.hpp"

namespace notewell::sim::gitlab_json {

// Helpers the GitLab JSON files share.
Json users(const Context& context, const std::vector<GitlabUserIndex>& list);
const GitlabProject& project_of(const Context& context, std::size_t project);
std::string api_project(const Context& context, std::size_t project);
// Where a merge request's source branch left its target: derived from the request, so that
// the world's random sequence stays as it is.
std::string merge_base_sha(const GitlabProject& project, const GitlabMergeRequest& request);

}  // namespace notewell::sim::gitlab_json
