/*
 * Connects each window's page to the bridge router and carries out what the router asks.
 * attach_bridge injects the bridge script with the window's label and page key and registers a
 * message handler; each message is routed with a sender built from the view's URI, its label and
 * whether it is the main window. The answer goes through a Reply that keeps the WebKit reply and
 * JavaScript context alive. GtkFacilities performs the router's actions with GTK, WebKit and GIO,
 * and deliver_event sends events to every window showing one of the app's own pages.
 */
#include <jsc/jsc.h>

#include <filesystem>
#include <thread>

#include "core/autostart.hpp"
#include "core/embedded_documents.hpp"
#include "core/open_scope.hpp"
#include "gtk_app_impl.hpp"
#include "gtk_dispatch.hpp"
#include "gtk_private_files.hpp"

namespace notewell::gtk {
namespace {

// Must match the detail in the signal name connected in attach_bridge.
constexpr const char* handler_name = "notewell";

std::string to_script_json(const nlohmann::json& value) {
  // Compact output without ASCII escaping; invalid UTF-8 is replaced instead of throwing, so a bad
  // string does not abort a reply or an event.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Answers are built in the JavaScript context the request came from, possibly later (from a
// background task), so both are kept alive until then.
struct PendingReply {
  Owned<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply;
  Object<JSCContext> context;
};

Reply make_reply(WebKitScriptMessageReply* raw, JSCValue* request) {
  // Shared so the Reply stays copyable as a std::function while every copy answers through the
  // same WebKit reply.
  auto pending = std::make_shared<PendingReply>();
  pending->reply.reset(webkit_script_message_reply_ref(raw));
  pending->context.reset(JSC_CONTEXT(g_object_ref(jsc_value_get_context(request))));
  return [pending](Result<nlohmann::json> result) {
    // A failed result becomes a JavaScript error with its message; otherwise the JSON is rebuilt
    // as a value in the request's own context.
    if (!result) {
      webkit_script_message_reply_return_error_message(pending->reply.get(),
                                                       result.error().message.c_str());
      return;
    }
    Object<JSCValue> value(
        jsc_value_new_from_json(pending->context.get(), to_script_json(result.value()).c_str()));
    webkit_script_message_reply_return_value(pending->reply.get(), value.get());
  };
}

void start_dragging_window(Window& window) {
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  int x = 0;
  int y = 0;
  // Root-window coordinates of the pointer, which begin_move_drag takes along with button 1.
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkModifierType mask{};
  gdk_window_get_device_position(gdk_get_default_root_window(), pointer, nullptr, nullptr, &mask);
  // A quick click may arrive after the button is already up; a drag then would swallow the
  // next click.
  if ((mask & GDK_BUTTON1_MASK) == 0) return;
  gtk_window_begin_move_drag(window.impl().window, 1, x, y, GDK_CURRENT_TIME);
}

void toggle_window_maximized(Window& window) {
  GtkWindow* native = window.impl().window;
  if (gtk_window_is_maximized(native)) {
    gtk_window_unmaximize(native);
  } else {
    gtk_window_maximize(native);
  }
}

// The facilities as GTK and WebKit carry them out; the router has already checked the sender
// and the arguments.
class GtkFacilities final : public bridge::Facilities {
 public:
  explicit GtkFacilities(App::Impl& app) : app_(app) {}

  void emit(std::string_view event, const std::string& sender_label,
            const nlohmann::json& payload) override {
    // A theme event also recolours every window's background before it is passed on to the pages.
    if (event == "theme") follow_main_page_theme(app_, sender_label, payload);
    deliver_event(app_, event, sender_label, payload);
  }
  void check_for_update() override { start_update_check(app_); }
  void open_external(const std::string& uri, Reply reply) override {
    gtk::open_external(uri, [reply = std::move(reply)](const Status& status) {
      // Success is answered with JSON null; a refusal or a launch failure carries its error.
      reply(status ? Result<nlohmann::json>(nlohmann::json(nullptr))
                   : Result<nlohmann::json>(status.error()));
    });
  }
  void deep_link_listener_ready() override { app_.deep_links().listener_ready(); }
  void notify(const std::string& title, const std::string& body) override {
    post_notification(app_.options().product_name, title, body);
  }
  void start_dragging(const std::string& window_label) override {
    // An unknown label does nothing.
    if (Window* window = app_.windows().find(window_label)) start_dragging_window(*window);
  }
  void toggle_maximize(const std::string& window_label) override {
    if (Window* window = app_.windows().find(window_label)) toggle_window_maximized(*window);
  }
  void screen_painted(const std::string& screen) override { gtk::screen_painted(app_, screen); }
  void run_in_background(std::function<Result<nlohmann::json>()> work, Reply reply) override {
    // The work runs on a detached thread and its result is handed back through run_on_main, so the
    // reply is sent from the main thread.
    std::thread([work = std::move(work), reply = std::move(reply)]() mutable {
      Result<nlohmann::json> result = work();
      run_on_main([reply = std::move(reply), result = std::move(result)]() { reply(result); });
    }).detach();
  }
  void app_command(const bridge::Request& request, Reply reply) override {
    app_.handle_command(request, std::move(reply));
  }

 private:
  App::Impl& app_;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* raw,
                    gpointer data) {
  auto& window = *static_cast<Window*>(data);
  App::Impl& app = *window.impl().app;
  const char* uri = webkit_web_view_get_uri(window.impl().view);
  // The sender's URI is what the view shows now; with none it is an empty string.
  const bridge::Sender sender{uri != nullptr ? uri : "", window.label(),
                              app.windows().is_main(window)};
  // If the value cannot be turned into JSON the router gets an empty string.
  CharPtr json(jsc_value_to_json(value, 0));
  app.router().route(sender, json ? json.get() : "", make_reply(raw, value));
  // TRUE tells WebKit the reply will be given, now or later through the Reply.
  return TRUE;
}

}  // namespace

std::unique_ptr<bridge::Facilities> make_facilities(App::Impl& app) {
  return std::make_unique<GtkFacilities>(app);
}

bridge::RouterSettings router_settings(const ShellOptions& options) {
  bridge::StartAtLogin start_at_login;
  start_at_login.leaves_desktop_alone = options.leaves_desktop_alone;
  start_at_login.program = executable_path();
  // The autostart entry runs this executable followed by the configured autostart arguments.
  std::vector<std::string> arguments{start_at_login.program.string()};
  arguments.insert(arguments.end(), options.autostart_arguments.begin(),
                   options.autostart_arguments.end());
  start_at_login.entry_file =
      autostart::xdg_autostart_path(g_get_user_config_dir(), options.app_id);
  start_at_login.entry_contents = autostart::xdg_autostart_entry(options.product_name, arguments);
  return {bridge::page_origin(options.dev_server_url), bridge::make_page_key(), "linux",
          std::move(start_at_login)};
}

void add_page_script(WebKitUserContentManager* manager, const std::string& source) {
  const Owned<WebKitUserScript, webkit_user_script_unref> script(
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager, script.get());
}

void attach_bridge(App::Impl& app, Window& window, WebKitUserContentManager* manager) {
  const nlohmann::json page_config = {{"windowLabel", window.label()},
                                      {"platform", "linux"},
                                      {"pageKey", app.router().settings().page_key}};
  // The bridge script and its install call are wrapped in a function expression, so their names
  // stay out of the page's global scope.
  const std::string source = "(() => {\n" + std::string(bridge_script_source()) +
                             "\ninstallNotewellBridge(window, " + to_script_json(page_config) +
                             ");\n})();";
  add_page_script(manager, source);
  // The signal detail matches handler_name, so only this handler's messages reach on_message for
  // this window.
  g_signal_connect(manager, "script-message-with-reply-received::notewell", G_CALLBACK(on_message),
                   &window);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler_name,
                                                                         nullptr);
}

void deliver_event(App::Impl& app, std::string_view event, const std::optional<std::string>& sender,
                   const nlohmann::json& payload) {
  const std::string script = "window.__NOTEWELL_RECEIVE__ && window.__NOTEWELL_RECEIVE__(" +
                             to_script_json(bridge::event_envelope(event, sender, payload)) + ");";
  for (const auto& window : app.windows()) {
    WebKitWebView* view = window->impl().view;
    const char* uri = webkit_web_view_get_uri(view);
    // Views with no URI, or showing a page that is not the app's own, never get events.
    if (uri == nullptr || !app.router().is_own_page(uri)) continue;
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  }
}

void open_external(const std::string& uri, std::function<void(Status)> done) {
  // A refused address is answered at once, without starting a launch.
  if (!is_open_allowed(uri)) return done(Error{open_refusal_message(uri)});
  // The callback is boxed on the heap for the C callback and freed there on both success and
  // failure.
  auto* boxed = new std::function<void(Status)>(std::move(done));
  const UserFileMask users_own_mask;
  g_app_info_launch_default_for_uri_async(
      uri.c_str(), nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void(Status)>> callback(
            static_cast<std::function<void(Status)>*>(data));
        ErrorSlot error;
        if (g_app_info_launch_default_for_uri_finish(result, error.out())) {
          (*callback)(ok_status());
        } else {
          // Without a GError message a generic text is used.
          auto failure = error.take();
          (*callback)(Error{failure ? failure->message : "could not open the address"});
        }
      },
      boxed);
}

}  // namespace notewell::gtk
