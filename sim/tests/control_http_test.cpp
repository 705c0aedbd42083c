/*
 * End-to-end tests of the simulator's /_sim control endpoints and of the cross-cutting HTTP
 * behaviour around the provider routes. They cover CORS, HEAD, fault plans and how they answer on
 * GitHub and GitLab paths, latency settings, per-route statistics, rate-limit reset, ticks, seeded
 * resets, state and the route list. ControlHttp adds set_faults on top of SimServerTest. Within a
 * test, an installed plan keeps applying to later requests until DELETE /_sim/faults removes it,
 * so tests delete it before reading back state they need unfaulted.
 */
#include "sim_server_fixture.hpp"

namespace notewell::sim::testing {
namespace {

using nlohmann::json;

class ControlHttp : public SimServerTest {
 protected:
  // The plan goes in a JSON body as {"plan": ...}. A fatal assertion here only returns from this
  // helper, so the calling test keeps running after a failed install.
  void set_faults(const std::string& plan) {
    const auto result = send("POST", "/_sim/faults", {}, json{{"plan", plan}}.dump());
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << result->body;
  }
};

TEST_F(ControlHttp, CorsAnswersPreflightsAndExposesHeaders) {
  // A preflight gets 204 with a wildcard origin. The requested header "x-custom" must come back in
  // Allow-Headers next to the fixed set, and the requested method must come back in Allow-Methods.
  const auto preflight = send("OPTIONS", "/notifications",
                              {{"Origin", "notewell-ui://app"},
                               {"Access-Control-Request-Method", "PATCH"},
                               {"Access-Control-Request-Headers", "authorization, x-custom"}});
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 204);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "*");
  const std::string allowed = preflight->get_header_value("Access-Control-Allow-Headers");
  for (const char* header : {"Authorization", "Content-Type", "Accept", "x-custom"}) {
    EXPECT_NE(allowed.find(header), std::string::npos) << header;
  }
  EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("PATCH"),
            std::string::npos);

  // These requests carry no credentials and include a path with no route, so the CORS and exposed
  // headers must also be present on error answers.
  for (const char* path : {"/notifications", "/api/v4/user", "/nowhere"}) {
    const auto result = send("GET", path, {{"Origin", "http://127.0.0.1:5173"}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), "*") << path;
    const std::string exposed = result->get_header_value("Access-Control-Expose-Headers");
    for (const char* header :
         {"Link", "X-Poll-Interval", "Last-Modified", "X-RateLimit-Remaining"}) {
      EXPECT_NE(exposed.find(header), std::string::npos) << header;
    }
  }
}

TEST_F(ControlHttp, HeadIsAnsweredLikeGet) {
  // HEAD runs the same route as GET and keeps its status and headers, but sends no body.
  const auto head = send("HEAD", "/notifications",
                         {{"Authorization", "Bearer " + std::string(demo::kGithubToken)}});
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_TRUE(head->body.empty());
  EXPECT_EQ(head->get_header_value("X-Poll-Interval"), "60");
}

TEST_F(ControlHttp, StatusFaultsUseEachProvidersErrorShape) {
  // A rule reads "kind=value:share@prefix", and share 1 makes it fire on every matching request.
  // GitHub errors carry documentation_url, and GitLab errors carry a "message" such as "502 Bad
  // Gateway".
  set_faults("status=503:1@/user,status=502:1@/api/v4");
  const auto github = github_get("/user");
  ASSERT_TRUE(github);
  EXPECT_EQ(github->status, 503);
  EXPECT_TRUE(json_of(github)["documentation_url"].is_string());
  const auto gitlab = gitlab_get("/api/v4/user");
  ASSERT_TRUE(gitlab);
  EXPECT_EQ(gitlab->status, 502);
  EXPECT_EQ(json_of(gitlab)["message"], "502 Bad Gateway");
  // Outside the prefixes nothing happens.
  EXPECT_EQ(github_get("/notifications")->status, 200);
}

TEST_F(ControlHttp, FaultsThatBreakTheTransport) {
  set_faults("drop:1@/notifications,malformed:1@/repos");
  // A drop fault gives no response at all, so the helper's result converts to false.
  EXPECT_FALSE(github_get("/notifications"));  // the connection is cut mid-response
  const auto malformed = github_get("/repos/acme-labs/rocket-engine");
  ASSERT_TRUE(malformed);
  EXPECT_EQ(malformed->status, 200);
  // A malformed fault keeps status 200 but sends a body that is not valid JSON, so json_of gives a
  // discarded value.
  EXPECT_TRUE(json_of(malformed).is_discarded());

  // A faulted PATCH did not happen: the thread stays unread.
  send("DELETE", "/_sim/faults");
  // The id is read only after the faults are cleared, because the earlier drop rule covers
  // /notifications.
  const std::string id = json_of(github_get("/notifications"))[0]["id"];
  set_faults("status=500:1@/notifications/threads");
  EXPECT_EQ(github("PATCH", "/notifications/threads/" + id)->status, 500);
  send("DELETE", "/_sim/faults");
  EXPECT_TRUE(json_of(github_get("/notifications/threads/" + id))["unread"].get<bool>());
}

