#pragma once

#include "http/router.hpp"
#include "sim_state.hpp"

namespace notewell::sim::oauth {

// The OAuth providers: GitHub's authorize page and token exchange (on its web host) and
// GitLab's authorize page and token endpoint (authorization code and refresh grants).
void add_provider_routes(Router& router);
// The companion website's auth endpoints, running their real flow against those providers.
void add_site_routes(Router& router);

// Parameters of a token request, from its form or JSON body and its query.
QueryParams token_request_params(const SimRequest& request);

// What a GitLab token request answers: the JSON body and its status.
struct GitlabTokenAnswer {
  int status = 200;
  nlohmann::ordered_json body;
};
GitlabTokenAnswer gitlab_token_exchange(SimState& state, const QueryParams& params);
// GitHub's answer to a code exchange: {access_token, token_type, scope} or {error, ...}.
nlohmann::ordered_json github_token_exchange(SimState& state, const QueryParams& params);

}  // namespace notewell::sim::oauth
