#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/message.hpp"

namespace notewell::sim {

// Which simulated service a route belongs to: it decides the credentials, error bodies and
// extra headers of its responses.
enum class Service { github, gitlab, github_oauth, gitlab_oauth, site, assets, control };
enum class AuthRule { none, optional, required };
// Whether a route's handler may change the simulator's state. Readers are answered side by
// side; a writer runs alone.
enum class Access { reads, writes };

class RouteParams {
 public:
  void add(std::string name, std::string value);
  // Empty when absent; patterns guarantee the names their handlers read.
  const std::string& get(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, std::string>> values_;
};

struct RequestContext;
struct SimState;
using RouteHandler = std::function<SimResponse(RequestContext&)>;
// Lets a route decline a request its pattern fits, so that matching goes on to the next route.
using RouteGuard = std::function<bool(const SimState&, const RouteParams&)>;

// A pattern is a path of literal segments, "{name}" for one segment and, last, "{*name}" for
// the rest of the path (possibly empty). Segments compare after decoding, one by one.
struct Route {
  std::string method;
  std::string pattern;
  Service service = Service::github;
  AuthRule auth = AuthRule::none;
  RouteHandler handler;
  RouteGuard guard = {};
  Access access = Access::reads;

  std::string name() const { return method + " " + pattern; }
};

class Router {
 public:
  void add(Route route);
  // The same for a route whose handler changes the state (Access::writes).
  void add_writer(Route route);

  struct Match {
    const Route* route = nullptr;
    RouteParams params;
  };
  // The first route, in the order added, whose method and pattern fit and whose guard (if
  // any) accepts.
  std::optional<Match> match(const SimRequest& request, const SimState& state) const;
  const std::vector<Route>& routes() const { return routes_; }

 private:
  struct Compiled {
    std::vector<std::string> segments;
  };
  std::vector<Route> routes_;
  std::vector<Compiled> compiled_;
};

}  // namespace notewell::sim
