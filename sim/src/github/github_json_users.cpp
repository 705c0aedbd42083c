/*
 * Builds GitHub REST-shaped JSON for accounts. simple_user is the base object, with links under
 * /users/{login}. full_user extends it with profile fields and repository counts, and
 * include_private adds the fields shown only in the signed-in user's own view. Bots differ in
 * three places: the node id prefix, a web page under /apps/, and an avatar taken from the app id
 * when one is set.
 */
#include "github/github_json.hpp"

#include <algorithm>
#include <cctype>
#include <functional>

#include "github/github_json_common.hpp"
#include "http/url_codec.hpp"
#include "time_format.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::github_json {
namespace {

// Maps the account kind to the "type" string. The return after the switch covers values outside
// the enumerators.
std::string user_type(AccountKind kind) {
  switch (kind) {
    case AccountKind::user:
      return "User";
    case AccountKind::organization:
      return "Organization";
    case AccountKind::bot:
      return "Bot";
  }
  return "User";
}

// For example, a bot with id 5 gets node_id("BOT", 5), and a user with the same id gets
// node_id("U", 5).
std::string_view node_prefix(AccountKind kind) {
  switch (kind) {
    case AccountKind::user:
      return "U";
    case AccountKind::organization:
      return "O";
    case AccountKind::bot:
      return "BOT";
  }
  return "U";
}

// A bot's page is its app's page, named by the login without "[bot]".
std::string account_html_url(const Context& context, const GithubAccount& account) {
  if (account.kind == AccountKind::bot) {
    std::string slug = account.login;
    // For example, "helper[bot]" becomes "helper" and links to /apps/helper. A bot login without
    // the suffix is used whole.
    if (slug.ends_with("[bot]")) slug.resize(slug.size() - 5);
    return context.urls.github_web("/apps/" + slug);
  }
  return context.urls.github_web("/" + account.login);
}

}  // namespace

// gravatar_id, user_view_type and site_admin are fixed values. full_user overrides user_view_type.
Json simple_user(const Context& context, AccountIndex index) {
  const GithubAccount& account = context.github.accounts[index];
  // GitHub encodes the brackets of bot logins ("name%5Bbot%5D") in API URLs; organisations
  // are addressed as users in these links too.
  const std::string users = context.urls.github_api("/users/" + percent_encode(account.login));
  return Json{
      {"login", account.login},
      {"id", account.id},
      {"node_id", node_id(node_prefix(account.kind), account.id)},
      {"avatar_url", avatar_url(context, index)},
      {"gravatar_id", ""},
      {"url", users},
      {"html_url", account_html_url(context, account)},
      {"followers_url", users + "/followers"},
      {"following_url", users + "/following{/other_user}"},
      {"gists_url", users + "/gists{/gist_id}"},
      {"starred_url", users + "/starred{/owner}{/repo}"},
      {"subscriptions_url", users + "/subscriptions"},
      {"organizations_url", users + "/orgs"},
      {"repos_url", users + "/repos"},
      {"events_url", users + "/events{/privacy}"},
      {"received_events_url", users + "/received_events"},
      {"type", user_type(account.kind)},
      {"user_view_type", "public"},
      {"site_admin", false},
  };
}

// Only a bot with a nonzero app_id uses the app avatar. Every other account, including a bot whose
// app_id is 0, gets the avatar keyed by the account id.
std::string avatar_url(const Context& context, AccountIndex index) {
  const GithubAccount& account = context.github.accounts[index];
  if (account.kind == AccountKind::bot && account.app_id != 0) {
    return context.urls.github_app_avatar(account.app_id);
  }
  return context.urls.github_avatar(account.id);
}

// An absent account becomes JSON null instead of a user object.
Json nullable_user(const Context& context, std::optional<AccountIndex> account) {
  return account ? simple_user(context, *account) : Json(nullptr);
}

// Counts repos owned by the account in one pass over every repo in the world. For example, an
// owner of 3 public and 1 private repos gets public_repos 3, and total_private_repos 1 only in the
// private view.
Json full_user(const Context& context, AccountIndex index, bool include_private) {
  const GithubAccount& account = context.github.accounts[index];
  Json user = simple_user(context, index);
  int public_repos = 0;
  int private_repos = 0;
  for (const auto& repo : context.github.repos) {
    if (repo.owner == index) (repo.is_private ? private_repos : public_repos) += 1;
  }
  // An empty string is reported as null, not "".
  const auto text_or_null = [](const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
  };
  // The signed-in user's own view ("private-user") and everyone's view ("public-user").
  user["user_view_type"] = include_private ? "private" : "public";
  user["name"] = text_or_null(account.name);
  user["company"] = text_or_null(account.company);
  user["blog"] = "";
  user["location"] = text_or_null(account.location);
  user["email"] = nullptr;
  user["hireable"] = nullptr;
  user["bio"] = nullptr;
  user["twitter_username"] = nullptr;
  // notification_email is added, as null, only in the private view.
  if (include_private) user["notification_email"] = nullptr;
  user["public_repos"] = public_repos;
  user["public_gists"] = 0;
  // Synthetic counts that stay stable per account. For example, id 200 gives 200 % 97 = 6
  // followers and 200 % 13 = 5 following.
  user["followers"] = static_cast<int>(account.id % 97);
  user["following"] = static_cast<int>(account.id % 13);
  user["created_at"] = iso8601_seconds(account.created_at);
  // updated_at is always 200 days after creation.
  user["updated_at"] = iso8601_seconds(account.created_at + 200 * one_day);
  if (include_private) {
    user["private_gists"] = 0;
    user["total_private_repos"] = private_repos;
    user["owned_private_repos"] = private_repos;
    user["disk_usage"] = 10240;
    user["collaborators"] = 0;
    user["two_factor_authentication"] = true;
    user["plan"] = Json{
        {"name", "free"}, {"space", 976562499}, {"collaborators", 0}, {"private_repos", 10000}};
  }
  return user;
}

}  // namespace notewell::sim::github_json
