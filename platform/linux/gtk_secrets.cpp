/*
 * Keeps the app's secrets in the desktop Secret Service through libsecret, behind the
 * secrets::Store interface that the Keeper drives. Each load, store or delete is a job on the heap
 * that carries its schema, attributes, completion callback and a Deadline. The job passes itself
 * as user data through a chain of asynchronous calls and deletes itself once it has called back. A
 * load connects to the service and finds the default collection; if that collection is locked, it
 * unlocks it under a longer deadline, then searches this profile's items. A delete is followed by
 * a search that confirms nothing is left.
 */
#include "gtk_secrets.hpp"

#include <libsecret/secret.h>

#include <iostream>
#include <map>
#include <string>
#include <utility>

#include "core/secret_items.hpp"
#include "gtk_app_impl.hpp"
#include "gtk_raii.hpp"

namespace notewell {
namespace gtk {
namespace {

// Finding the keyring answers in milliseconds; an unlock prompt waits for the user.
constexpr guint load_seconds = 10;
constexpr guint prompt_seconds = 120;
constexpr guint write_seconds = 30;

using Schema = Owned<SecretSchema, secret_schema_unref>;
using Table = HashTable;
using Value = Owned<SecretValue, secret_value_unref>;

// Builds a string-to-string table that owns copies of every name and value, which g_free releases
// with the table; a repeated name keeps the last value.
Table attribute_table(const secrets::Attributes& attributes) {
  Table table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
  for (const auto& [name, value] : attributes) {
    g_hash_table_insert(table.get(), g_strdup(name.c_str()), g_strdup(value.c_str()));
  }
  return table;
}

// Cancels the call it guards once its time is up, so every call answers.
class Deadline {
 public:
  explicit Deadline(guint seconds) { restart(seconds); }
  // Removing the timer on destruction keeps expire from touching a Deadline that is already freed.
  ~Deadline() { stop(); }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  // Stopping the old timer first leaves at most one timer pending, and seconds_ records the span
  // that reason reports.
  void restart(guint seconds) {
    stop();
    seconds_ = seconds;
    timer_ = g_timeout_add_seconds(seconds, expire, this);
  }
  GCancellable* cancellable() { return cancellable_.get(); }
  // Why the guarded call failed, in words for the log.
  std::string reason(ErrorSlot& slot) const {
    // An expiry outranks the error in the slot, because the cancellation is what produced that
    // error; after 10 s without an answer the log reads "no answer within 10 s".
    if (expired_) return "no answer within " + std::to_string(seconds_) + " s";
    ErrorPtr error = slot.take();
    return error ? error->message : "unknown failure";
  }

 private:
  static gboolean expire(gpointer data) {
    auto* self = static_cast<Deadline*>(data);
    // Cleared before returning G_SOURCE_REMOVE, so a later stop does not remove a source that no
    // longer exists.
    self->timer_ = 0;
    self->expired_ = true;
    g_cancellable_cancel(self->cancellable());
    return G_SOURCE_REMOVE;
  }
  void stop() {
    if (timer_ != 0) g_source_remove(timer_);
    timer_ = 0;
  }

  Object<GCancellable> cancellable_{g_cancellable_new()};
  guint timer_ = 0;
  guint seconds_ = 0;
  bool expired_ = false;
};

// The steps of the start read: the service, its default collection (unlocked, with the user's
// consent when it is locked), then this profile's items with their secrets.
struct LoadJob {
  Deadline deadline{load_seconds};
  Schema schema;
  Table attributes;
  secrets::Store::Loaded done;
  Object<SecretService> service;

