/*
 * Drives follow_sign_in against an in-memory FakeWeb that maps exact addresses to canned answers
 * and logs the Cookie header of each request, then checks a full walk, the reason each broken walk
 * gives, and the joining of hand-over queries into a deep link.
 */
#include "demo_browser.hpp"

#include <gtest/gtest.h>

#include <map>

namespace notewell::demo {
namespace {

struct Visit {
  std::string address;
  std::string cookies;
};

// A fake web: answers by address and records every visit with the cookies it carried.
struct FakeWeb {
  std::map<std::string, PageAnswer> pages;
  std::vector<Visit> visits;

  FetchPage fetch() {
    return [this](const std::string& address, const std::string& cookies) -> Result<PageAnswer> {
      visits.push_back({address, cookies});
      const auto found = pages.find(address);
      // Any address without a canned answer fails like an unreachable host, which is how the
      // empty-pages case is produced.
      if (found == pages.end()) return Error{"connection refused"};
      return found->second;
    };
  }
};

constexpr std::string_view site = "http://127.0.0.1:8000";
constexpr std::string_view provider = "http://127.0.0.1:9000";

std::string at(std::string_view origin, std::string_view path) {
  return std::string(origin) + std::string(path);
}

TEST(DemoBrowser, FollowsTheSignInAndCarriesEachOriginsCookiesBack) {
  FakeWeb web;
  web.pages[at(site, "/auth/github/login?from_app=true")] = {
      302, at(provider, "/authorize?state=s1"), {"signin=abc; HttpOnly; Path=/auth/", "bad"}};
  web.pages[at(provider, "/authorize?state=s1")] = {
      302, at(site, "/auth/github/callback?code=c&state=s1"), {"provider_session=p"}};
  // A relative redirect resolves against the page that sent it.
  web.pages[at(site, "/auth/github/callback?code=c&state=s1")] = {
      303, "/deeplink?github_access_token=t", {}};

  const auto ended = follow_sign_in(at(site, "/auth/github/login?from_app=true"),
                                    at(site, "/deeplink"), web.fetch());

  ASSERT_TRUE(ended) << ended.error().message;
  EXPECT_EQ(ended.value(), at(site, "/deeplink?github_access_token=t"));
  // Three visits: the last redirect matches the stop prefix, so the hand-over page itself is never
  // fetched.
  ASSERT_EQ(web.visits.size(), 3U);
  EXPECT_EQ(web.visits[0].cookies, "");
  EXPECT_EQ(web.visits[1].cookies, "");  // the site's cookie stays with the site
  // Only the name and value come back, with the HttpOnly and Path attributes dropped.
  EXPECT_EQ(web.visits[2].cookies, "signin=abc");
}

TEST(DemoBrowser, StopsWithAReasonWhenTheWalkGoesWrong) {
  const std::string start = at(site, "/auth/gitlab/login?from_app=true");
  // Each case pairs a fake web with a piece of the error message the walk should end with.
  const struct {
    std::string_view what;
    std::map<std::string, PageAnswer> pages;
    std::string_view reason;
  } cases[] = {
      {"an error page", {{start, {400, "", {}}}}, "answered 400"},
      {"a redirect without a target", {{start, {302, "", {}}}}, "answered 302"},
      {"an unreachable page", {}, "connection refused"},
      {"a redirect loop", {{start, {302, start, {}}}}, "did not end"},
      {"a redirect to a non-address", {{start, {302, "elsewhere", {}}}}, "unusable address"},
  };
  for (const auto& c : cases) {
    FakeWeb web{c.pages, {}};
    // With max_redirects 3 the looping case is fetched four times before "did not end".
    const auto ended = follow_sign_in(start, at(site, "/deeplink"), web.fetch(), 3);
    ASSERT_FALSE(ended) << c.what;
    // Only a substring of the message is required, so surrounding wording may change.
    EXPECT_NE(ended.error().message.find(c.reason), std::string::npos)
        << c.what << ": " << ended.error().message;
  }
}

TEST(DemoBrowser, DeepLinkJoinsTheQueriesOfTheHandOverPages) {
  // The page with no query adds nothing, and the "#top" fragment is dropped from the last one.
  EXPECT_EQ(deep_link_from_pages(
                "notewell", {at(site, "/deeplink?github_access_token=g"), at(site, "/deeplink"),
                             at(site,
                                "/deeplink?gitlab_access_token=a&"
                                "gitlab_expires_in=9#top")}),
            "notewell://github_access_token=g&gitlab_access_token=a&gitlab_expires_in=9");
}

}  // namespace
}  // namespace notewell::demo
