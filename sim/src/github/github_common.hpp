#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "github/github_json.hpp"
#include "http/lookup.hpp"
#include "http/router.hpp"
#include "sim_state.hpp"

namespace notewell::sim::github {

using Json = github_json::Json;

github_json::Context json_context(const RequestContext& context);
std::optional<int> parse_positive(std::string_view text);
std::optional<std::int64_t> parse_id(std::string_view text);

// The repository named by the {owner} and {repo} parameters, if this caller may read it;
// otherwise GitHub's refusal (404 hides private repositories).
Lookup<std::size_t> resolve_repo(const RequestContext& context);
// A refusal in GitHub's words.
SimResponse refused(const Refusal& refusal);

// One page of `items` with GitHub's Link header.
SimResponse list_response(const RequestContext& context, std::vector<Json> items,
                          int default_per_page, int max_per_page);

void add_account_routes(Router& router);
void add_notification_routes(Router& router);
void add_repository_routes(Router& router);
void add_graphql_routes(Router& router);

}  // namespace notewell::sim::github
