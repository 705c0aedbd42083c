#include "gitlab/gitlab_json_common.hpp"

#include <algorithm>
#include <cstdint>

#include "core/markup_escape.hpp"
#include "http/responses.hpp"
#include "time_format.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::gitlab_json {

Json users(const Context& context, const std::vector<GitlabUserIndex>& list) {
  Json array = Json::array();
  for (const GitlabUserIndex user : list) array.push_back(user_basic(context, user));
  return array;
}

const GitlabProject& project_of(const Context& context, std::size_t project) {
  return context.gitlab.projects[project];
}

std::string api_project(const Context& context, std::size_t project) {
  return context.urls.gitlab("/api/v4/projects/" + std::to_string(project_of(context, project).id));
}

// Where a merge request's source branch left its target: derived from the request, so that
// the world's random sequence stays as it is.
std::string merge_base_sha(const GitlabProject& project, const GitlabMergeRequest& request) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the project id and iid
  for (const std::int64_t part : {project.id, static_cast<std::int64_t>(request.iid)}) {
    for (int byte = 0; byte < 8; ++byte) {
      hash = (hash ^ ((static_cast<std::uint64_t>(part) >> (byte * 8)) & 0xff)) * 1099511628211ull;
    }
  }
  std::string sha;
  while (sha.size() < 40) {
    hash = (hash ^ sha.size()) * 1099511628211ull;
    sha.push_back(hex_digits[(hash >> 59) & 0xf]);
  }
  return sha;
}

}  // namespace notewell::sim::gitlab_json
