/*
 * Drives Router::route end to end with a Facilities that logs each call as one line and answers at
 * once. Every reply therefore arrives before route returns, so tests can count answers and compare
 * the log. Tables cover which URIs count as our pages, which senders are refused, and each
 * facility's argument checks and platform calls. Start at login runs against real files in a
 * temporary folder. A seeded random run checks that any message gets exactly one answer.
 */
#include "core/bridge_router.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace notewell::bridge {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// settings() gives every router this origin and key, and signed_request attaches the same key, so
// such requests from main_window() pass the sender check.
constexpr std::string_view origin = "notewell-ui://app";
constexpr std::string_view key = "0123456789abcdef";

// Records each facility the router reaches, one line a call, and answers at once.
class RecordingFacilities final : public Facilities {
 public:
  // One line per facility call, in call order; tests compare the whole list.
  std::vector<std::string> calls;

  void emit(std::string_view event, const std::string& sender_label, const json& payload) override {
    calls.push_back("emit " + std::string(event) + " from " + sender_label + " " + payload.dump());
  }
  void check_for_update() override { calls.emplace_back("check_for_update"); }
  void open_external(const std::string& uri, Reply reply) override {
    calls.push_back("open " + uri);
    reply(json(nullptr));
  }
  void deep_link_listener_ready() override { calls.emplace_back("deep_link_listener_ready"); }
  void notify(const std::string& title, const std::string& body) override {
    calls.push_back("notify [" + title + "] [" + body + "]");
  }
  void start_dragging(const std::string& window_label) override {
    calls.push_back("start_dragging " + window_label);
  }
  void toggle_maximize(const std::string& window_label) override {
    calls.push_back("toggle_maximize " + window_label);
  }
  void screen_painted(const std::string& screen) override {
    calls.push_back("screen_painted " + screen);
  }
  // Runs the work inline on the test thread, so file changes are complete when route returns.
  void run_in_background(std::function<Result<json>()> work, Reply reply) override {
    calls.emplace_back("background");
    reply(work());
  }
  void app_command(const Request& request, Reply reply) override {
    calls.push_back("app " + request.name);
    reply(json("from the app"));
  }
};

// count checks the answer-exactly-once rule; last keeps the most recent result.
struct Answer {
  int count = 0;
  std::optional<Result<json>> last;
};

// The Reply holds a reference to answer, which must outlive every call of it.
Reply recording(Answer& answer) {
  return [&answer](Result<json> result) {
    ++answer.count;
    answer.last.emplace(std::move(result));
  };
}

// A well-formed request with id 1 that carries the page key.
std::string signed_request(std::string_view name, const json& args) {
  return json{{"id", 1}, {"name", name}, {"args", args}, {"key", key}}.dump();
}

// A sender under the origin that is the main window, so main-only facilities react to it.
Sender main_window() { return {"notewell-ui://app/dashboard", "main", true}; }

RouterSettings settings(StartAtLogin start_at_login = {}) {
  return {std::string(origin), std::string(key), "linux", std::move(start_at_login)};
}

struct OriginCase {
  std::string_view uri;
  std::string_view origin;
  bool own;
};

void PrintTo(const OriginCase& c, std::ostream* out) {
  *out << testing::PrintToString(c.uri) << " under " << testing::PrintToString(c.origin);
}

class OwnPage : public testing::TestWithParam<OriginCase> {};

TEST_P(OwnPage, IsTheOriginOrAPathUnderIt) {
  EXPECT_EQ(is_own_page(GetParam().uri, GetParam().origin), GetParam().own);
}

// "appevil", ".evil.example" and port 51730 all start with the origin text, but the next character
// is not '/'. The origin inside another URL's path fails the prefix test, and an empty origin
// refuses everything.
INSTANTIATE_TEST_SUITE_P(
    Table, OwnPage,
    testing::Values(OriginCase{"notewell-ui://app", origin, true},
                    OriginCase{"notewell-ui://app/", origin, true},
                    OriginCase{"notewell-ui://app/tray?x=1", origin, true},
                    OriginCase{"notewell-ui://appevil/", origin, false},
                    OriginCase{"notewell-ui://app.evil.example/", origin, false},
                    OriginCase{"https://example.com/notewell-ui://app/", origin, false},
                    OriginCase{"", origin, false}, OriginCase{"about:blank", origin, false},
                    OriginCase{"http://localhost:5173/login", "http://localhost:5173", true},
                    OriginCase{"http://localhost:51730/", "http://localhost:5173", false},
                    OriginCase{"anything", "", false}));

