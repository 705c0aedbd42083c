/*
 * Turns one page message into exactly one answer. route refuses senders outside the page origin or
 * lacking the run's key. dispatch then answers the platform query itself, runs a handler from a
 * fixed table, sends the autostart prefix to start_at_login, or passes the request to the
 * application. Handlers check arguments before touching Facilities.
 */
#include "core/bridge_router.hpp"

#include <array>
#include <utility>

#include "core/autostart.hpp"
#include "core/config.hpp"
#include "core/open_scope.hpp"

namespace notewell::bridge {
namespace {

using nlohmann::json;

// Lives only for one handler call. reply refers to dispatch's own Reply, so a handler that moves
// it out (open) takes over the duty to answer.
struct Call {
  const Sender& sender;
  const Request& request;
  Facilities& facilities;
  Reply& reply;
};

void answer_null(Call& call) { call.reply(json(nullptr)); }

// The event is emitted before check_for_update runs, and the payload is null when absent.
void emit(Call& call) {
  const std::string& name = call.request.name;
  auto event = required_string(call.request.args, "event", name);
  if (!event) return call.reply(event.error());
  if (!is_valid_event_name(event.value()))
    return call.reply(Error{std::string(event_name_message)});
  const json payload = call.request.args.value("payload", json(nullptr));
  call.facilities.emit(event.value(), call.sender.window_label, payload);
  if (event.value() == "check-for-update") call.facilities.check_for_update();
  answer_null(call);
}

// No answer here: open_external owns the reply, and answering null as well would answer twice.
void open(Call& call) {
  auto path = required_string(call.request.args, "path", call.request.name);
  if (!path) return call.reply(path.error());
  if (!is_open_allowed(path.value())) return call.reply(Error{open_refusal_message(path.value())});
  call.facilities.open_external(path.value(), std::move(call.reply));
}

// Only the main window listening on the deep-link event signals readiness. Other listens are just
// acknowledged, and nothing is registered.
void listen(Call& call) {
  auto event = required_string(call.request.args, "event", call.request.name);
  if (!event) return call.reply(event.error());
  if (event.value() == deep_link_event && call.sender.main_window) {
    call.facilities.deep_link_listener_ready();
  }
  answer_null(call);
}

// Both arguments are checked before notify, so a bad body blocks the call even with a good title.
void notify(Call& call) {
  const std::string& name = call.request.name;
  auto title = optional_string(call.request.args, "title", name);
  if (!title) return call.reply(title.error());
  auto body = optional_string(call.request.args, "body", name);
  if (!body) return call.reply(body.error());
  call.facilities.notify(title.value().value_or(""), body.value().value_or(""));
  answer_null(call);
}

void start_dragging(Call& call) {
  call.facilities.start_dragging(call.sender.window_label);
  answer_null(call);
}

void toggle_maximize(Call& call) {
  call.facilities.toggle_maximize(call.sender.window_label);
  answer_null(call);
}

// Any window's screen is validated, but only the main window's is reported.
void painted(Call& call) {
  auto screen = required_string(call.request.args, "screen", call.request.name);
  if (!screen) return call.reply(screen.error());
  if (call.sender.main_window) call.facilities.screen_painted(screen.value());
  answer_null(call);
}

struct Facility {
  std::string_view name;
  void (*handle)(Call&);
};

// Searched linearly by exact name; adding a facility also means raising the array size.
const std::array<Facility, 7> facility_table{{
    {emit_facility, emit},
    {open_facility, open},
    {listen_facility, listen},
    {notify_facility, notify},
    {start_dragging_facility, start_dragging},
    {toggle_maximize_facility, toggle_maximize},
    {painted_facility, painted},
}};

// Turns autostart results into reply values: a bool becomes JSON true or false, a successful
// Status becomes null, and errors pass through.
Result<json> as_json(const Result<bool>& result) {
  if (!result) return result.error();
  return json(result.value());
}

Result<json> as_json(const Status& status) {
  if (!status) return status.error();
  return json(nullptr);
}

}  // namespace

std::string page_origin(std::string_view dev_server_url) {
  return std::string(dev_server_url.empty() ? config::document_origin : dev_server_url);
}

bool is_own_page(std::string_view uri, std::string_view origin) {
  if (origin.empty() || !uri.starts_with(origin)) return false;
  return uri.size() == origin.size() || uri[origin.size()] == '/';
}

// Keeps a reference to facilities, which must outlive the router.
Router::Router(RouterSettings settings, Facilities& facilities)
    : settings_(std::move(settings)), facilities_(facilities) {}

bool Router::is_own_page(std::string_view uri) const {
  return bridge::is_own_page(uri, settings_.page_origin);
}

void Router::route(const Sender& sender, std::string_view message, Reply reply) {
  auto request = parse_request(message);
  // Only our own documents may talk to the shell, and of them only the frame the bridge script
  // runs in (it signs with the page key), not a frame embedded from elsewhere.
  if (!is_own_page(sender.page_uri) ||
      (request && !carries_page_key(request.value(), settings_.page_key))) {
    return reply(Error{std::string(foreign_sender_message)});
  }
  // Reached only from our page, so a malformed message gets its parse error; its key was never
  // readable.
  if (!request) return reply(request.error());
  dispatch(sender, request.value(), std::move(reply));
}

void Router::dispatch(const Sender& sender, const Request& request, Reply reply) {
  const std::string& name = request.name;
  if (name == platform_facility) return reply(json(settings_.platform_name));
  for (const Facility& facility : facility_table) {
    if (facility.name != name) continue;
    Call call{sender, request, facilities_, reply};
    return facility.handle(call);
  }
  // The operation is whatever follows the prefix, possibly empty.
  if (name.starts_with(autostart_prefix)) {
    return start_at_login(std::string_view(name).substr(autostart_prefix.size()), std::move(reply));
  }
  facilities_.app_command(request, std::move(reply));
}

void Router::start_at_login(std::string_view operation, Reply reply) {
  const bool query = operation == "is_enabled";
  if (!query && operation != "enable" && operation != "disable") {
    return reply(Error{command_not_found(std::string(autostart_prefix) + std::string(operation))});
  }
  const StartAtLogin& setting = settings_.start_at_login;
  // Such runs touch no file and start no background work.
  if (setting.leaves_desktop_alone) return reply(query ? json(false) : json(nullptr));
  // Built here and moved into the work, so the background task never reads the router's settings.
  autostart::Entry entry(setting.entry_file, setting.program, setting.entry_contents);
  const bool enable = operation == "enable";
  facilities_.run_in_background(
      [entry = std::move(entry), query, enable]() -> Result<json> {
        if (query) return as_json(entry.is_enabled());
        return as_json(enable ? entry.enable() : entry.disable());
      },
      std::move(reply));
}

}  // namespace notewell::bridge
