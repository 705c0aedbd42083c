/*
 * Shows the updater's yes/no questions, error messages and download progress as GTK dialogs, or,
 * in a scripted automated run, answers and logs them instead of showing them. Each entry point
 * first asks script(), whose result is fixed at its first call, so the choice between real and
 * scripted dialogs holds for the whole process. A question hands its answer to a callback: at once
 * when scripted, or later from the dialog's response signal. ProgressDialog is always shown, and
 * when scripted it logs the furthest fraction reached as it is destroyed.
 */
#include "gtk_update_dialogs.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/scripted_dialogs.hpp"

namespace notewell::gtk {
namespace {

// The scripted answers in order, and the index of the next one to use; next keeps growing past the
// end, where every further question is answered no.
struct Script {
  std::vector<bool> answers;
  std::size_t next = 0;
};

// nullopt: real dialogs. Read once; only an automated run may replace the user.
std::optional<Script>& script(const App::Impl& app) {
  // The lambda runs once per process, so later calls return the same object even if given another
  // App::Impl, and ask_yes_no advances it in place.
  static std::optional<Script> loaded = [&]() -> std::optional<Script> {
    const char* text = std::getenv("NOTEWELL_DIALOG_ANSWERS");
    if (!app.options().automation || text == nullptr) return std::nullopt;
    auto answers = parse_dialog_answers(text);
    if (!answers) {
      std::cerr << "notewell: NOTEWELL_DIALOG_ANSWERS is not a list of yes and no\n";
      // A list that cannot be parsed still counts as scripted, with no answers, so no real dialog
      // appears and every question is answered no.
      return Script{};
    }
    return Script{std::move(*answers)};
  }();
  return loaded;
}

void log_dialog(const updater::DialogText& text, const char* kind, nlohmann::json extra = {}) {
  const char* file = std::getenv("NOTEWELL_DIALOG_LOG");
  if (file == nullptr || *file == '\0') return;
  nlohmann::json line = {{"kind", kind}, {"title", text.title}, {"message", text.message}};
  // The extra fields are merged over kind, title and message, so a key of the same name replaces
  // one of those.
  if (extra.is_object()) line.update(extra);
  // The file is opened and appended to on each call, so each dialog adds one compact JSON line;
  // invalid UTF-8 in the texts is replaced instead of making dump throw.
  std::ofstream(file, std::ios::app)
      << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

GtkWindow* parent_window(App::Impl& app) {
  // The first visible window in the app's order becomes the parent; with none visible the dialog
  // has no parent.
  for (const auto& window : app.windows()) {
    if (window->is_visible()) return window->impl().window;
  }
  return nullptr;
}

GtkWidget* message_dialog(App::Impl& app, const updater::DialogText& text, GtkMessageType type,
                          GtkButtonsType buttons) {
  // The "%s" format keeps a percent sign in the title or message from being read as a conversion.
  GtkWidget* dialog = gtk_message_dialog_new(parent_window(app), GTK_DIALOG_MODAL, type, buttons,
                                             "%s", text.title.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), app.options().product_name.c_str());
  return dialog;
}

}  // namespace

void ask_yes_no(App::Impl& app, const updater::DialogText& text, std::function<void(bool)> done) {
  if (auto& scripted = script(app)) {
    // With answers yes,no the first question gets true, the second false, and the third and every
    // later one false, because next is past the end.
    const bool answer =
        scripted->next < scripted->answers.size() && scripted->answers[scripted->next];
    ++scripted->next;
    log_dialog(text, "question", {{"answer", answer}});
    done(answer);
    return;
  }
  GtkWidget* dialog = message_dialog(app, text, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO);
  auto* boxed = new std::function<void(bool)>(std::move(done));
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* self, gint response, gpointer data) {
        // Destroying the dialog frees `data`, so the callback is taken out first.
        auto callback = std::move(*static_cast<std::function<void(bool)>*>(data));
        gtk_widget_destroy(GTK_WIDGET(self));
        if (callback) callback(response == GTK_RESPONSE_YES);
      }),
      boxed, [](gpointer data, GClosure*) { delete static_cast<std::function<void(bool)>*>(data); },
      GConnectFlags{});
  gtk_widget_show(dialog);
}

void tell(App::Impl& app, const updater::DialogText& text) {
  if (script(app)) {
    log_dialog(text, "message");
    return;
  }
  GtkWidget* dialog = message_dialog(app, text, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK);
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

constexpr const char* progress_text = "Downloading the update…";

ProgressDialog::ProgressDialog(App::Impl& app, const std::string& title)
    : title_(title), scripted_(script(app).has_value()) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
  // A dialog to the window manager (no minimise or maximise) and modal, so no second update
  // can be started from the page while this one runs.
  gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), TRUE);
  gtk_window_set_default_size(GTK_WINDOW(window_), 360, -1);
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  gtk_window_set_deletable(GTK_WINDOW(window_), FALSE);
  if (GtkWindow* parent = parent_window(app)) {
    gtk_window_set_transient_for(GTK_WINDOW(window_), parent);
    gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER_ON_PARENT);
  } else {
    gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  }
  label_ = gtk_label_new(progress_text);
  gtk_label_set_xalign(GTK_LABEL(label_), 0);
  bar_ = gtk_progress_bar_new();
  // No text of its own: the bar shows the percentage.
  gtk_progress_bar_set_show_text(GTK_PROGRESS_BAR(bar_), TRUE);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 10);
  gtk_box_pack_start(GTK_BOX(box), label_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), bar_, FALSE, FALSE, 0);
  gtk_container_set_border_width(GTK_CONTAINER(window_), 18);
  gtk_container_add(GTK_CONTAINER(window_), box);
  gtk_widget_show_all(window_);
}

ProgressDialog::~ProgressDialog() {
  gtk_widget_destroy(window_);
  // The log is written only after the window is gone, and it holds the highest fraction that was
  // set, not the last one.
  if (scripted_) log_dialog({title_, progress_text}, "progress", {{"fraction", furthest_}});
}

void ProgressDialog::set_fraction(double fraction) {
  if (fraction < 0) {
    // A pulse leaves furthest_ unchanged.
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(bar_));
  } else {
    // Values above 1 are clamped, so 1.3 is shown and recorded as 1; the label switches as soon as
    // 1 is reached.
    fraction = fraction > 1 ? 1 : fraction;
    if (fraction > furthest_) furthest_ = fraction;
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_), fraction);
    // Verifying and unpacking follow the download.
    if (fraction >= 1) gtk_label_set_text(GTK_LABEL(label_), "Installing the update…");
  }
}

}  // namespace notewell::gtk
