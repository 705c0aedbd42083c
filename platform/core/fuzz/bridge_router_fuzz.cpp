// Page messages are untrusted: any frame of a page can post to the handler.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/bridge_router.hpp"

namespace {

using namespace notewell;

// Answers every facility at once; counts whether a foreign sender reached any.
class CountingFacilities final : public bridge::Facilities {
 public:
  // Counts calls into any facility; the check at the end requires it to stay zero for a message
  // from a foreign origin.
  int reached = 0;
  // The replace handler swaps invalid UTF-8 in payload strings for a replacement character instead
  // of throwing, so any emitted payload can be serialised.
  void emit(std::string_view, const std::string&, const nlohmann::json& payload) override {
    ++reached;
    (void)payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  void check_for_update() override { ++reached; }
  // Facilities that take a Reply answer at once with null, so a request routed here is completed
  // and can be counted as one answer.
  void open_external(const std::string&, bridge::Reply reply) override {
    ++reached;
    reply(nlohmann::json(nullptr));
  }
  void deep_link_listener_ready() override { ++reached; }
  void notify(const std::string&, const std::string&) override { ++reached; }
  void start_dragging(const std::string&) override { ++reached; }
  void toggle_maximize(const std::string&) override { ++reached; }
  void screen_painted(const std::string&) override { ++reached; }
  void run_in_background(std::function<Result<nlohmann::json>()>, bridge::Reply reply) override {
    ++reached;
    reply(nlohmann::json(nullptr));
  }
  void app_command(const bridge::Request&, bridge::Reply reply) override {
    ++reached;
    reply(nlohmann::json(nullptr));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty input has no sender byte, and size - 1 below would wrap around.
  if (size == 0) return 0;
  // The first byte picks the sender; the rest is the message.
  const bool ours = (data[0] & 1) != 0;
  const std::string_view message(reinterpret_cast<const char*>(data + 1), size - 1);
  CountingFacilities facilities;
  bridge::StartAtLogin alone;
  alone.leaves_desktop_alone = true;
  bridge::Router router({"notewell-ui://app", "0123456789abcdef", "linux", alone}, facilities);
  int answers = 0;
  // Only a page under the router's configured app origin counts as ours; any other origin goes
  // through the same call.
  router.route({ours ? "notewell-ui://app/dashboard" : "https://elsewhere.example/", "main", true},
               message, [&answers](const Result<nlohmann::json>&) { ++answers; });
  // Every message, whatever it holds, must get exactly one answer, and a foreign sender must reach
  // no facility at all.
  if (answers != 1 || (!ours && facilities.reached != 0)) std::abort();
  return 0;
}