  // Reports the failure and frees the job; nothing may touch the job after fail returns.
  void fail(const std::string& why) {
    done(Error{why});
    delete this;
  }
  void search();
  void finish(GList* items);
};

void LoadJob::search() {
  secret_service_search(
      service.get(), schema.get(), attributes.get(),
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
      deadline.cancellable(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* job = static_cast<LoadJob*>(data);
        ErrorSlot error;
        GList* items = secret_service_search_finish(SECRET_SERVICE(source), result, error.out());
        // A null list with no error is an empty search, and finish turns it into an empty map.
        if (items == nullptr && *error.out() != nullptr) {
          return job->fail(job->deadline.reason(error));
        }
        job->finish(items);
      },
      this);
}

void LoadJob::finish(GList* items) {
  // Each item's reference moves to an owner of its own below; the list keeps only its cells.
  List cells(items);
  std::map<std::string, std::string> values;
  for (GList* entry = items; entry != nullptr; entry = entry->next) {
    // Adopts the reference that the search result holds and releases it at the end of the
    // iteration.
    Object<SecretItem> item(SECRET_ITEM(entry->data));
    Table attributes(secret_item_get_attributes(item.get()));
    const auto* key = static_cast<const char*>(
        g_hash_table_lookup(attributes.get(), secrets::key_attribute.data()));
    const Value secret(secret_item_get_secret(item.get()));
    // An item in another, locked collection comes without its secret; it is left alone.
    if (key != nullptr && secret) {
      // A secret that is not valid text yields null and is skipped; a repeated key keeps the last
      // item's value.
      if (const char* text = secret_value_get_text(secret.get())) values[key] = text;
    }
  }
  cells.reset();
  done(std::move(values));
  delete this;
}

// Starts the chain; each nested callback gets the job through its user data and either moves on to
// the next step or fails.
void load_items(LoadJob* job) {
  secret_service_get(
      SECRET_SERVICE_NONE, job->deadline.cancellable(),
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto* job = static_cast<LoadJob*>(data);
        ErrorSlot error;
        job->service.reset(secret_service_get_finish(result, error.out()));
        // A failed or cancelled connection ends the job; reason tells an expired deadline apart
        // from a service error.
        if (!job->service) return job->fail(job->deadline.reason(error));
        secret_collection_for_alias(
            job->service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE,
            job->deadline.cancellable(),
            [](GObject*, GAsyncResult* result, gpointer data) {
              auto* job = static_cast<LoadJob*>(data);
              ErrorSlot error;
              Object<SecretCollection> collection(
                  secret_collection_for_alias_finish(result, error.out()));
              if (!collection) {
                // Not an error of the service: no keyring was ever set up, and creating one
                // would prompt for a password at every start of a fresh profile.
                const bool failed = *error.out() != nullptr;
                return job->fail(failed ? job->deadline.reason(error) : "no default keyring");
              }
              // An unlocked collection is searched at once. A locked one first needs the user's
              // consent, so its deadline is restarted with the prompt allowance.
              if (!secret_collection_get_locked(collection.get())) return job->search();
              job->deadline.restart(prompt_seconds);
              // The list owns only its cell; the collection's reference stays with collection.
              const List locked(g_list_append(nullptr, collection.get()));
              secret_service_unlock(
                  job->service.get(), locked.get(), job->deadline.cancellable(),
                  [](GObject* source, GAsyncResult* result, gpointer data) {
                    auto* job = static_cast<LoadJob*>(data);
                    ErrorSlot error;
                    GList* unlocked = nullptr;
                    const gint count = secret_service_unlock_finish(SECRET_SERVICE(source), result,
                                                                    &unlocked, error.out());
                    // Takes ownership of the unlocked objects the call hands back; they are not
                    // needed further.
                    const ObjectList unlocked_items(unlocked);
                    // A count of zero with no error means nothing was unlocked.
                    if (count <= 0) {
                      const bool failed = *error.out() != nullptr;
                      return job->fail(failed ? job->deadline.reason(error)
                                              : "the keyring stays locked");
                    }
                    // Once the prompt is over, the search gets the ordinary load allowance again.
                    job->deadline.restart(load_seconds);
                    job->search();
                  },
                  job);
            },
            job);
      },
      job);
}

// One store or delete; the answer comes on the main thread.
struct WriteJob {
  Deadline deadline{write_seconds};
  Schema schema;
  Table attributes;
  secrets::Store::Done done;
};

void finish_write(WriteJob* job, bool failed, ErrorSlot& error) {
  // A failure reports the deadline's reason; a success ignores the slot and reports ok_status.
  job->done(failed ? Status(Error{job->deadline.reason(error)}) : ok_status());
  delete job;
}

// A clear skips items in a locked keyring and still reports no error, so a delete counts as
// done only once no item is left; nothing to delete is no failure.
void confirm_deleted(WriteJob* job) {
  secret_password_searchv(
      job->schema.get(), job->attributes.get(), SECRET_SEARCH_ALL, job->deadline.cancellable(),
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto* job = static_cast<WriteJob*>(data);
        ErrorSlot error;
        const ObjectList left(secret_password_search_finish(result, error.out()));
        const bool remains = left != nullptr;
        // An error counts before remains; an empty result, a null list, counts as deleted.
        if (*error.out() != nullptr) return finish_write(job, true, error);
        if (!remains) return finish_write(job, false, error);
        // Items that are still found after the clear are taken to sit in a locked keyring.
        job->done(Status(Error{"the item is in a locked keyring"}));
        delete job;
      },
      job);
}

class SecretServiceStore : public secrets::Store {
 public:
  explicit SecretServiceStore(const ShellOptions& options)
      : app_id_(options.app_id), product_name_(options.product_name), profile_(options.data_dir) {}

