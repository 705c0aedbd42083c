/*
 * Simulates the two OAuth providers. Each authorize page checks its query, stores an authorization
 * code in the state's token store and sends the browser back to the redirect URI with it. Each
 * token endpoint redeems that code for credentials. The redemption logic lives in
 * github_token_exchange and gitlab_token_exchange, which take the state and gathered parameters,
 * so the HTTP handlers only collect parameters and shape responses, and other routes call the
 * exchanges directly. All four routes are writers, since issuing and redeeming codes changes the
 * token store.
 */
#include "oauth/oauth_routes.hpp"
#include "core/markup_escape.hpp"

#include "http/responses.hpp"

namespace notewell::sim::oauth {
namespace {

using Json = nlohmann::ordered_json;

bool absolute_http_url(std::string_view url) {
  return (url.starts_with("http://") && url.size() > 7) ||
         (url.starts_with("https://") && url.size() > 8);
}

std::string with_query(std::string url, const QueryParams& params) {
  url += url.find('?') == std::string::npos ? '?' : '&';
  return url + params.encode();
}

bool client_ok(const SimState& state, const QueryParams& params) {
  // An absent client_id compares unequal to any configured value, so it is always rejected. The
  // secret is checked only when one is configured.
  if (params.get("client_id") != state.config.oauth_client_id) return false;
  return state.config.oauth_client_secret.empty() ||
         params.get("client_secret") == state.config.oauth_client_secret;
}

// Both providers' authorize pages approve at once for the demo user: they check the request
// the way the provider does and send the browser back with a code.
SimResponse authorize(RequestContext& context, Provider provider) {
  const QueryParams& query = context.request.query;
  const std::string client_id = query.get("client_id").value_or("");
  const std::string redirect_uri = query.get("redirect_uri").value_or("");
  // An empty client_id is refused even when the configured id is empty.
  if (client_id.empty() || client_id != context.state.config.oauth_client_id) {
    return html_page(404, "Unknown application",
                     "<h1>Unknown application</h1><p>The simulator knows the OAuth application "
                     "<code>" +
                         escape_markup(context.state.config.oauth_client_id) + "</code> only.</p>");
  }
  // A bad redirect_uri gets an error page instead of a redirect, since there is no usable place to
  // send the browser.
  if (!absolute_http_url(redirect_uri)) {
    return html_page(400, "Invalid redirect",
                     "<h1>Invalid redirect_uri</h1><p>Give an absolute http(s) URL.</p>");
  }
  QueryParams back;
  // Only GitLab requires response_type=code. This error goes back to the redirect URI, with state
  // echoed when given.
  if (provider == Provider::gitlab && query.get("response_type") != "code") {
    back.add("error", "unsupported_response_type");
    back.add("error_description", "The authorization server does not support this response type.");
    if (const auto state = query.get("state")) back.add("state", *state);
    return redirect(with_query(redirect_uri, back));
  }
  const std::string challenge = query.get("code_challenge").value_or("");
  // A challenge without a method counts as "plain". Without a challenge, the method stays empty
  // and is not checked.
  const std::string method =
      query.get("code_challenge_method").value_or(challenge.empty() ? "" : "plain");
  if (!challenge.empty() && method != "S256" && method != "plain") {
    return html_page(400, "Invalid request",
                     "<h1>Invalid code_challenge_method</h1><p>Use S256 or plain.</p>");
  }
  AuthorizationCode code;
  code.provider = provider;
  code.client_id = client_id;
  code.redirect_uri = redirect_uri;
  code.code_challenge = challenge;
  code.code_challenge_method = method;
  // When the client asks for no scope, GitHub gets a comma-separated default and GitLab a
  // space-separated one.
  code.scope = query.get("scope").value_or(provider == Provider::gitlab ? "read_api read_user"
                                                                        : "notifications,repo");
  code.expires_at = context.state.clock_now() + authorization_code_lifetime;
  // write() yields the mutable state, and the string issue_code returns is the code handed to the
  // client.
  back.add("code", context.write().tokens.issue_code(std::move(code)));
  if (const auto state = query.get("state")) back.add("state", *state);
  return redirect(with_query(redirect_uri, back));
}

Json github_oauth_error(std::string_view error, std::string_view description) {
  return Json{{"error", error},
              {"error_description", description},
              {"error_uri",
               "https://docs.github.com/apps/managing-oauth-apps/"
               "troubleshooting-oauth-app-access-token-request-errors"}};
}

SimResponse github_access_token(RequestContext& context) {
  const Json body = github_token_exchange(context.write(), token_request_params(context.request));
  // GitHub answers 200 either way, in JSON only when asked to.
  const std::string accept = context.request.header("Accept").value_or("");
  if (accept.find("json") != std::string::npos) return json_response(200, body);
  QueryParams form;
  // Every value in the exchange's bodies is a string, so each one converts for the form encoding.
  for (const auto& [key, value] : body.items()) form.add(key, value.get<std::string>());
  SimResponse response = text_response(200, form.encode());
  response.set_header("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
  return response;
}

SimResponse gitlab_token(RequestContext& context) {
  const GitlabTokenAnswer answer =
      gitlab_token_exchange(context.write(), token_request_params(context.request));
  // The status comes from the exchange (200, 400 or 401), and the headers keep clients from
  // caching tokens.
  SimResponse response = json_response(answer.status, answer.body);
  response.set_header("Cache-Control", "no-store");
  response.set_header("Pragma", "no-cache");
  return response;
}

}  // namespace

QueryParams token_request_params(const SimRequest& request) {
  // Body values override query values of the same key through set. With code=a in the query and
  // code=b in the body, the result is b.
  QueryParams params = request.query;
  if (request.body.empty()) return params;
  const std::string type = request.header("Content-Type").value_or("");
  if (type.find("json") != std::string::npos) {
    // Parsing without exceptions gives a discarded value on bad JSON, which is not an object, so
    // only the query is used.
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_object()) {
      for (const auto& [key, value] : body.items()) {
        // Only string and integer values are taken; booleans, floats, arrays and nested objects
        // are ignored.
        if (value.is_string()) params.set(key, value.get<std::string>());
        if (value.is_number_integer()) params.set(key, std::to_string(value.get<long long>()));
      }
    }
    return params;
  }
  // Any other content type is read as a form body.
  const QueryParams form = QueryParams::parse(request.body);
  for (const auto& [key, value] : form.entries()) params.set(key, value);
  return params;
}

Json github_token_exchange(SimState& state, const QueryParams& params) {
  if (!client_ok(state, params)) {
    return github_oauth_error("incorrect_client_credentials",
                              "The client_id and/or client_secret passed are incorrect.");
  }
  std::string scope;
  // redeem_code checks the code against provider, client, redirect URI and PKCE verifier at the
  // current time, and fills scope on success.
  const CodeRedemption redemption = state.tokens.redeem_code(
      params.get("code").value_or(""), Provider::github, params.get("client_id").value_or(""),
      params.get("redirect_uri").value_or(""), params.get("code_verifier").value_or(""),
      state.clock_now(), &scope);
  if (redemption == CodeRedemption::redirect_mismatch) {
    return github_oauth_error(
        "redirect_uri_mismatch",
        "The redirect_uri MUST match the registered callback URL for this application.");
  }
  // Every other failure, and an empty configured token, answer as an unusable code. These error
  // bodies carry no status, because the caller answers 200 either way.
  if (redemption != CodeRedemption::ok || state.config.github_token.empty()) {
    return github_oauth_error("bad_verification_code", "The code passed is incorrect or expired.");
  }
  // Every sign-in through the simulator ends with the demo user's configured token.
  return Json{
      {"access_token", state.config.github_token}, {"token_type", "bearer"}, {"scope", scope}};
}

GitlabTokenAnswer gitlab_token_exchange(SimState& state, const QueryParams& params) {
  const Json invalid_grant{
      {"error", "invalid_grant"},
      {"error_description",
       "The provided authorization grant is invalid, expired, revoked, does not match the "
       "redirection URI used in the authorization request, or was issued to another client."}};
  if (!client_ok(state, params)) {
    return {401, Json{{"error", "invalid_client"},
                      {"error_description",
                       "Client authentication failed due to unknown client, no client "
                       "authentication included, or unsupported authentication method."}}};
  }
  const std::string grant_type = params.get("grant_type").value_or("");
  // pair is set on every path that reaches the success answer below.
  std::optional<GitlabTokenPair> pair;
  if (grant_type == "authorization_code") {
    std::string scope;
    const CodeRedemption redemption = state.tokens.redeem_code(
        params.get("code").value_or(""), Provider::gitlab, params.get("client_id").value_or(""),
        params.get("redirect_uri").value_or(""), params.get("code_verifier").value_or(""),
        state.clock_now(), &scope);
    // Unlike GitHub, every redemption failure, a redirect mismatch included, becomes the same
    // invalid_grant.
    if (redemption != CodeRedemption::ok) return {400, invalid_grant};
    pair = state.tokens.issue_gitlab_tokens(state.clock_now(), scope);
  } else if (grant_type == "refresh_token") {
    pair = state.tokens.refresh_gitlab_tokens(params.get("refresh_token").value_or(""),
                                              state.clock_now());
    // An empty result means the refresh token was not accepted.
    if (!pair) return {400, invalid_grant};
  } else {
    return {400, Json{{"error", "unsupported_grant_type"},
                      {"error_description",
                       "The authorization grant type is not supported by the authorization "
                       "server."}}};
  }
  // The body is built from the issued pair, including its scope and creation time.
  return {200, Json{{"access_token", pair->access_token},
                    {"token_type", "Bearer"},
                    {"expires_in", pair->expires_in},
                    {"refresh_token", pair->refresh_token},
                    {"scope", pair->scope},
                    {"created_at", pair->created_at}}};
}

void add_provider_routes(Router& router) {
  // GitHub's endpoints sit under "/web/github", while GitLab's keep their own paths.
  router.add_writer({"GET", "/web/github/login/oauth/authorize", Service::github_oauth,
                     AuthRule::none,
                     [](RequestContext& context) { return authorize(context, Provider::github); }});
  router.add_writer({"POST", "/web/github/login/oauth/access_token", Service::github_oauth,
                     AuthRule::none, github_access_token});
  router.add_writer({"GET", "/oauth/authorize", Service::gitlab_oauth, AuthRule::none,
                     [](RequestContext& context) { return authorize(context, Provider::gitlab); }});
  router.add_writer({"POST", "/oauth/token", Service::gitlab_oauth, AuthRule::none, gitlab_token});
}

}  // namespace notewell::sim::oauth
