#pragma once

// The one writer of the desktop entries the app declares itself: the start-at-login entry and,
// for a build nothing installed, the entry that handles the deep-link scheme.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace notewell::desktop {

struct EntryFields {
  std::string name;
  std::vector<std::string> command;  // the program and its arguments
  // Appended to Exec unquoted after the arguments, so the launcher replaces it ("%u"); empty
  // for none.
  std::string field_code;
  std::string icon;  // empty: no Icon key
  bool no_display = false;
  std::vector<std::string> categories;
  std::vector<std::string> mime_types;
  std::vector<std::pair<std::string, std::string>> extensions;  // "X-" keys, in this order
};

// The text of a desktop entry: values escaped as key-file strings, Exec arguments quoted by the
// desktop entry rules (an empty argument becomes "", a literal "%" becomes "%%").
std::string entry_text(const EntryFields& fields);

// The Exec value for a command, without the key-file escapes.
std::string exec_value(std::span<const std::string> command);

// Handles x-scheme-handler/<scheme>; hidden from application menus, since the installed
// package's own entry is the one users start.
EntryFields scheme_handler_entry(std::string_view product_name, std::string_view app_id,
                                 const std::string& program, std::string_view scheme);

}  // namespace notewell::desktop
