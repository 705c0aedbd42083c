// A stand-in for a desktop service on the test's private session bus. It owns one bus
// name, serves one object described by an introspection file and talks JSON lines:
// stdout gets {"ready":true} once the name is owned, then one {"call":...} per method
// call; stdin takes {"emit":"Signal","args":"<GVariant text>"}. End of stdin ends it, so
// the fake never outlives the test that started it.
#include <gio/gio.h>

#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fake_service.hpp"
#include "glib_ptr.hpp"

namespace {

using notewell::fakes::CharPtr;
using notewell::fakes::ErrorPtr;
using notewell::fakes::FakeService;
using notewell::fakes::IoChannelPtr;
using notewell::fakes::MainLoopPtr;

// Shared by every callback through its user-data pointer; it lives on main's stack, so it outlives
// the loop.
struct Run {
  FakeService* service = nullptr;
  GMainLoop* loop = nullptr;
  int exit_status = 0;
};

void print_line(const nlohmann::json& line) {
  // The replace handler substitutes invalid UTF-8 instead of throwing, and the flush lets a test
  // reading the pipe see each line at once.
  std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n'
            << std::flush;
}

// Records the status first, because main returns run.exit_status once the loop has ended.
void stop(Run& run, int exit_status) {
  run.exit_status = exit_status;
  g_main_loop_quit(run.loop);
}

void on_bus_acquired(GDBusConnection* connection, const gchar*, gpointer data) {
  auto& run = *static_cast<Run*>(data);
  try {
    // If export fails, the process stops with status 1 instead of announcing readiness.
    run.service->export_on(connection);
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    stop(run, 1);
  }
}

// Readiness is printed only once the name is owned, so a test can start calling right after it
// reads this line.
void on_name_acquired(GDBusConnection*, const gchar*, gpointer) { print_line({{"ready", true}}); }

// With DO_NOT_QUEUE, a name already owned elsewhere leads here instead of waiting in the queue.
void on_name_lost(GDBusConnection*, const gchar* name, gpointer data) {
  std::cerr << "could not own " << name << " on the session bus\n";
  stop(*static_cast<Run*>(data), 1);
}

void handle_command(Run& run, const std::string& text) {
  // Parsing without exceptions yields a discarded value on bad JSON, which fails is_object and
  // gets the error line.
  const auto command = nlohmann::json::parse(text, nullptr, false);
  if (!command.is_object() || !command.contains("emit") || !command["emit"].is_string()) {
    print_line({{"error", "expected {\"emit\": name, \"args\": text}"}});
    return;
  }
  const std::string signal = command["emit"];
  // A command without args emits with "()", which fits only signals that have no arguments.
  const std::string args = command.value("args", "()");
  if (auto error = run.service->emit(signal, args)) {
    print_line({{"error", *error}});
  } else {
    print_line({{"emitted", signal}});
  }
}

gboolean on_stdin(GIOChannel* channel, GIOCondition, gpointer data) {
  auto& run = *static_cast<Run*>(data);
  gchar* raw_line = nullptr;
  GError* raw_error = nullptr;
  // Reads exactly one line per wake-up; the trailing newline is left in place, and the JSON parser
  // skips it as whitespace.
  const GIOStatus status = g_io_channel_read_line(channel, &raw_line, nullptr, nullptr, &raw_error);
  CharPtr line{raw_line};
  ErrorPtr error{raw_error};
  if (status == G_IO_STATUS_NORMAL) {
    handle_command(run, line.get());
    return G_SOURCE_CONTINUE;
  }
  // End of input, hang-up and read errors all end the run with status 0.
  if (status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
  stop(run, 0);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  gchar* name = nullptr;
  gchar* object_path = nullptr;
  gchar* introspection_file = nullptr;
  gchar** replies = nullptr;
  const GOptionEntry entries[] = {
      {"name", 0, 0, G_OPTION_ARG_STRING, &name, "Bus name to own", "NAME"},
      {"object-path", 0, 0, G_OPTION_ARG_STRING, &object_path, "Object to serve", "PATH"},
      {"introspection", 0, 0, G_OPTION_ARG_FILENAME, &introspection_file,
       "Introspection XML of the object", "FILE"},
      {"reply", 0, 0, G_OPTION_ARG_STRING_ARRAY, &replies, "Canned answer, Method=<GVariant text>",
       "REPLY"},
      {}};
  GOptionContext* context = g_option_context_new("- fake D-Bus service for tests");
  g_option_context_add_main_entries(context, entries, nullptr);
  GError* raw_error = nullptr;
  const bool parsed = g_option_context_parse(context, &argc, &argv, &raw_error);
  g_option_context_free(context);
  ErrorPtr error{raw_error};
  CharPtr owned_name{name};
  CharPtr owned_path{object_path};
  CharPtr owned_file{introspection_file};
  std::vector<std::string> reply_texts;
  // The reply strings are copied before g_strfreev releases GLib's array.
  for (gchar** reply = replies; reply && *reply; ++reply) reply_texts.emplace_back(*reply);
  g_strfreev(replies);
  // A missing required option is an error too, with status 2, like a failed parse.
  if (!parsed || !name || !object_path || !introspection_file) {
    std::cerr << (error ? error->message : "--name, --object-path and --introspection are needed")
              << '\n';
    return 2;
  }

  gchar* raw_xml = nullptr;
  if (!g_file_get_contents(introspection_file, &raw_xml, nullptr, &raw_error)) {
    ErrorPtr read_error{raw_error};
    std::cerr << read_error->message << '\n';
    return 2;
  }
  CharPtr xml{raw_xml};

  // The optional lets construction sit inside the try while the service lives on for the whole
  // loop, since Run keeps a raw pointer to it.
  std::optional<FakeService> service;
  try {
    service.emplace(xml.get(), object_path, reply_texts, print_line);
  } catch (const std::exception& setup_error) {
    std::cerr << setup_error.what() << '\n';
    return 2;
  }

  MainLoopPtr loop{g_main_loop_new(nullptr, FALSE)};
  Run run{&*service, loop.get()};
  // Watches file descriptor 0, so the loop wakes on new stdin lines and on its closing.
  IoChannelPtr input{g_io_channel_unix_new(0)};
  g_io_add_watch(input.get(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_stdin,
                 &run);
  // The name is requested only after the service and the stdin watch exist, so on_bus_acquired
  // always finds a service to export.
  const guint owner =
      g_bus_own_name(G_BUS_TYPE_SESSION, name, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, on_bus_acquired,
                     on_name_acquired, on_name_lost, &run, nullptr);
  g_main_loop_run(loop.get());
  // Releases the name before main returns; the service's destructor then unregisters its objects.
  g_bus_unown_name(owner);
  return run.exit_status;
}
