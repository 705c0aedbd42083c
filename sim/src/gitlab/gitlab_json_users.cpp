/*
 * Builds the JSON bodies for a GitLab user: user_basic gives the short form, and current_user
 * extends it with the profile fields of the signed-in user. Every value is either fixed or derived
 * from the stored user's id, username and creation time, so the same world always yields the same
 * body.
 */
#include "gitlab/gitlab_json.hpp"

#include <algorithm>
#include <cstdint>

#include "core/markup_escape.hpp"
#include "gitlab/gitlab_json_common.hpp"
#include "http/responses.hpp"
#include "time_format.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::gitlab_json {
namespace {

// Keeps the first ten characters of the seconds-precision ISO 8601 text, which is its date part,
// the form GitLab uses for last_activity_on.
std::string date_only(TimeMs time) { return iso8601_seconds(time).substr(0, 10); }

}  // namespace

Json user_basic(const Context& context, GitlabUserIndex index) {
  const GitlabUser& user = context.gitlab.users[index];
  return Json{{"id", user.id},
              {"username", user.username},
              {"name", user.name},
              {"state", "active"},
              {"locked", false},
              {"avatar_url", context.urls.gitlab_avatar(user.id)},
              {"web_url", context.urls.gitlab("/" + user.username)}};
}

Json current_user(const Context& context, GitlabUserIndex index) {
  const GitlabUser& user = context.gitlab.users[index];
  Json json = user_basic(context, index);
  json["created_at"] = iso8601_millis(user.created_at);
  json["bio"] = "";
  json["location"] = "";
  json["public_email"] = nullptr;
  json["skype"] = "";
  json["linkedin"] = "";
  json["twitter"] = "";
  json["discord"] = "";
  json["website_url"] = "";
  json["organization"] = "";
  json["job_title"] = "";
  json["pronouns"] = nullptr;
  json["bot"] = user.bot;
  json["work_information"] = nullptr;
  // The counts derive from the id, so they differ between users but stay stable. For example, id
  // 50 gives 50 % 23 = 4 followers and 50 % 11 = 6 following.
  json["followers"] = static_cast<int>(user.id % 23);
  json["following"] = static_cast<int>(user.id % 11);
  json["is_followed"] = false;  // one does not follow oneself
  json["local_time"] = nullptr;
  // All sign-in, confirmation and activity times are positive offsets from created_at, so none of
  // them comes before the account was created.
  json["last_sign_in_at"] = iso8601_millis(user.created_at + 700 * one_day);
  json["confirmed_at"] = iso8601_millis(user.created_at + one_hour);
  json["last_activity_on"] = date_only(user.created_at + 790 * one_day);
  json["email"] = user.username + "@users.noreply.sim";
  json["theme_id"] = 1;
  json["color_scheme_id"] = 1;
  json["projects_limit"] = 100000;
  json["current_sign_in_at"] = iso8601_millis(user.created_at + 790 * one_day);
  json["identities"] = Json::array();
  json["can_create_group"] = true;
  json["can_create_project"] = true;
  json["two_factor_enabled"] = true;
  json["external"] = false;
  json["private_profile"] = false;
  json["commit_email"] = user.username + "@users.noreply.sim";
  return json;
}

}  // namespace notewell::sim::gitlab_json
