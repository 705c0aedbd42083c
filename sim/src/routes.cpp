#include "routes.hpp"

#include "assets/asset_routes.hpp"
#include "control/control_routes.hpp"
#include "github/github_common.hpp"
#include "gitlab/gitlab_routes.hpp"
#include "oauth/oauth_routes.hpp"

namespace notewell::sim {

Router build_router() {
  Router router;
  control::add_control_routes(router);
  github::add_account_routes(router);
  github::add_notification_routes(router);
  github::add_repository_routes(router);
  github::add_graphql_routes(router);
  gitlab::add_api_routes(router);
  oauth::add_provider_routes(router);
  oauth::add_site_routes(router);
  // Last: the GitLab web pages match any path under a known project, group or user.
  assets::add_asset_routes(router);
  return router;
}

}  // namespace notewell::sim
