/*
 * Serves one fake D-Bus object built from an introspection document and a list of canned replies.
 * The constructor parses the XML and checks each reply against its method's out-argument signature
 * up front, so a bad reply fails before anything reaches the bus. export_on then registers every
 * interface at the object path with one shared vtable, and handle_method_call reports each call to
 * the sink before answering from the stored replies. emit only works after export_on has stored
 * the connection, and the destructor unregisters whatever export_on managed to register.
 */
#include "fake_service.hpp"

#include <stdexcept>
#include <utility>

#include "gvariant_json.hpp"

namespace notewell::fakes {
namespace {

// Joins the argument signatures into one tuple type, so "s" and "u" give "(su)", and a null or
// empty list gives "()".
VariantTypePtr tuple_type(GDBusArgInfo** args) {
  std::string signature = "(";
  for (GDBusArgInfo** arg = args; arg != nullptr && *arg != nullptr; ++arg) {
    signature += (*arg)->signature;
  }
  signature += ")";
  return VariantTypePtr{g_variant_type_new(signature.c_str())};
}

// Parsing against that exact type rejects text of the wrong shape, so "(5)" for "(s)" fails; on
// failure GLib's message goes to error and the result is null.
VariantPtr parse_as(GDBusArgInfo** args, const std::string& text, std::string& error) {
  VariantTypePtr type = tuple_type(args);
  GError* raw_error = nullptr;
  VariantPtr value{g_variant_parse(type.get(), text.c_str(), nullptr, nullptr, &raw_error)};
  if (!value) {
    ErrorPtr owned{raw_error};
    error = owned->message;
    return nullptr;
  }
  return VariantPtr{g_variant_ref_sink(value.release())};
}

}  // namespace

FakeService::FakeService(const std::string& introspection_xml, std::string object_path,
                         const std::vector<std::string>& replies, CallSink on_call)
    : object_path_(std::move(object_path)), on_call_(std::move(on_call)) {
  GError* raw_error = nullptr;
  node_.reset(g_dbus_node_info_new_for_xml(introspection_xml.c_str(), &raw_error));
  if (!node_) {
    ErrorPtr error{raw_error};
    throw std::runtime_error(std::string("introspection: ") + error->message);
  }
  for (const std::string& reply : replies) {
    const auto equals = reply.find('=');
    const std::string method = reply.substr(0, equals);
    const GDBusMethodInfo* info = find_method(method);
    // Without an '=' the method name is the whole text, so both a missing '=' and an unknown name
    // end up here and throw.
    if (equals == std::string::npos || info == nullptr) {
      throw std::runtime_error("reply for an unknown method: " + reply);
    }
    std::string error;
    VariantPtr value = parse_as(info->out_args, reply.substr(equals + 1), error);
    if (!value) throw std::runtime_error("reply for " + method + ": " + error);
    // A later reply for the same method replaces an earlier one.
    replies_[method] = std::move(value);
  }
}

FakeService::~FakeService() {
  // The list is empty when export_on never ran, so an unexported service touches no connection.
  for (guint id : registrations_) g_dbus_connection_unregister_object(connection_, id);
}

void FakeService::export_on(GDBusConnection* connection) {
  // One static table serves every instance because `this` is passed as user data and the handler
  // casts it back; the nulls mean no property get or set handlers.
  static const GDBusInterfaceVTable vtable = {
      &FakeService::handle_method_call, nullptr, nullptr, {}};
  connection_ = connection;
  // If a later interface fails to register, the ones already registered stay in registrations_, so
  // the destructor still removes them.
  for (GDBusInterfaceInfo** iface = node_->interfaces; iface && *iface; ++iface) {
    GError* raw_error = nullptr;
    const guint id = g_dbus_connection_register_object(connection, object_path_.c_str(), *iface,
                                                       &vtable, this, nullptr, &raw_error);
    if (id == 0) {
      ErrorPtr error{raw_error};
      throw std::runtime_error(std::string("export: ") + error->message);
    }
    registrations_.push_back(id);
  }
}

std::optional<std::string> FakeService::emit(const std::string& signal,
                                             const std::string& args_text) {
  // Until export_on has run there is no connection to emit on.
  if (connection_ == nullptr) return "not on the bus yet";
  // The first interface that declares the signal wins, and the arguments are parsed against that
  // declaration's signature; a null destination broadcasts.
  for (GDBusInterfaceInfo** iface = node_->interfaces; iface && *iface; ++iface) {
    GDBusSignalInfo* info = g_dbus_interface_info_lookup_signal(*iface, signal.c_str());
    if (info == nullptr) continue;
    std::string error;
    VariantPtr args = parse_as(info->args, args_text, error);
    if (!args) return error;
    GError* raw_error = nullptr;
    if (!g_dbus_connection_emit_signal(connection_, nullptr, object_path_.c_str(), (*iface)->name,
                                       signal.c_str(), args.get(), &raw_error)) {
      ErrorPtr owned{raw_error};
      return owned->message;
    }
    return std::nullopt;
  }
  return "no signal named " + signal;
}

const GDBusMethodInfo* FakeService::find_method(const std::string& name) const {
  for (GDBusInterfaceInfo** iface = node_->interfaces; iface && *iface; ++iface) {
    // Methods are looked up across all interfaces, so a name shared by two interfaces resolves to
    // the first.
    if (auto* info = g_dbus_interface_info_lookup_method(*iface, name.c_str())) return info;
  }
  return nullptr;
}

void FakeService::handle_method_call(GDBusConnection*, const gchar* sender, const gchar*,
                                     const gchar* interface_name, const gchar* method_name,
                                     GVariant* parameters, GDBusMethodInvocation* invocation,
                                     gpointer self) {
  auto* service = static_cast<FakeService*>(self);
  // Every call is reported before it is answered, including calls that end in an error.
  service->on_call_({{"call", method_name},
                     {"interface", interface_name},
                     {"sender", sender},
                     {"args", gvariant_to_json(parameters)}});

  // A canned reply takes precedence over the default answers below.
  if (auto reply = service->replies_.find(method_name); reply != service->replies_.end()) {
    g_dbus_method_invocation_return_value(invocation, reply->second.get());
    return;
  }
  const GDBusMethodInfo* info = g_dbus_method_invocation_get_method_info(invocation);
  // A method with no out arguments gets an empty success reply; any other method without a canned
  // reply gets a generic Failed error.
  if (info->out_args == nullptr || info->out_args[0] == nullptr) {
    g_dbus_method_invocation_return_value(invocation, nullptr);
    return;
  }
  g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                             "the fake has no reply for this method");
}

}  // namespace notewell::fakes
