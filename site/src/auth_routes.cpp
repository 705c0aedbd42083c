/*
 * Serves OAuth sign-in for GitHub and GitLab and a GitLab token refresh endpoint. A login request
 * creates a SignInState, seals it into a cookie with `context.cookie_key` and redirects to the
 * provider; the callback clears that cookie, checks the provider's answer, the cookie and its
 * `state`, trades the code for tokens through `context.post_form`, and redirects to a hand-over
 * page that carries the tokens. The refresh route forwards a GitLab refresh token to the provider
 * and answers with JSON, opening it to allowed origins through CORS. All handlers share the
 * SiteContext captured by reference in `add_auth_routes`.
 */
#include "auth_routes.hpp"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "crypto.hpp"
#include "oauth_flow.hpp"
#include "pages.hpp"
#include "token_answers.hpp"

namespace notewell::site {
namespace {

void no_store(httplib::Response& response) {
  response.set_header("Cache-Control", "no-store");
  response.set_header("Pragma", "no-cache");
}

// Every failure page here is uncached, sent with the site's page CSP and rendered as HTML.
void error_page(httplib::Response& response, int status, std::string_view heading,
                std::string_view explanation) {
  response.status = status;
  no_store(response);
  response.set_header("Content-Security-Policy", kPageCsp);
  response.set_content(sign_in_error_page(heading, explanation), "text/html; charset=utf-8");
}

// 503 when the provider has no client configured; the text names the provider.
void not_configured(httplib::Response& response, Provider provider) {
  const std::string name(provider_name(provider));
  error_page(response, 503, name + " sign-in is not available",
             "This site has no " + name + " application configured.");
}

void login(const SiteContext& context, Provider provider, const httplib::Request& request,
           httplib::Response& response) {
  if (!context.config.client(provider).configured()) return not_configured(response, provider);
  // Only the exact value "true" marks a sign-in as started from the app; a missing or any other
  // value means false.
  const bool from_app = request.get_param_value("from_app") == "true";
  const SignInState sign_in = start_sign_in(provider, from_app, context.clock());
  no_store(response);
  // The cookie holds the sealed state, so the callback can recover the verifier and state only
  // with the same cookie key.
  response.set_header("Set-Cookie",
                      sign_in_set_cookie(provider, seal_sign_in(sign_in, context.cookie_key),
                                         context.secure_cookies()));
  response.set_redirect(authorize_url(context.config, context.public_url, sign_in), 302);
}

// The clock counts milliseconds; integer division truncates, so 1 500 ms gives 1 s.
std::int64_t now_seconds(const SiteContext& context) { return context.clock() / 1000; }

void callback(const SiteContext& context, Provider provider, const httplib::Request& request,
              httplib::Response& response) {
  const std::string name(provider_name(provider));
  // Whatever happens next, this sign-in is over: its cookie goes.
  response.set_header("Set-Cookie", sign_in_clear_cookie(provider, context.secure_cookies()));
  if (!context.config.client(provider).configured()) return not_configured(response, provider);
  // A provider-reported failure is shown with its description when given, otherwise with its bare
  // error code.
  if (request.has_param("error")) {
    const std::string reason = request.has_param("error_description")
                                   ? request.get_param_value("error_description")
                                   : request.get_param_value("error");
    return error_page(response, 400, name + " did not sign you in", name + " answered: " + reason);
  }
  const auto cookie =
      cookie_value(request.get_header_value("Cookie"), sign_in_cookie_name(provider));
  // No cookie, or one that `open_sign_in` rejects for this provider at this time, both end on the
  // expired page.
  const auto sign_in =
      cookie ? open_sign_in(*cookie, context.cookie_key, provider, context.clock()) : std::nullopt;
  if (!sign_in) {
    return error_page(response, 400, "This sign-in has expired",
                      "It took longer than ten minutes, or it was started in another browser. "
                      "Please start again.");
  }
  // The `state` in the query must match the one sealed in this browser's cookie, compared in
  // constant time.
  if (!constant_time_equal(request.get_param_value("state"), sign_in->state)) {
    return error_page(response, 400, "This sign-in does not match",
                      "The answer from " + name +
                          " does not belong to the sign-in started in this browser. Please "
                          "start again.");
  }
  const std::string code = request.get_param_value("code");
  if (code.empty()) {
    return error_page(response, 400, name + " did not sign you in",
                      name + " sent no authorisation code.");
  }
  // The code goes to the provider together with the PKCE verifier that was kept in the cookie.
  const ProviderAnswer answer =
      context.post_form(token_endpoint(context.config, provider),
                        code_exchange_form(context.config, context.public_url, provider, code,
                                           sign_in->code_verifier));
  if (!answer.reached) {
    return error_page(response, 502, name + " could not be reached",
                      "The sign-in could not be completed. Please try again in a moment.");
  }
  std::string destination;
  // Only a 2xx answer is parsed: 201 / 100 is 2 and passes, 400 / 100 is 4 and falls through with
  // an empty destination.
  if (answer.status / 100 == 2) {
    if (provider == Provider::kGithub) {
      if (const auto token = parse_github_token_answer(answer.body)) {
        destination = github_handover_url(context.public_url, sign_in->from_app, *token);
      }
    } else if (const auto tokens = parse_gitlab_token_answer(answer.body, now_seconds(context))) {
      destination = gitlab_handover_url(context.public_url, sign_in->from_app, *tokens);
    }
  }
  // Empty here means a non-2xx status or a body that did not parse; any OAuth error text in the
  // body is shown to the user.
  if (destination.empty()) {
    const std::string reason = oauth_error_text(answer.body);
    return error_page(
        response, 502, name + " refused the sign-in",
        reason.empty() ? name + " did not hand out a token." : name + " answered: " + reason);
  }
  no_store(response);
  response.set_redirect(destination, 302);
}

bool cors_allowed(const SiteContext& context, const std::string& origin) {
  // A request without an Origin header never gets CORS access.
  if (origin.empty()) return false;
  // Origins are matched as exact strings, first the site's own and then each configured extra one.
  if (origin == context.public_url.origin) return true;
  for (const std::string& allowed : context.config.extra_cors_origins) {
    if (origin == allowed) return true;
  }
  return false;
}

void add_cors(const SiteContext& context, const httplib::Request& request,
              httplib::Response& response) {
  const std::string origin = request.get_header_value("Origin");
  // `Vary: Origin` is sent on every answer, since whether the allow header appears depends on the
  // request's origin.
  response.set_header("Vary", "Origin");
  if (cors_allowed(context, origin)) response.set_header("Access-Control-Allow-Origin", origin);
}

void json_error(httplib::Response& response, int status, std::string_view error) {
  response.status = status;
  response.set_content(nlohmann::json{{"error", error}}.dump(), "application/json");
}

void refresh(const SiteContext& context, const httplib::Request& request,
             httplib::Response& response) {
  add_cors(context, request, response);
  no_store(response);
  if (!context.config.gitlab.configured()) return json_error(response, 503, "not_configured");
  // The token is read from the raw request target with `raw_query_value`, not from the parsed
  // parameters.
  const auto refresh_token = raw_query_value(request.target, "refresh_token");
  if (!refresh_token || refresh_token->empty()) {
    return json_error(response, 400, "missing_refresh_token");
  }
  const ProviderAnswer answer =
      context.post_form(token_endpoint(context.config, Provider::kGitlab),
                        gitlab_refresh_form(context.config, context.public_url, *refresh_token));
  // An unreachable provider or any 5xx becomes 502; other non-2xx statuses and unparsable bodies
  // become a 400 `refresh_refused`.
  if (!answer.reached || answer.status >= 500) {
    return json_error(response, 502, "provider_unavailable");
  }
  const auto tokens = answer.status / 100 == 2
                          ? parse_gitlab_token_answer(answer.body, now_seconds(context))
                          : std::nullopt;
  if (!tokens) return json_error(response, 400, "refresh_refused");
  response.status = 200;
  // The answer carries the new access and refresh tokens with `expires_in` and `created_at` as
  // parsed.
  response.set_content(nlohmann::json{{"access_token", tokens->access_token},
                                      {"refresh_token", tokens->refresh_token},
                                      {"expires_in", tokens->expires_in},
                                      {"created_at", tokens->created_at}}
                           .dump(),
                       "application/json");
}

// The preflight always answers 204, but grants GET and a 600-second cache only to allowed origins.
void refresh_preflight(const SiteContext& context, const httplib::Request& request,
                       httplib::Response& response) {
  add_cors(context, request, response);
  response.status = 204;
  if (cors_allowed(context, request.get_header_value("Origin"))) {
    response.set_header("Access-Control-Allow-Methods", "GET");
    response.set_header("Access-Control-Max-Age", "600");
  }
}

}  // namespace

void add_auth_routes(httplib::Server& server, const SiteContext& context) {
  for (const Provider provider : {Provider::kGithub, Provider::kGitlab}) {
    // Gives "/auth/" followed by the provider's slug, the prefix of that provider's login and
    // callback routes.
    const std::string prefix = "/auth/" + std::string(provider_slug(provider));
    // `context` is captured by reference, so it must outlive the server; `provider` is copied for
    // each loop pass.
    server.Get(prefix + "/login", [&context, provider](const auto& request, auto& response) {
      login(context, provider, request, response);
    });
    server.Get(prefix + "/callback", [&context, provider](const auto& request, auto& response) {
      callback(context, provider, request, response);
    });
  }
  server.Get("/auth/gitlab/refresh", [&context](const auto& request, auto& response) {
    refresh(context, request, response);
  });
  server.Options("/auth/gitlab/refresh", [&context](const auto& request, auto& response) {
    refresh_preflight(context, request, response);
  });
}

}  // namespace notewell::site
