#pragma once

#include <gio/gio.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "glib_ptr.hpp"

namespace notewell::fakes {

// One object on the bus that implements every interface of an introspection document:
// each method call is reported to `on_call` and answered with its canned reply.
class FakeService {
 public:
  using CallSink = std::function<void(const nlohmann::json& call)>;

  // `replies` holds "Method=<GVariant text of the out arguments>". Throws
  // std::runtime_error when the document or a reply does not parse or fit.
  FakeService(const std::string& introspection_xml, std::string object_path,
              const std::vector<std::string>& replies, CallSink on_call);
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;
  ~FakeService();

  void export_on(GDBusConnection* connection);

  // Broadcasts a signal declared in the document; returns why it could not.
  std::optional<std::string> emit(const std::string& signal, const std::string& args_text);

 private:
  static void handle_method_call(GDBusConnection* connection, const gchar* sender,
                                 const gchar* object_path, const gchar* interface_name,
                                 const gchar* method_name, GVariant* parameters,
                                 GDBusMethodInvocation* invocation, gpointer self);
  const GDBusMethodInfo* find_method(const std::string& name) const;

  NodeInfoPtr node_;
  std::string object_path_;
  std::map<std::string, VariantPtr> replies_;
  CallSink on_call_;
  GDBusConnection* connection_ = nullptr;
  std::vector<guint> registrations_;
};

}  // namespace notewell::fakes
