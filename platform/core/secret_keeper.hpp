#pragma once

// The shell's copy of the credentials the pages keep in the desktop's secret store. The store is
// read once at start; pages read this copy (a reload costs no trip to the store), and changes are
// written to the store one at a time, in the order they came.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.hpp"
#include "core/secret_items.hpp"

namespace notewell::secrets {

// The desktop's secret store, as the platform reaches it. Each call answers exactly once, on the
// thread the keeper runs on; the backend bounds how long a call may take.
class Store {
 public:
  using Loaded = std::function<void(Result<std::map<std::string, std::string>>)>;
  using Done = std::function<void(Status)>;

  virtual ~Store() = default;
  // Every item of this profile, by storage key. Fails when there is no usable store (no
  // service, no keyring, locked and not unlocked).
  virtual void load(Loaded done) = 0;
  virtual void store(const std::string& key, const std::string& value, Done done) = 0;
  virtual void remove(const std::string& key, Done done) = 0;
};

using Answer = std::function<void(Result<nlohmann::json>)>;

class Keeper {
 public:
  // `log` receives one line per event worth telling; never a secret.
  Keeper(std::unique_ptr<Store> store, std::function<void(const std::string&)> log);

  // Starts the one read of the store.
  void start();
  // The read command: answered once the start read settled.
  void read(Answer answer);
  // The store command, its arguments unchecked.
  void change(const nlohmann::json& args, Answer answer);

 private:
  enum class State { idle, loading, available, unavailable };
  struct Pending {
    Change change;
    Answer answer;
  };

  void loaded(Result<std::map<std::string, std::string>> result);
  void write_next();
  void written(const Pending& done, const Status& status);

  std::unique_ptr<Store> store_;
  std::function<void(const std::string&)> log_;
  State state_ = State::idle;
  std::map<std::string, std::string> values_;
  std::vector<Answer> waiting_reads_;
  std::deque<Pending> writes_;
  bool writing_ = false;
};

}  // namespace notewell::secrets
