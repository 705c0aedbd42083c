// Calls one method on the session bus and prints the answer as one JSON line:
// {"result": [out arguments]} with exit status 0, or {"error": {"name", "message"}} with 1.
//   notewell-dbus-call DESTINATION OBJECT_PATH INTERFACE.METHOD [ARGUMENTS]
// ARGUMENTS is the GVariant text of the argument tuple, e.g. "(960, 0)" or "('a', 'b')".
#include <gio/gio.h>

#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "glib_ptr.hpp"
#include "gvariant_json.hpp"

namespace {

using notewell::fakes::CharPtr;
using notewell::fakes::ErrorPtr;
using notewell::fakes::VariantPtr;
using BusPtr = std::unique_ptr<GDBusConnection, notewell::fakes::GlibDeleter<void, g_object_unref>>;

int fail(const std::string& name, const std::string& message) {
  std::cout << nlohmann::json{{"error", {{"name", name}, {"message", message}}}}.dump() << '\n';
  return 1;
}

int fail(GError* raw_error) {
  ErrorPtr error{raw_error};
  CharPtr remote_name{g_dbus_error_get_remote_error(error.get())};
  if (remote_name) g_dbus_error_strip_remote_error(error.get());
  return fail(remote_name ? remote_name.get() : "", error->message);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::cerr << "usage: notewell-dbus-call DESTINATION OBJECT_PATH INTERFACE.METHOD [ARGUMENTS]\n";
    return 2;
  }
  const std::string member = argv[3];
  const auto dot = member.rfind('.');
  if (dot == std::string::npos) return fail("", "INTERFACE.METHOD expected");
  const std::string interface = member.substr(0, dot);
  const std::string method = member.substr(dot + 1);

  GError* raw_error = nullptr;
  VariantPtr arguments;
  if (argc == 5) {
    arguments.reset(g_variant_parse(nullptr, argv[4], nullptr, nullptr, &raw_error));
    if (!arguments) return fail(raw_error);
    if (!g_variant_is_of_type(arguments.get(), G_VARIANT_TYPE_TUPLE)) {
      return fail("", "ARGUMENTS must be a tuple");
    }
  }
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error);
  if (bus == nullptr) return fail(raw_error);
  VariantPtr reply{g_dbus_connection_call_sync(bus, argv[1], argv[2], interface.c_str(),
                                               method.c_str(), arguments.get(), nullptr,
                                               G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &raw_error)};
  if (!reply) return fail(raw_error);
  std::cout << nlohmann::json{{"result", notewell::fakes::gvariant_to_json(reply.get())}}.dump()
            << '\n';
  return 0;
}
