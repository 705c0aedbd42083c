#include <algorithm>
#include <array>

#include "core/markup_escape.hpp"
#include "http/responses.hpp"
#include "oauth/oauth_routes.hpp"

namespace notewell::sim::oauth {
namespace {

using Json = nlohmann::ordered_json;

// Sign-ins that were started but never came back are forgotten beyond this many.
constexpr std::size_t max_pending_sign_ins = 64;

std::optional<Provider> provider_of(const RequestContext& context) {
  // Anything other than "github" or "gitlab" gives no provider, which both handlers answer with
  // 404.
  const std::string& name = context.params.get("provider");
  if (name == "github") return Provider::github;
  if (name == "gitlab") return Provider::gitlab;
  return std::nullopt;
}

std::string callback_url(const SimState& state, Provider provider) {
  return state.urls.site(provider == Provider::github ? "/auth/github/callback"
                                                      : "/auth/gitlab/callback");
}

SimResponse start_sign_in(RequestContext& context) {
  const auto provider = provider_of(context);
  if (!provider) return html_page(404, "Not found", "<h1>Not found</h1>");
  SimState& state = context.write();
  // At the limit, the entry with the earliest start is dropped before the new one is added, so at
  // most 64 are kept.
  if (state.sign_ins.size() >= max_pending_sign_ins) {
    const auto oldest = std::ranges::min_element(state.sign_ins, [](const auto& a, const auto& b) {
      return a.second.started < b.second.started;
    });
    state.sign_ins.erase(oldest);
  }
  const std::string key = state.tokens.random_token(32);
  // from_app is true only for the exact text "true".
  PendingSignIn pending{*provider, context.request.query.get("from_app") == "true",
                        state.tokens.random_token(64), state.clock_now()};
  QueryParams authorize;
  authorize.add("client_id", state.config.oauth_client_id);
  authorize.add("redirect_uri", callback_url(state, *provider));
  // Only the GitLab authorize page checks response_type.
  if (*provider == Provider::gitlab) authorize.add("response_type", "code");
  authorize.add("scope",
                *provider == Provider::github ? "notifications repo" : "read_api read_user");
  authorize.add("state", key);
  // Only the S256 hash of the verifier is sent now; the verifier itself goes with the code
  // exchange.
  authorize.add("code_challenge", pkce_s256(pending.code_verifier));
  authorize.add("code_challenge_method", "S256");
  // A colliding key replaces the older entry.
  state.sign_ins.insert_or_assign(key, std::move(pending));
  const std::string target = *provider == Provider::github
                                 ? state.urls.github_web("/login/oauth/authorize")
                                 : state.urls.gitlab("/oauth/authorize");
  return redirect(target + "?" + authorize.encode());
}

SimResponse finish_sign_in(RequestContext& context) {
  const auto provider = provider_of(context);
  if (!provider) return html_page(404, "Not found", "<h1>Not found</h1>");
  SimState& state = context.write();
  const QueryParams& query = context.request.query;
  const auto found = state.sign_ins.find(query.get("state").value_or(""));
  // A state issued for the other provider is refused, and its entry is left in place.
  if (found == state.sign_ins.end() || found->second.provider != *provider) {
    return html_page(400, "Sign-in failed",
                     "<h1>Sign-in failed</h1><p>Unknown or expired sign-in state.</p>");
  }
  // The entry is copied before erase invalidates found. Removing it first means a state works
  // once, even when the sign-in then fails.
  const PendingSignIn pending = found->second;
  state.sign_ins.erase(found);
  if (query.has("error")) {
    return html_page(400, "Sign-in failed", "<h1>Sign-in was not completed</h1>");
  }
  QueryParams exchange;
  exchange.add("client_id", state.config.oauth_client_id);
  // An empty secret is sent as it is; client_ok ignores it when none is configured.
  exchange.add("client_secret", state.config.oauth_client_secret);
  exchange.add("code", query.get("code").value_or(""));
  // This is the same callback URL as at login, which redemption compares with the one stored with
  // the code.
  exchange.add("redirect_uri", callback_url(state, *provider));
  exchange.add("code_verifier", pending.code_verifier);
  QueryParams handover;
  if (*provider == Provider::github) {
    const Json answer = github_token_exchange(state, exchange);
    if (!answer.contains("access_token")) {
      return html_page(502, "Sign-in failed", "<h1>GitHub refused the code</h1>");
    }
    handover.add("github_access_token", answer["access_token"].get<std::string>());
  } else {
    exchange.add("grant_type", "authorization_code");
    const GitlabTokenAnswer answer = gitlab_token_exchange(state, exchange);
    if (answer.status != 200) {
      return html_page(502, "Sign-in failed", "<h1>GitLab refused the code</h1>");
    }
    // The sum of created_at and expires_in, times 1000, is an absolute expiry sent under
    // gitlab_expires_in. For example, created_at 1000 and expires_in 7200 give 8,200,000.
    const auto expires_ms = (answer.body["created_at"].get<std::int64_t>() +
                             answer.body["expires_in"].get<std::int64_t>()) *
                            1000;
    handover.add("gitlab_access_token", answer.body["access_token"].get<std::string>());
    handover.add("gitlab_refresh_token", answer.body["refresh_token"].get<std::string>());
    handover.add("gitlab_expires_in", std::to_string(expires_ms));
  }
  // Without a configured UI URL, the site's own root is used, and the catch-all route serves it.
  const std::string ui = state.config.ui_url.empty() ? state.urls.site("") : state.config.ui_url;
  // Sign-ins started from the app end on /deeplink; all others end on /dashboard.
  return redirect(ui + (pending.from_app ? "/deeplink?" : "/dashboard?") + handover.encode());
}

SimResponse refresh_gitlab(RequestContext& context) {
  SimState& state = context.write();
  QueryParams exchange;
  exchange.add("grant_type", "refresh_token");
  exchange.add("refresh_token", context.request.query.get("refresh_token").value_or(""));
  exchange.add("client_id", state.config.oauth_client_id);
  exchange.add("client_secret", state.config.oauth_client_secret);
  const GitlabTokenAnswer answer = gitlab_token_exchange(state, exchange);
  // Status and body pass through unchanged, without the no-store headers the provider endpoint
  // adds.
  return json_response(answer.status, answer.body);
}

// Stand-ins for the UI documents the website serves in browser mode, so that a sign-in ends
// somewhere visible; "/deeplink" hands the credentials on as the real page does.
SimResponse ui_page(RequestContext& context) {
  const std::string& page = context.params.get("page");
  // Only these six keys are carried on; any other query key is ignored.
  static constexpr std::array<std::string_view, 6> handover_keys = {
      "github_access_token", "gitlab_access_token", "gitlab_refresh_token",
      "gitlab_expires_in",   "gitlab_url",          "gitlab_pat"};
  QueryParams handover;
  std::string received;
  for (const auto key : handover_keys) {
    if (const auto value = context.request.query.get(key)) {
      handover.add(key, *value);
      received += "<li><code>" + std::string(key) + "</code></li>";
    }
  }
  // With at least one key, /deeplink answers with a page that clicks a custom-scheme link carrying
  // them. Otherwise the generic page lists the key names received, but not their values.
  if (page == "deeplink" && !handover.entries().empty()) {
    const std::string link = "notewell://" + handover.encode();
    return html_page(200, "Notewell",
                     "<h1>Redirecting you to the Notewell app...</h1><p><a id=\"open\" href=\"" +
                         escape_markup(link, EscapeQuotes::yes) +
                         "\">Open the app</a></p><script>document.getElementById('open').click()"
                         "</script>");
  }
  return html_page(
      200, "Notewell (simulated website)",
      "<h1>Notewell website (simulated)</h1><p>Page <code>/" + escape_markup(page) +
          "</code>.</p>" +
          (received.empty() ? std::string()
                            : "<p>Credentials received:</p><ul>" + received + "</ul>"));
}

}  // namespace

void add_site_routes(Router& router) {
  // The sign-in routes are writers because they change the pending sign-ins or the token store.
  router.add_writer(
      {"GET", "/site/auth/{provider}/login", Service::site, AuthRule::none, start_sign_in});
  router.add_writer(
      {"GET", "/site/auth/{provider}/callback", Service::site, AuthRule::none, finish_sign_in});
  router.add_writer(
      {"GET", "/site/auth/gitlab/refresh", Service::site, AuthRule::none, refresh_gitlab});
  router.add({"GET", "/site/version/{target}/{current_version}", Service::site, AuthRule::none,
              [](RequestContext&) { return empty_response(204); }});
  router.add(
      {"GET", "/site/download/{platform}", Service::site, AuthRule::none, [](RequestContext&) {
         return text_response(404, "The simulator serves no installers.\n");
       }});
  // Routes match in the order added, so this catch-all goes last and gets only paths that no
  // earlier route fits.
  router.add({"GET", "/site/{*page}", Service::site, AuthRule::none, ui_page});
}

}  // namespace notewell::sim::oauth