TEST(PageOrigin, IsTheDevServerWhenOneIsSet) {
  EXPECT_EQ(page_origin(""), "notewell-ui://app");
  EXPECT_EQ(page_origin("http://localhost:5173"), "http://localhost:5173");
}

// Each case fails the same way and reaches no facility. They are a foreign URI with a good key, a
// foreign URI with text that is not JSON (the sender check wins over the parse error), an empty
// URI, our page without a key, and our page with a key one character off.
TEST(Router, RefusesForeignSendersBeforeLookingAtTheMessage) {
  const std::vector<std::pair<Sender, std::string>> refused = {
      {{"https://evil.example/", "main", true},
       signed_request("plugin:os|platform", json::object())},
      {{"https://evil.example/", "main", true}, "not json"},
      {{"", "main", true}, signed_request("plugin:os|platform", json::object())},
      {main_window(), R"({"id": 1, "name": "plugin:os|platform"})"},
      {main_window(), R"({"id": 1, "name": "plugin:os|platform", "key": "0123456789abcdee"})"},
  };
  for (const auto& [sender, message] : refused) {
    RecordingFacilities facilities;
    Router router(settings(), facilities);
    Answer answer;
    router.route(sender, message, recording(answer));
    ASSERT_EQ(answer.count, 1) << message;
    ASSERT_FALSE(answer.last->ok()) << message;
    EXPECT_EQ(answer.last->error().message, foreign_sender_message) << message;
    EXPECT_TRUE(facilities.calls.empty()) << message;
  }
}

// This message carries no key, but it fails to parse, so the key is never checked and the parse
// error is the answer.
TEST(Router, AMalformedMessageFromOurPageGetsTheParseError) {
  RecordingFacilities facilities;
  Router router(settings(), facilities);
  Answer answer;
  router.route(main_window(), R"({"id": "1", "name": "x"})", recording(answer));
  ASSERT_EQ(answer.count, 1);
  ASSERT_FALSE(answer.last->ok());
  EXPECT_EQ(answer.last->error().message, "request id must be an integer");
}

// value is compared only when error is empty; otherwise the rejection text is compared.
struct FacilityCase {
  std::string_view name;
  json args;
  Sender sender;
  std::vector<std::string> calls;
  json value;                // expected answer when `error` is empty
  std::string_view error{};  // expected rejection text
};

void PrintTo(const FacilityCase& c, std::ostream* out) { *out << c.name << " " << c.args.dump(); }

class Facility : public testing::TestWithParam<FacilityCase> {};

// Each case must give one answer and exactly the listed facility calls, in order, so a rejected
// case lists none.
TEST_P(Facility, ChecksArgumentsThenReachesThePlatformOnce) {
  const FacilityCase& c = GetParam();
  RecordingFacilities facilities;
  Router router(settings(), facilities);
  Answer answer;
  router.route(c.sender, signed_request(c.name, c.args), recording(answer));
  ASSERT_EQ(answer.count, 1);
  EXPECT_EQ(facilities.calls, c.calls);
  if (c.error.empty()) {
    ASSERT_TRUE(answer.last->ok()) << answer.last->error().message;
    EXPECT_EQ(answer.last->value(), c.value);
  } else {
    ASSERT_FALSE(answer.last->ok());
    EXPECT_EQ(answer.last->error().message, c.error);
  }
}

// A sender under the origin that is not the main window.
const Sender tray{"notewell-ui://app/tray", "tray", false};

