/*
 * Keeps an in-memory copy of the credentials, filled by one load from the Store, and serialises
 * writes back to it. start moves idle to loading; loaded settles the state, replays changes queued
 * meanwhile onto the fresh copy, answers held reads, then either starts writing or fails every
 * queued write. change updates the copy at once and queues a Pending write; write_next sends one
 * at a time, and written answers and logs each result.
 */
#include "core/secret_keeper.hpp"

#include <utility>

namespace notewell::secrets {

namespace {
constexpr const char* fallback_note = "; credentials stay in the web storage of this profile";

// A value replaces or adds the entry; nullopt erases it, and erasing an absent key changes
// nothing.
void apply_change(std::map<std::string, std::string>& values, const Change& change) {
  if (change.value) {
    values[change.key] = *change.value;
  } else {
    values.erase(change.key);
  }
}

}  // namespace

Keeper::Keeper(std::unique_ptr<Store> store, std::function<void(const std::string&)> log)
    : store_(std::move(store)), log_(std::move(log)) {}

void Keeper::start() {
  // Repeated calls are ignored, so the store is loaded at most once.
  if (state_ != State::idle) return;
  state_ = State::loading;
  store_->load(
      [this](Result<std::map<std::string, std::string>> result) { loaded(std::move(result)); });
}

void Keeper::loaded(Result<std::map<std::string, std::string>> result) {
  if (result) {
    state_ = State::available;
    std::map<std::string, std::string> found;
    for (auto& [key, value] : result.value()) {
      if (is_credential_key(key)) found[key] = std::move(value);
    }
    // Changes that came while loading are newer than what the store held.
    for (const auto& pending : writes_) apply_change(found, pending.change);
    values_ = std::move(found);
  } else {
    state_ = State::unavailable;
    log_("no usable Secret Service (" + result.error().message + ")" + fallback_note);
  }
  // Held reads are answered before queued writes are sent or failed, so they see the copy with
  // pending changes already applied.
  for (auto& answer : std::exchange(waiting_reads_, {})) read(std::move(answer));
  if (state_ == State::available) {
    write_next();
    return;
  }
  for (auto& pending : std::exchange(writes_, {})) {
    pending.answer(Error{"no Secret Service"});
  }
}

void Keeper::read(Answer answer) {
  switch (state_) {
    case State::idle:
    case State::loading:
      waiting_reads_.push_back(std::move(answer));
      return;
    case State::available:
      answer(read_answer(true, values_));
      return;
    case State::unavailable:
      answer(read_answer(false, {}));
      return;
  }
}

void Keeper::change(const nlohmann::json& args, Answer answer) {
  auto parsed = parse_change(args);
  // Refused arguments are answered before any state is touched, whatever the state.
  if (!parsed) return answer(parsed.error());
  if (state_ == State::unavailable) return answer(Error{"no Secret Service"});
  Change& change = parsed.value();
  // Pages that load from now on see the change, even before the store has it.
  apply_change(values_, change);
  writes_.push_back({std::move(change), std::move(answer)});
  // While idle or loading the write only queues; loaded reapplies it to the fresh copy and starts
  // the queue.
  if (state_ == State::available) write_next();
}

void Keeper::write_next() {
  // writing_ keeps one store call in flight; finish clears it and chains to the next entry.
  if (writing_ || writes_.empty()) return;
  writing_ = true;
  // Copies: a store that answers at once pops the entry while still running.
  const std::string key = writes_.front().change.key;
  const std::optional<std::string> value = writes_.front().change.value;
  auto finish = [this](const Status& status) {
    Pending done = std::move(writes_.front());
    writes_.pop_front();
    writing_ = false;
    written(done, status);
    write_next();
  };
  if (value) {
    store_->store(key, *value, finish);
  } else {
    store_->remove(key, finish);
  }
}

void Keeper::written(const Pending& done, const Status& status) {
  if (status) {
    done.answer(nlohmann::json(nullptr));
    return;
  }
  log_(std::string(done.change.value ? "storing " : "deleting ") + done.change.key +
       " in the Secret Service failed: " + status.error().message);
  done.answer(status.error());
}

}  // namespace notewell::secrets