  void load(Loaded done) override {
    auto* job = new LoadJob;
    job->schema = make_schema();
    job->attributes = attribute_table(secrets::profile_attributes(app_id_, profile_));
    job->done = std::move(done);
    load_items(job);
  }

  void store(const std::string& key, const std::string& value, Done done) override {
    auto* job = new WriteJob;
    job->schema = make_schema();
    job->done = std::move(done);
    // The attributes stay local because only the store call uses them; the job's own table is left
    // empty.
    const Table attributes = attribute_table(secrets::item_attributes(app_id_, profile_, key));
    const std::string label = secrets::item_label(product_name_, key);
    // An item with the same attributes is replaced.
    secret_password_storev(
        job->schema.get(), attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(),
        value.c_str(), job->deadline.cancellable(),
        [](GObject*, GAsyncResult* result, gpointer data) {
          ErrorSlot error;
          const bool stored = secret_password_store_finish(result, error.out());
          // A false return counts as a failure even when no error was set; reason then gives
          // "unknown failure" unless the deadline expired.
          finish_write(static_cast<WriteJob*>(data), !stored, error);
        },
        job);
  }

  void remove(const std::string& key, Done done) override {
    auto* job = new WriteJob;
    job->schema = make_schema();
    job->attributes = attribute_table(secrets::item_attributes(app_id_, profile_, key));
    job->done = std::move(done);
    secret_password_clearv(
        job->schema.get(), job->attributes.get(), job->deadline.cancellable(),
        [](GObject*, GAsyncResult* result, gpointer data) {
          auto* job = static_cast<WriteJob*>(data);
          ErrorSlot error;
          // The boolean result is ignored: only an error that was set fails here, and the search
          // that follows confirms whether the items are gone.
          secret_password_clear_finish(result, error.out());
          if (*error.out() != nullptr) return finish_write(job, true, error);
          confirm_deleted(job);
        },
        job);
  }

 private:
  // Every job builds its own schema with the same name and the application, profile and key string
  // attributes.
  [[nodiscard]] Schema make_schema() const {
    const std::string name = secrets::schema_name(app_id_);
    return Schema(
        secret_schema_new(name.c_str(), SECRET_SCHEMA_NONE, secrets::application_attribute.data(),
                          SECRET_SCHEMA_ATTRIBUTE_STRING, secrets::profile_attribute.data(),
                          SECRET_SCHEMA_ATTRIBUTE_STRING, secrets::key_attribute.data(),
                          SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr));
  }

  std::string app_id_;
  std::string product_name_;
  std::filesystem::path profile_;
};

}  // namespace

std::unique_ptr<secrets::Store> make_secret_service_store(const ShellOptions& options) {
  return std::make_unique<SecretServiceStore>(options);
}

}  // namespace gtk

void App::start_secrets() {
  // A second call keeps the Keeper that is already running.
  if (impl_.secrets() != nullptr) return;
  impl_.keep_secrets(std::make_unique<secrets::Keeper>(
      gtk::make_secret_service_store(impl_.options()),
      [](const std::string& line) { std::cerr << "notewell: " << line << std::endl; }));
  impl_.secrets()->start();
}

void App::read_secrets(Reply reply) {
  secrets::Keeper* keeper = impl_.secrets();
  // Without a Keeper the reply comes at once, built by read_answer from false and an empty set.
  if (keeper == nullptr) return reply(secrets::read_answer(false, {}));
  keeper->read(std::move(reply));
}

void App::store_secret(const nlohmann::json& args, Reply reply) {
  secrets::Keeper* keeper = impl_.secrets();
  // Without a Keeper a change fails at once instead of waiting.
  if (keeper == nullptr) return reply(Error{"no Secret Service"});
  keeper->change(args, std::move(reply));
}

}  // namespace notewell
