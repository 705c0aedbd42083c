/*
 * Serves POST /graphql for a single query shape, a discussion search. graphql parses the JSON
 * body, passes the query text to parse_discussion_search and the search text to
 * parse_search_terms. It then scans the discussions of every repo the caller may read, filters
 * them by repo, title and update window, sorts newest first and renders up to `first` hits.
 * discussion_json trims comments and replies to the requested last counts and renders people with
 * author_json. Problems with the query come back as status 200 with an errors array; only a body
 * that is not a JSON object gets 400.
 */
#include <algorithm>

#include "github/github_common.hpp"
#include "github/graphql_search.hpp"
#include "github/search_terms.hpp"
#include "http/responses.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::github {
namespace {

// Answers with status 200, a null data field and one error message.
SimResponse graphql_errors(std::string_view message) {
  return json_response(
      200, Json{{"data", nullptr}, {"errors", Json::array({Json{{"message", message}}})}});
}

// Public repos are always readable. A private repo needs an authenticated caller, and when
// private_repo_needs_pat is set, OAuth tokens are refused as well. An unreadable repo is skipped
// silently rather than reported.
bool may_read(const RequestContext& context, const GithubRepo& repo) {
  if (!repo.is_private) return true;
  return context.identity.authenticated && !(context.state.config.private_repo_needs_pat &&
                                             context.identity.kind == TokenKind::oauth);
}

// Every account kind other than bot, organisations included, gets __typename "User".
Json author_json(const RequestContext& context, AccountIndex index) {
  const GithubAccount& account = context.state.world.github.accounts[index];
  // GraphQL names apps' bots without the "[bot]" suffix of the REST API.
  std::string login = account.login;
  if (account.kind == AccountKind::bot && login.ends_with("[bot]")) {
    login.resize(login.size() - 5);
  }
  return Json{{"login", login},
              {"avatarUrl", github_json::avatar_url(json_context(context), index)},
              {"__typename", account.kind == AccountKind::bot ? "Bot" : "User"}};
}

Json discussion_json(const RequestContext& context, std::size_t repo,
                     const GithubDiscussion& discussion, const DiscussionSearchRequest& request) {
  const GithubWorld& github = context.state.world.github;
  // Keeps only the last `count` comments. For example, 5 comments with comments_last 2 give
  // first_comment 3, so indexes 3 and 4 are rendered. When count is at least the size, rendering
  // starts at 0.
  const auto count = static_cast<std::size_t>(request.comments_last);
  const std::size_t first_comment =
      discussion.comments.size() > count ? discussion.comments.size() - count : 0;
  Json comment_edges = Json::array();
  for (std::size_t i = first_comment; i < discussion.comments.size(); ++i) {
    const GithubDiscussionComment& comment = discussion.comments[i];
    // Replies are trimmed the same way per comment. With the default replies_last of 1, only each
    // comment's final reply is kept.
    const auto reply_count = static_cast<std::size_t>(request.replies_last);
    const std::size_t first_reply =
        comment.replies.size() > reply_count ? comment.replies.size() - reply_count : 0;
    Json reply_edges = Json::array();
    for (std::size_t r = first_reply; r < comment.replies.size(); ++r) {
      const GithubDiscussionReply& reply = comment.replies[r];
      reply_edges.push_back(Json{{"node", Json{{"databaseId", reply.database_id},
                                               {"createdAt", iso8601_seconds(reply.created_at)},
                                               {"author", author_json(context, reply.author)},
                                               {"bodyText", reply.body}}}});
    }
    comment_edges.push_back(Json{{"node", Json{{"author", author_json(context, comment.author)},
                                               {"bodyText", comment.body},
                                               {"databaseId", comment.database_id},
                                               {"createdAt", iso8601_seconds(comment.created_at)},
                                               {"replies", Json{{"edges", reply_edges}}}}}});
  }
  // isAnswered is true whenever answer_id holds a value.
  return Json{
      {"viewerSubscription", discussion.viewer_subscription},
      {"title", discussion.title},
      {"url", context.state.urls.github_web("/" + repo_full_name(github, github.repos[repo]) +
                                            "/discussions/" + std::to_string(discussion.number))},
      {"isAnswered", discussion.answer_id.has_value()},
      {"comments", Json{{"edges", comment_edges}}}};
}

SimResponse graphql(RequestContext& context) {
  // The third argument turns off parse exceptions, so bad JSON yields a discarded value instead of
  // throwing.
  const auto body = nlohmann::json::parse(context.request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return github_error(400, "Problems parsing JSON");
  const auto query = body.find("query");
  if (query == body.end() || !query->is_string()) {
    // Unlike graphql_errors, this response has no data key.
    return json_response(
        200,
        Json{{"errors",
              Json::array({Json{
                  {"message", "A query attribute must be specified and must be a string."}}})}});
  }
  const Result<DiscussionSearchRequest> parsed = parse_discussion_search(query->get<std::string>());
  if (!parsed) return graphql_errors(parsed.error().message);
  const DiscussionSearchRequest& request = parsed.value();
  const Result<SearchTerms> parsed_terms = parse_search_terms(request.search_text);
  if (!parsed_terms) return graphql_errors("Invalid search query: " + request.search_text);
  const SearchTerms& terms = parsed_terms.value();

  const GithubWorld& github = context.state.world.github;
  // discussion points into repo.discussions. It stays valid because this handler only reads the
  // world.
  struct Hit {
    std::size_t repo;
    const GithubDiscussion* discussion;
  };
  std::vector<Hit> hits;
  for (std::size_t r = 0; r < github.repos.size(); ++r) {
    const GithubRepo& repo = github.repos[r];
    if (!may_read(context, repo)) continue;
    // A repo qualifier "owner/name" is split at its first slash. A repo is kept only when
    // find_repo resolves that pair to the current index.
    if (!terms.repo.empty()) {
      const auto slash = terms.repo.find('/');
      if (find_repo(github, terms.repo.substr(0, slash), terms.repo.substr(slash + 1)) != r) {
        continue;
      }
    }
    for (const auto& discussion : repo.discussions) {
      if (!title_matches(terms, discussion.title)) continue;
      // Both ends of the update window are exclusive.
      if (terms.updated_after && discussion.updated_at <= *terms.updated_after) continue;
      if (terms.updated_before && discussion.updated_at >= *terms.updated_before) continue;
      hits.push_back({r, &discussion});
    }
  }
  // The stable sort keeps repo order, then discussion order, among hits with equal timestamps.
  std::ranges::stable_sort(hits, [](const Hit& a, const Hit& b) {
    return a.discussion->updated_at > b.discussion->updated_at;
  });
  Json edges = Json::array();
  // first is bounded to 1..100 by the parser, so the cast cannot yield a huge limit.
  for (std::size_t i = 0; i < hits.size() && i < static_cast<std::size_t>(request.first); ++i) {
    edges.push_back(
        Json{{"node", discussion_json(context, hits[i].repo, *hits[i].discussion, request)}});
  }
  return json_response(200, Json{{"data", Json{{"search", Json{{"edges", edges}}}}}});
}

}  // namespace

void add_graphql_routes(Router& router) {
  // Registered with AuthRule::required, so may_read only decides access to private repos.
  router.add({"POST", "/graphql", Service::github, AuthRule::required, graphql});
}

}  // namespace notewell::sim::github
