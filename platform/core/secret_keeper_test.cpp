/*
 * Drives Keeper against FakeStore, whose load and write callbacks are held until the test calls
 * them, so each test fixes exactly when the store answers. The fixture owns the Keeper, keeps a
 * raw pointer to the fake it hands over, collects log lines, and starts the load in SetUp, so
 * every test begins while loading.
 */
#include "core/secret_keeper.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notewell::secrets {
namespace {

using nlohmann::json;

// A store whose calls wait until the test settles them, in order.
class FakeStore : public Store {
 public:
  // One recorded store call: a text summary for assertions and the callback the test invokes to
  // settle it.
  struct Call {
    std::string what;  // "store key=value" or "remove key"
    Done done;
  };
  Loaded pending_load;
  std::vector<Call> calls;

  // Keeps only the latest load callback; Keeper calls load at most once, so one slot suffices.
  void load(Loaded done) override { pending_load = std::move(done); }
  void store(const std::string& key, const std::string& value, Done done) override {
    calls.push_back({"store " + key + "=" + value, std::move(done)});
  }
  void remove(const std::string& key, Done done) override {
    calls.push_back({"remove " + key, std::move(done)});
  }
};

struct KeeperFixture : ::testing::Test {
  // Non-owning: the Keeper owns the fake once it is moved in, so this pointer stays valid only as
  // long as keeper does.
  FakeStore* store = nullptr;
  std::vector<std::string> log;
  std::unique_ptr<Keeper> keeper;

  void SetUp() override {
    auto fake = std::make_unique<FakeStore>();
    store = fake.get();
    keeper = std::make_unique<Keeper>(std::move(fake),
                                      [this](const std::string& line) { log.push_back(line); });
    keeper->start();
  }

  json read_now() {
    std::optional<json> answer;
    // result.value() assumes success, which holds because every read answer is a JSON value; the
    // answer must also arrive synchronously, so this helper needs a settled load.
    keeper->read([&](Result<json> result) { answer = result.value(); });
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(json());
  }
};

TEST_F(KeeperFixture, ReadsWaitForTheStartAndSeeChangesBeforeTheStoreHasThem) {
  std::vector<json> early;
  keeper->read([&](Result<json> result) { early.push_back(result.value()); });
  EXPECT_TRUE(early.empty());
  // A change made while loading is written once the store is known to work.
  std::optional<Result<json>> stored;
  keeper->change(json{{"key", "gitlab-pat"}, {"value", "new"}},
                 [&](Result<json> result) { stored = std::move(result); });
  // Nothing is written yet because the store has not finished loading.
  EXPECT_TRUE(store->calls.empty());

  // Settling the load releases the held read and the queued write; "not-a-credential" is filtered
  // out and the pending "new" replaces the stored "old".
  store->pending_load(std::map<std::string, std::string>{
      {"github-access-token", "gh"}, {"gitlab-pat", "old"}, {"not-a-credential", "x"}});
  ASSERT_EQ(early.size(), 1u);
  EXPECT_EQ(early[0], (json{{"available", true},
                            {"secrets", {{"github-access-token", "gh"}, {"gitlab-pat", "new"}}}}));
  ASSERT_EQ(store->calls.size(), 1u);
  EXPECT_EQ(store->calls[0].what, "store gitlab-pat=new");
  EXPECT_FALSE(stored.has_value());  // answered only once the store confirms
  store->calls[0].done(ok_status());
  ASSERT_TRUE(stored.has_value() && stored->ok());

  // A delete is visible to reads immediately, before its store call is settled.
  keeper->change(json{{"key", "github-access-token"}, {"value", nullptr}}, [](Result<json>) {});
  EXPECT_EQ(read_now()["secrets"], (json{{"gitlab-pat", "new"}}));
  EXPECT_TRUE(log.empty());
}

TEST_F(KeeperFixture, WritesRunOneAtATimeInOrderAndFailuresAreAnsweredAndLogged) {
  store->pending_load(std::map<std::string, std::string>{});
  std::vector<std::string> answers;
  auto record = [&](std::string name) {
    return [&answers, name](Result<json> result) {
      answers.push_back(name + (result ? " ok" : " failed: " + result.error().message));
    };
  };
  keeper->change(json{{"key", "gitlab-access-token"}, {"value", "a1"}}, record("a1"));
  keeper->change(json{{"key", "gitlab-access-token"}, {"value", "a2"}}, record("a2"));
  keeper->change(json{{"key", "gitlab-access-token"}, {"value", nullptr}}, record("delete"));
  ASSERT_EQ(store->calls.size(), 1u);  // the second waits for the first
  // Failing the first write still advances to the second, so a failure does not stall the queue.
  store->calls[0].done(Error{"the keyring is locked"});
  ASSERT_EQ(store->calls.size(), 2u);
  EXPECT_EQ(store->calls[1].what, "store gitlab-access-token=a2");
  store->calls[1].done(ok_status());
  ASSERT_EQ(store->calls.size(), 3u);
  EXPECT_EQ(store->calls[2].what, "remove gitlab-access-token");
  store->calls[2].done(ok_status());

  // Answers arrive in queue order, each only after its own store call settles.
  EXPECT_EQ(answers,
            (std::vector<std::string>{"a1 failed: the keyring is locked", "a2 ok", "delete ok"}));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0],
            "storing gitlab-access-token in the Secret Service failed: the keyring is locked");
  // The log names the key and the store's reason but never the value "a1".
  for (const auto& line : log) EXPECT_EQ(line.find("a1"), std::string::npos) << "secret logged";
}

TEST_F(KeeperFixture, WithoutAStoreEverythingAnswersAtOnceAndTheLogSaysSoOnce) {
  std::optional<Result<json>> queued;
  keeper->change(json{{"key", "gitlab-pat"}, {"value", "p"}},
                 [&](Result<json> result) { queued = std::move(result); });
  // A failed load fails the write queued during loading without any store call.
  store->pending_load(Error{"The name org.freedesktop.secrets was not provided"});
  ASSERT_TRUE(queued.has_value());
  EXPECT_FALSE(queued->ok());

  // Both reads are answered at once with an empty map, and the failure is logged only once.
  EXPECT_EQ(read_now(), (json{{"available", false}, {"secrets", json::object()}}));
  EXPECT_EQ(read_now(), (json{{"available", false}, {"secrets", json::object()}}));
  std::optional<Result<json>> later;
  // After the failure a change is refused immediately without reaching the store.
  keeper->change(json{{"key", "gitlab-pat"}, {"value", "p"}},
                 [&](Result<json> result) { later = std::move(result); });
  ASSERT_TRUE(later.has_value());
  EXPECT_FALSE(later->ok());
  EXPECT_TRUE(store->calls.empty());
  EXPECT_EQ(log, (std::vector<std::string>{
                     "no usable Secret Service (The name org.freedesktop.secrets was not "
                     "provided); credentials stay in the web storage of this profile"}));
}

TEST_F(KeeperFixture, RefusedChangesTouchNeitherTheCopyNorTheStore) {
  store->pending_load(std::map<std::string, std::string>{{"gitlab-pat", "kept"}});
  std::optional<Result<json>> answer;
  // A non-string value is refused by parse_change before the copy is touched.
  keeper->change(json{{"key", "gitlab-pat"}, {"value", 42}},
                 [&](Result<json> result) { answer = std::move(result); });
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->ok());
  EXPECT_TRUE(store->calls.empty());
  EXPECT_EQ(read_now()["secrets"], (json{{"gitlab-pat", "kept"}}));
}

}  // namespace
}  // namespace notewell::secrets