// check-for-update is both emitted and acted on. A bad or missing event name, a refused open
// address or a wrongly typed argument reaches no facility. Listen on the deep-link event and
// painted reach the platform only from the main window. notify fills a missing body with empty
// text, and the platform name comes from settings. Unknown names go to the application, but an
// unknown autostart operation is a not-found error.
INSTANTIATE_TEST_SUITE_P(
    Table, Facility,
    testing::Values(
        FacilityCase{"plugin:event|emit",
                     {{"event", "sync-done"}, {"payload", {{"n", 2}}}},
                     tray,
                     {R"(emit sync-done from tray {"n":2})"},
                     nullptr},
        FacilityCase{"plugin:event|emit",
                     {{"event", "check-for-update"}},
                     main_window(),
                     {"emit check-for-update from main null", "check_for_update"},
                     nullptr},
        FacilityCase{"plugin:event|emit",
                     {{"event", "a b"}},
                     main_window(),
                     {},
                     nullptr,
                     event_name_message},
        FacilityCase{"plugin:event|emit",
                     json::object(),
                     main_window(),
                     {},
                     nullptr,
                     "missing required argument `event` for command `plugin:event|emit`"},
        FacilityCase{"plugin:shell|open",
                     {{"path", "https://github.com/notifications"}},
                     main_window(),
                     {"open https://github.com/notifications"},
                     nullptr},
        FacilityCase{"plugin:shell|open",
                     {{"path", "file:///etc/passwd"}},
                     main_window(),
                     {},
                     nullptr,
                     "not allowed to open file: addresses; only http, https, mailto and tel are "
                     "opened"},
        FacilityCase{"plugin:shell|open",
                     {{"path", "https://a.example/\nx"}},
                     main_window(),
                     {},
                     nullptr,
                     "not allowed to open https: addresses; only http, https, mailto and tel are "
                     "opened"},
        FacilityCase{"plugin:shell|open",
                     {{"path", 7}},
                     main_window(),
                     {},
                     nullptr,
                     "invalid argument `path` for command `plugin:shell|open`: expected a string"},
        FacilityCase{"plugin:event|listen",
                     {{"event", "scheme-request"}},
                     main_window(),
                     {"deep_link_listener_ready"},
                     nullptr},
        FacilityCase{"plugin:event|listen", {{"event", "scheme-request"}}, tray, {}, nullptr},
        FacilityCase{"plugin:event|listen", {{"event", "other"}}, main_window(), {}, nullptr},
        FacilityCase{"plugin:notification|notify",
                     {{"title", "3 new"}},
                     main_window(),
                     {"notify [3 new] []"},
                     nullptr},
        FacilityCase{"plugin:notification|notify",
                     {{"title", "x"}, {"body", 1}},
                     main_window(),
                     {},
                     nullptr,
                     "invalid argument `body` for command `plugin:notification|notify`: expected "
                     "a string"},
        FacilityCase{
            "plugin:window|start_dragging", json::object(), tray, {"start_dragging tray"}, nullptr},
        FacilityCase{"plugin:window|toggle_maximize",
                     json::object(),
                     main_window(),
                     {"toggle_maximize main"},
                     nullptr},
        FacilityCase{"plugin:window|painted",
                     {{"screen", "board"}},
                     main_window(),
                     {"screen_painted board"},
                     nullptr},
        FacilityCase{"plugin:window|painted", {{"screen", "board"}}, tray, {}, nullptr},
        FacilityCase{"plugin:os|platform", json::object(), main_window(), {}, "linux"},
        FacilityCase{
            "update_tray", {{"title", "2"}}, main_window(), {"app update_tray"}, "from the app"},
        FacilityCase{"plugin:autostart|toggle",
                     json::object(),
                     main_window(),
                     {},
                     nullptr,
                     "command plugin:autostart|toggle not found"}));

// Gives each test its own folder, named by process id and test name and emptied before and after,
// so runs never see each other's entry file.
class StartAtLoginRouting : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("router-autostart-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // An entry file in an autostart subfolder that does not exist yet, with an absolute program
  // path.
  StartAtLogin entry(bool leaves_desktop_alone) const {
    return {leaves_desktop_alone, folder_ / "autostart" / "app.desktop", "/bin/sh",
            "[Desktop Entry]\n"};
  }

  // Sends one autostart operation from the main window and returns its single answer.
  Result<json> ask(Router& router, std::string_view operation) {
    Answer answer;
    router.route(main_window(),
                 signed_request("plugin:autostart|" + std::string(operation), json::object()),
                 recording(answer));
    EXPECT_EQ(answer.count, 1);
    return *answer.last;
  }

  fs::path folder_;
};

// Enable writes the configured contents verbatim, and is_enabled follows it. All five operations,
// queries included, go through run_in_background.
TEST_F(StartAtLoginRouting, EnableWritesTheEntryAwayFromTheMainThreadAndDisableRemovesIt) {
  RecordingFacilities facilities;
  Router router(settings(entry(false)), facilities);
  EXPECT_EQ(ask(router, "is_enabled").value(), json(false));
  ASSERT_TRUE(ask(router, "enable").ok());
  std::ifstream written(folder_ / "autostart" / "app.desktop");
  std::stringstream contents;
  contents << written.rdbuf();
  EXPECT_EQ(contents.str(), "[Desktop Entry]\n");
  EXPECT_EQ(ask(router, "is_enabled").value(), json(true));
  ASSERT_TRUE(ask(router, "disable").ok());
  EXPECT_EQ(ask(router, "is_enabled").value(), json(false));
  EXPECT_EQ(facilities.calls, std::vector<std::string>(5, "background"));
}

