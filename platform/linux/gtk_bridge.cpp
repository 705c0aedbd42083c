#include <jsc/jsc.h>

#include "core/embedded_documents.hpp"
#include "core/open_scope.hpp"
#include "gtk_app_impl.hpp"
#include "gtk_private_files.hpp"

namespace notewell::gtk {
namespace {

constexpr const char* handler_name = "notewell";

std::string to_script_json(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Answers are built in the JavaScript context the request came from, possibly later (from a
// background task), so both are kept alive until then.
struct PendingReply {
  PendingReply(WebKitScriptMessageReply* raw, JSCContext* js)
      : reply(webkit_script_message_reply_ref(raw)), context(JSC_CONTEXT(g_object_ref(js))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  WebKitScriptMessageReply* reply;
  JSCContext* context;
};

Reply make_reply(WebKitScriptMessageReply* raw, JSCValue* request) {
  auto pending = std::make_shared<PendingReply>(raw, jsc_value_get_context(request));
  return [pending](Result<nlohmann::json> result) {
    if (!result) {
      webkit_script_message_reply_return_error_message(pending->reply,
                                                       result.error().message.c_str());
      return;
    }
    Object<JSCValue> value(
        jsc_value_new_from_json(pending->context, to_script_json(result.value()).c_str()));
    webkit_script_message_reply_return_value(pending->reply, value.get());
  };
}

void start_dragging(Window& window) {
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkModifierType mask{};
  gdk_window_get_device_position(gdk_get_default_root_window(), pointer, nullptr, nullptr, &mask);
  // A quick click may arrive after the button is already up; a drag then would swallow the
  // next click.
  if ((mask & GDK_BUTTON1_MASK) == 0) return;
  gtk_window_begin_move_drag(window.impl().window, 1, x, y, GDK_CURRENT_TIME);
}

void toggle_maximize(Window& window) {
  GtkWindow* native = window.impl().window;
  if (gtk_window_is_maximized(native)) {
    gtk_window_unmaximize(native);
  } else {
    gtk_window_maximize(native);
  }
}

void handle_request(App::Impl& app, Window& sender, const bridge::Request& request, Reply reply) {
  const std::string& name = request.name;
  if (name == bridge::emit_facility) {
    auto event = bridge::required_string(request.args, "event", name);
    if (!event) return reply(event.error());
    if (!bridge::is_valid_event_name(event.value())) {
      return reply(Error{std::string(bridge::event_name_message)});
    }
    const nlohmann::json payload = request.args.value("payload", nlohmann::json(nullptr));
    deliver_event(app, event.value(), sender.label(), payload);
    if (event.value() == "check-for-update") start_update_check(app);
    return reply(nlohmann::json(nullptr));
  }
  if (name == bridge::open_facility) {
    auto path = bridge::required_string(request.args, "path", name);
    if (!path) return reply(path.error());
    return open_external(path.value(), [reply](const Status& status) {
      reply(status ? Result<nlohmann::json>(nlohmann::json(nullptr))
                   : Result<nlohmann::json>(status.error()));
    });
  }
  if (name == bridge::listen_facility) {
    auto event = bridge::required_string(request.args, "event", name);
    if (!event) return reply(event.error());
    if (event.value() == deep_link_event && !app.windows.empty() &&
        app.windows.front().get() == &sender) {
      app.hand_over_links(app.deep_links.listener_ready());
    }
    return reply(nlohmann::json(nullptr));
  }
  if (name == bridge::platform_facility) return reply(nlohmann::json("linux"));
  if (name == bridge::notify_facility) {
    auto title = bridge::optional_string(request.args, "title", name);
    auto body = bridge::optional_string(request.args, "body", name);
    if (!title) return reply(title.error());
    if (!body) return reply(body.error());
    post_notification(app.options.product_name, title.value().value_or(""),
                      body.value().value_or(""));
    return reply(nlohmann::json(nullptr));
  }
  if (name == bridge::start_dragging_facility) {
    start_dragging(sender);
    return reply(nlohmann::json(nullptr));
  }
  if (name == bridge::toggle_maximize_facility) {
    toggle_maximize(sender);
    return reply(nlohmann::json(nullptr));
  }
  if (app.handlers.command) return app.handlers.command(app.facade, request, std::move(reply));
  reply(Error{bridge::command_not_found(name)});
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* raw,
                    gpointer data) {
  auto& window = *static_cast<Window*>(data);
  App::Impl& app = *window.impl().app;
  Reply reply = make_reply(raw, value);
  CharPtr json(jsc_value_to_json(value, 0));
  auto request = bridge::parse_request(json ? json.get() : "");
  // Only our own documents may talk to the shell, and of them only the frame the bridge script
  // runs in, not a frame embedded from elsewhere.
  if (!app.is_our_page(webkit_web_view_get_uri(window.impl().view)) ||
      (request && !bridge::carries_page_key(request.value(), app.page_key))) {
    reply(Error{"requests are accepted only from the application's own pages"});
    return TRUE;
  }
  if (!request) {
    reply(request.error());
    return TRUE;
  }
  handle_request(app, window, request.value(), std::move(reply));
  return TRUE;
}

}  // namespace

void add_page_script(WebKitUserContentManager* manager, const std::string& source) {
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

void attach_bridge(App::Impl& app, Window& window, WebKitUserContentManager* manager) {
  const nlohmann::json page_config = {
      {"windowLabel", window.label()}, {"platform", "linux"}, {"pageKey", app.page_key}};
  const std::string source = "(() => {\n" + std::string(bridge_script_source()) +
                             "\ninstallNotewellBridge(window, " + to_script_json(page_config) +
                             ");\n})();";
  add_page_script(manager, source);
  g_signal_connect(manager, "script-message-with-reply-received::notewell", G_CALLBACK(on_message),
                   &window);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler_name,
                                                                         nullptr);
}

void deliver_event(App::Impl& app, std::string_view event, const std::optional<std::string>& sender,
                   const nlohmann::json& payload) {
  const std::string script = "window.__NOTEWELL_RECEIVE__ && window.__NOTEWELL_RECEIVE__(" +
                             to_script_json(bridge::event_envelope(event, sender, payload)) + ");";
  for (auto& window : app.windows) {
    WebKitWebView* view = window->impl().view;
    if (!app.is_our_page(webkit_web_view_get_uri(view))) continue;
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  }
}

void open_external(const std::string& uri, std::function<void(Status)> done) {
  if (!is_open_allowed(uri)) {
    done(Error{"not allowed to open " + uri.substr(0, uri.find(':') + 1) +
               " addresses; only http, https, mailto and tel are opened"});
    return;
  }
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
          auto failure = error.take();
          (*callback)(Error{failure ? failure->message : "could not open the address"});
        }
      },
      boxed);
}

}  // namespace notewell::gtk
