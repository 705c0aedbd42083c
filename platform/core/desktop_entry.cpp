/*
 * Builds the text of a desktop entry file. The command is quoted argument by argument for the Exec
 * key, every string value then gets key-file escapes, and list values end each item with ";".
 * scheme_handler_entry fills the fields for an entry that opens the app for links of one scheme,
 * passing the link through the %u field code. Quoting must come before key-file escaping, so
 * entry_text runs exec_value first and escape_value on its result.
 */
#include "core/desktop_entry.hpp"

namespace notewell::desktop {
namespace {

bool needs_quotes(std::string_view argument) {
  // Any of these characters, or an empty argument, makes the argument quoted; an empty one becomes
  // "".
  constexpr std::string_view reserved = " \t\n\r\"'\\><~|&;$*?#()`";
  return argument.empty() || argument.find_first_of(reserved) != std::string_view::npos;
}

// Inside double quotes ", `, $ and \ take a backslash; "%" is always doubled so the launcher
// does not read it as a field code.
std::string quote_exec_argument(std::string_view argument) {
  const bool quoted = needs_quotes(argument);
  std::string out;
  if (quoted) out += '"';
  for (const char c : argument) {
    // Doubled whether or not the argument is quoted.
    if (c == '%') {
      out += "%%";
    } else if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  if (quoted) out += '"';
  return out;
}

// Key-file string escapes, applied after the Exec quoting (so a literal backslash inside a
// quoted argument ends up as four).
std::string escape_value(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  // Only a leading space becomes \s; tabs and newlines were already escaped in the loop.
  if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
  return out;
}

// A list value: each item escaped, ";" inside an item escaped, every item ended by ";".
std::string list_value(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    // Key-file escaping runs first, then ";" gets a backslash: "a;b" becomes "a\;b;".
    for (const char c : escape_value(item)) {
      if (c == ';') out += '\\';
      out += c;
    }
    out += ';';
  }
  return out;
}

void add(std::string& text, std::string_view key, std::string_view value) {
  text += key;
  text += '=';
  text += value;
  text += '\n';
}

}  // namespace

std::string exec_value(std::span<const std::string> command) {
  std::string exec;
  for (const std::string& argument : command) {
    // Single spaces between arguments, none leading.
    if (!exec.empty()) exec += ' ';
    exec += quote_exec_argument(argument);
  }
  return exec;
}

std::string entry_text(const EntryFields& fields) {
  std::string exec = exec_value(fields.command);
  // The field code is appended after quoting, so its "%" is not doubled: command {"/opt/app"} with
  // "%u" gives "/opt/app %u".
  if (!fields.field_code.empty()) exec += (exec.empty() ? "" : " ") + fields.field_code;
  std::string text = "[Desktop Entry]\n";
  add(text, "Type", "Application");
  add(text, "Name", escape_value(fields.name));
  // The Exec value is escaped twice, first by the Exec quoting and then by key-file escapes, so a
  // backslash in a quoted argument becomes four.
  add(text, "Exec", escape_value(exec));
  if (!fields.icon.empty()) add(text, "Icon", escape_value(fields.icon));
  add(text, "Terminal", "false");
  if (fields.no_display) add(text, "NoDisplay", "true");
  if (!fields.categories.empty()) add(text, "Categories", list_value(fields.categories));
  if (!fields.mime_types.empty()) add(text, "MimeType", list_value(fields.mime_types));
  // Extension keys are written as given, after the standard keys, in the container's order.
  for (const auto& [key, value] : fields.extensions) add(text, key, escape_value(value));
  return text;
}

EntryFields scheme_handler_entry(std::string_view product_name, std::string_view app_id,
                                 const std::string& program, std::string_view scheme) {
  EntryFields fields;
  fields.name = std::string(product_name);
  // The program is the only argument; the link arrives through %u.
  fields.command = {program};
  fields.field_code = "%u";
  fields.icon = std::string(app_id);
  // NoDisplay=true keeps the entry out of application menus.
  fields.no_display = true;
  fields.categories = {"Development"};
  // Names the entry as handler for links of that scheme.
  fields.mime_types = {"x-scheme-handler/" + std::string(scheme)};
  return fields;
}

}  // namespace notewell::desktop