// With leaves_desktop_alone set, an entry already on disk is reported off and left in place, and
// no background work is asked for.
TEST_F(StartAtLoginRouting, ARunThatLeavesTheDesktopAloneReportsOffAndWritesNothing) {
  fs::create_directories(folder_ / "autostart");
  std::ofstream(folder_ / "autostart" / "app.desktop") << "left by an installed copy\n";
  RecordingFacilities facilities;
  Router router(settings(entry(true)), facilities);
  EXPECT_EQ(ask(router, "is_enabled").value(), json(false));
  EXPECT_TRUE(ask(router, "enable").ok());
  EXPECT_TRUE(ask(router, "disable").ok());
  EXPECT_TRUE(fs::exists(folder_ / "autostart" / "app.desktop"));
  EXPECT_TRUE(facilities.calls.empty());
}

// A relative program path makes enable fail with a text naming the path, and no entry file is
// written.
TEST_F(StartAtLoginRouting, AProgramPathThatIsNotAbsoluteIsRefused) {
  RecordingFacilities facilities;
  StartAtLogin relative = entry(false);
  relative.program = "build/release/src/notewell";
  Router router(settings(relative), facilities);
  const auto enabled = ask(router, "enable");
  ASSERT_FALSE(enabled.ok());
  EXPECT_EQ(enabled.error().message,
            "the program path is not absolute: build/release/src/notewell");
  EXPECT_FALSE(fs::exists(folder_ / "autostart" / "app.desktop"));
}

// Random messages, some from our page with the key and some not: every one is answered exactly
// once, nothing throws, and a foreign sender never reaches a facility.
TEST(Router, RandomMessagesAreEachAnsweredOnceAndForeignOnesReachNothing) {
  // Includes an autostart prefix with a partial or empty operation and an empty name, all of which
  // the router must refuse with an answer.
  const std::vector<std::string> names = {"plugin:event|emit",
                                          "plugin:shell|open",
                                          "plugin:event|listen",
                                          "plugin:os|platform",
                                          "plugin:notification|notify",
                                          "plugin:window|start_dragging",
                                          "plugin:autostart|is",
                                          "plugin:autostart|",
                                          "update_tray",
                                          ""};
  // Values of every JSON type, including a valid event name and the deep-link event.
  const std::vector<json> values = {
      nullptr,          true,          -1,         1.5e308,         "", "a b", "x", "https:x",
      "scheme-request", json::array(), {{"k", 1}}, json("\xC3\xA9")};
  const std::vector<std::string> keys = {"path", "event", "payload", "title", "body", "show"};
  // A fixed seed sends the same messages on every run, so a failure can be reproduced from its
  // printed text.
  std::mt19937 random(20260613);
  auto pick = [&random](const auto& list) {
    return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
  };
  // Keeps autostart operations away from the real desktop.
  StartAtLogin alone;
  alone.leaves_desktop_alone = true;
  // About one message in eight lacks an id, and one in ten has args replaced by an arbitrary
  // value. Half come from our page, and one in five has a random byte overwritten, which can break
  // the JSON.
  for (int round = 0; round < 20000; ++round) {
    json message = json::object();
    if (random() % 8 != 0) message["id"] = static_cast<int>(random() % 1000);
    message["name"] = pick(names);
    json args = json::object();
    for (unsigned i = random() % 4; i > 0; --i) args[pick(keys)] = pick(values);
    message["args"] = random() % 10 == 0 ? pick(values) : args;
    const bool ours = random() % 2 == 0;
    // Foreign messages carry the key half the time, so the URI check alone must keep them out.
    if (ours || random() % 2 == 0) message["key"] = std::string(key);
    std::string text = message.dump();
    if (random() % 5 == 0 && !text.empty()) {
      text[random() % text.size()] = static_cast<char>(random() % 256);
    }

    RecordingFacilities facilities;
    Router router(settings(alone), facilities);
    Answer answer;
    const Sender sender{ours ? "notewell-ui://app/" : "https://evil.example/", "main", true};
    ASSERT_NO_THROW(router.route(sender, text, recording(answer))) << text;
    ASSERT_EQ(answer.count, 1) << text;
    // Only foreign messages are checked for reaching nothing, since ours may reach facilities.
    if (!ours) {
      EXPECT_TRUE(facilities.calls.empty()) << text;
    }
  }
}

}  // namespace
}  // namespace notewell::bridge
