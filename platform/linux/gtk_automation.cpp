/*
 * Lets an automation driver control the app: enable_automation allows sessions on the web context,
 * each new session is described with the product name and answers view requests with the main
 * window's view, and connect_automation_close ends the app in order when a view is closed.
 */
#include "gtk_app_impl.hpp"

namespace notewell::gtk {
namespace {

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto& app = *static_cast<App::Impl*>(data);
  Window* main = app.windows().main();
  // With no main window the driver is given no view.
  return main != nullptr ? main->impl().view : nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto& app = *static_cast<App::Impl*>(data);
  const Owned<WebKitApplicationInfo, webkit_application_info_unref> info(
      webkit_application_info_new());
  webkit_application_info_set_name(info.get(), app.options().product_name.c_str());
  webkit_application_info_set_version(info.get(), 0, 17, 6);
  webkit_automation_session_set_application_info(session, info.get());
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), &app);
}

void on_view_close(WebKitWebView*, gpointer data) {
  // The driver closes the views when its session ends: treat it as an orderly end.
  static_cast<App::Impl*>(data)->end_orderly();
}

}  // namespace

void enable_automation(App::Impl& app, WebKitWebContext* context) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &app);
}

void connect_automation_close(App::Impl& app, WebKitWebView* view) {
  g_signal_connect(view, "close", G_CALLBACK(on_view_close), &app);
}

}  // namespace notewell::gtk