TEST_F(ControlHttp, RateLimitExhaustionPerProvider) {
  // With no prefix the rule covers both providers. GitHub answers 403 with X-RateLimit-Remaining 0
  // and a rate-limit message, while GitLab answers 429 with Retry-After 60 and RateLimit-Remaining
  // 0.
  set_faults("ratelimit:1");
  const auto github = github_get("/user");
  ASSERT_TRUE(github);
  EXPECT_EQ(github->status, 403);
  EXPECT_EQ(github->get_header_value("X-RateLimit-Remaining"), "0");
  EXPECT_NE(json_of(github)["message"].get<std::string>().find("rate limit"), std::string::npos);
  const auto gitlab = gitlab_get("/api/v4/user");
  ASSERT_TRUE(gitlab);
  EXPECT_EQ(gitlab->status, 429);
  EXPECT_EQ(gitlab->get_header_value("Retry-After"), "60");
  EXPECT_EQ(gitlab->get_header_value("RateLimit-Remaining"), "0");
}

TEST_F(ControlHttp, DelaysAndLatencyStillAnswer) {
  // A 20 ms delay rule, 5 ms of fixed latency and 10 ms for GET /user only slow the request; the
  // answer is still 200.
  set_faults("delay=20:1");
  ASSERT_TRUE(send("PUT", "/_sim/latency", {}, R"({"fixed_ms": 5, "routes": {"GET /user": 10}})"));
  const json latency = json_of(send("GET", "/_sim/latency"));
  EXPECT_EQ(latency["fixed_ms"], 5);
  EXPECT_EQ(latency["routes"]["GET /user"], 10);
  EXPECT_EQ(github_get("/user")->status, 200);
  // A negative fixed_ms, a route value that is not a number, a top-level array and truncated JSON
  // are each refused with 400.
  for (const char* body :
       {R"({"fixed_ms": -1})", R"({"routes": {"GET /user": "slow"}})", "[1]", "{"}) {
    EXPECT_EQ(send("PUT", "/_sim/latency", {}, body)->status, 400) << body;
  }
  // Only one request went through the delay rule, GET /user; the control calls around it are not
  // faulted.
  EXPECT_EQ(json_of(send("GET", "/_sim/stats"))["faults"]["delay"], 1);
}

TEST_F(ControlHttp, FaultPlansAreValidated) {
  EXPECT_EQ(send("POST", "/_sim/faults", {}, R"({"plan": "explode:1"})")->status, 400);
  // A text/plain body is taken as the raw plan text, and "25%" is read as a share of 0.25.
  EXPECT_EQ(send("POST", "/_sim/faults", {{"Content-Type", "text/plain"}}, "drop:25%")->status,
            200);
  const json faults = json_of(send("GET", "/_sim/faults"));
  ASSERT_EQ(faults["rules"].size(), 1u);
  EXPECT_EQ(faults["rules"][0]["kind"], "drop");
  EXPECT_DOUBLE_EQ(faults["rules"][0]["share"].get<double>(), 0.25);
  // DELETE answers with the now-empty plan.
  EXPECT_TRUE(json_of(send("DELETE", "/_sim/faults"))["rules"].empty());
}

