#pragma once

#include <functional>
#include <string>

#include "core/updater_check.hpp"
#include "gtk_app_impl.hpp"

namespace notewell::gtk {

// Native modal dialogs of the updater, on the main thread. Under --automation with
// NOTEWELL_DIALOG_ANSWERS set ("yes,no", used in order, "no" once used up) nothing is shown:
// each dialog is answered from that list, and appended as one JSON line to NOTEWELL_DIALOG_LOG
// when it names a file, so a test can read what the user would have seen.
void ask_yes_no(App::Impl& app, const updater::DialogText& text, std::function<void(bool)> done);
void tell(App::Impl& app, const updater::DialogText& text);

// A small window with a progress bar; `fraction` < 0 pulses (size unknown). With scripted
// answers it is still shown, and logged once it closes with the furthest fraction reached.
class ProgressDialog {
 public:
  ProgressDialog(App::Impl& app, const std::string& title);
  ~ProgressDialog();
  ProgressDialog(const ProgressDialog&) = delete;
  ProgressDialog& operator=(const ProgressDialog&) = delete;
  void set_fraction(double fraction);

 private:
  GtkWidget* window_ = nullptr;
  GtkWidget* label_ = nullptr;
  GtkWidget* bar_ = nullptr;
  std::string title_;
  double furthest_ = 0;
  bool scripted_ = false;
};

}  // namespace notewell::gtk