TEST_F(ControlHttp, StatsCountRequestsByRouteAndStatus) {
  // Expected tally: two authorised GET /user answered 200, one GET /user without credentials
  // answered 401, one GitLab events call filed under its "{id}" route template, one 404 under
  // "unmatched", and one dropped notifications request. That makes 6 counted requests.
  github_get("/user");
  github_get("/user");
  send("GET", "/user");
  gitlab_get("/api/v4/projects/4021/events?per_page=5");
  send("GET", "/api/v4/nothing-here");
  set_faults("drop:1@/notifications");
  github_get("/notifications");
  // Control requests like this one and the /_sim/faults call above are left out of the totals.
  send("GET", "/_sim/state");
  const json stats = json_of(send("GET", "/_sim/stats"));
  EXPECT_EQ(stats["routes"]["GET /user"]["by_status"]["200"], 2);
  EXPECT_EQ(stats["routes"]["GET /user"]["by_status"]["401"], 1);
  EXPECT_EQ(stats["routes"]["GET /user"]["total"], 3);
  EXPECT_EQ(stats["routes"]["GET /api/v4/projects/{id}/events"]["by_status"]["200"], 1);
  EXPECT_EQ(stats["routes"]["unmatched"]["by_status"]["404"], 1);
  // A dropped request has no status, so it is filed under "dropped" and also counted under
  // faults.drop.
  EXPECT_EQ(stats["routes"]["GET /notifications"]["by_status"]["dropped"], 1);
  EXPECT_EQ(stats["faults"]["drop"], 1);
  EXPECT_EQ(stats["total"], 6);  // control requests are not counted
  // DELETE answers with the cleared statistics, so total is back to 0.
  EXPECT_EQ(json_of(send("DELETE", "/_sim/stats"))["total"], 0);
}

TEST_F(ControlHttp, ClearingRateLimitsRenewsSpentBudgets) {
  // Anonymous requests get 60 successes before the 61st is refused with 403. After DELETE
  // /_sim/rate_limits the budget starts again, so one request leaves 59.
  const auto anonymous = [this] { return send("GET", "/repos/acme-labs/rocket-engine"); };
  for (int i = 0; i < 60; ++i) ASSERT_EQ(anonymous()->status, 200);
  EXPECT_EQ(anonymous()->status, 403);
  EXPECT_EQ(send("DELETE", "/_sim/rate_limits")->status, 200);
  const auto renewed = anonymous();
  ASSERT_TRUE(renewed);
  EXPECT_EQ(renewed->status, 200);
  EXPECT_EQ(renewed->get_header_value("X-RateLimit-Remaining"), "59");
}

TEST_F(ControlHttp, TickResetStateAndRoutes) {
  // count=3 runs three ticks. Each tick adds the GitHub and GitLab per-tick activities and moves
  // world time on one minute from test_start.
  const json ticked = json_of(send("POST", "/_sim/tick?count=3"));
  EXPECT_EQ(ticked["tick"], 3);
  EXPECT_EQ(ticked["activities"].size(),
            3u * (github_activities_per_tick + gitlab_activities_per_tick));
  EXPECT_EQ(ticked["world_time"], iso8601_millis(test_start + 3 * one_minute));
  // The count can also come from a JSON body, and it adds to the ticks already run: 3 + 2 = 5.
  EXPECT_EQ(json_of(send("POST", "/_sim/tick", {}, R"({"count": 2})"))["tick"], 5);
  // Counts of 0, 5000 and a non-number are refused with 400.
  for (const char* bad : {"/_sim/tick?count=0", "/_sim/tick?count=5000", "/_sim/tick?count=x"}) {
    EXPECT_EQ(send("POST", bad)->status, 400) << bad;
  }

  // This snapshot was taken after five ticks from the fixture's world. Equality after reset to
  // seed 7 plus five ticks only holds if the fixture started from seed 7 as well.
  const std::string before = github_get("/notifications?all=true")->body;
  const json reset = json_of(send("POST", "/_sim/reset", {}, R"({"seed": 7})"));
  EXPECT_EQ(reset["tick"], 0);
  send("POST", "/_sim/tick?count=5");
  EXPECT_EQ(github_get("/notifications?all=true")->body, before);
  send("POST", "/_sim/reset", {}, R"({"seed": 8})");
  // A different seed must build a different notification list.
  EXPECT_NE(github_get("/notifications?all=true")->body, before);

  const json state = json_of(send("GET", "/_sim/state"));
  EXPECT_EQ(state["seed"], 8);
  EXPECT_EQ(state["base_url"], base());
  EXPECT_GT(state["github"]["threads"].get<int>(), 50);
  // The demo GitLab projects are listed with their web URL under base() and their numeric id, in
  // the order of demo::kGitlabProjects.
  EXPECT_EQ(state["demo_gitlab_projects"][0],
            json({{"url", base() + "/platform/backend/api-gateway"}, {"id", 4021}}));
  EXPECT_EQ(state["demo_gitlab_projects"].size(), demo::kGitlabProjects.size());
  const json routes = json_of(send("GET", "/_sim/routes"));
  EXPECT_NE(std::ranges::find(routes["routes"], "GET /notifications"), routes["routes"].end());
  EXPECT_EQ(json_of(send("GET", "/_sim/health"))["ok"], true);
}

}  // namespace
}  // namespace notewell::sim::testing
