// The shell's updater: endpoint check, offer, download, verification and bundle switch. Every
// decision lives in core/updater_*; this file moves bytes and shows dialogs.
#include <libsoup/soup.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "core/minisign_verify.hpp"
#include "core/safe_unpack.hpp"
#include "core/updater_check.hpp"
#include "core/updater_install.hpp"
#include "core/updater_manifest.hpp"
#include "gtk_dispatch.hpp"
#include "gtk_update_dialogs.hpp"
#include "update_public_key.hpp"

namespace notewell::gtk {
namespace {

namespace fs = std::filesystem;
using updater::InstallKind;
using updater::Manifest;

// This value serves as both the request timeout and the idle timeout of every session made in this
// file.
constexpr guint request_timeout_seconds = 30;
// 1 << 20 bytes (1 MiB) caps a manifest answer, and 1 << 30 bytes (1 GiB) caps a downloaded
// archive.
constexpr std::uint64_t max_manifest_bytes = 1 << 20;
constexpr std::uint64_t max_download_bytes = std::uint64_t{1} << 30;

// The build's key is the text of its minisign .pub file (update_public_key.hpp, generated).
// Without one, or in an automated run, NOTEWELL_UPDATE_PUBLIC_KEY may give the key as
// base64 of that file, the form the manifest's signature takes too.
updater::Checked<updater::PublicKey> public_key(const App::Impl& app) {
  const std::string_view built = config::update_public_key_file;
  const char* from_environment = std::getenv("NOTEWELL_UPDATE_PUBLIC_KEY");
  // The environment wins only when the build carries no key or the run is automated, and only when
  // the variable is set and non-empty; otherwise the built-in text is parsed even if empty, and a
  // parse failure surfaces later in install_bundle.
  if ((built.empty() || app.options().automation) && from_environment != nullptr &&
      *from_environment != '\0') {
    return updater::parse_public_key_setting(from_environment);
  }
  return updater::parse_public_key_file(built);
}

gtk::Object<SoupSession> new_session() {
  // Each call makes a separate session, so each worker thread uses its own.
  return gtk::Object<SoupSession>(SOUP_SESSION(
      g_object_new(SOUP_TYPE_SESSION, "timeout", request_timeout_seconds, "idle-timeout",
                   request_timeout_seconds, "user-agent", "Notewell-Updater", nullptr)));
}

struct Answer {
  int status = 0;
  std::string body;
};

// Blocking; run on a worker thread with its own session.
Answer fetch_text(const std::string& url) {
  auto session = new_session();
  gtk::Object<SoupMessage> message(soup_message_new("GET", url.c_str()));
  // Any failure, including an address that cannot be parsed or no answer at all, yields status 0
  // with an empty body, leaving the decision to update_to_offer.
  if (!message) return {};
  ErrorSlot error;
  gtk::Bytes bytes(soup_session_send_and_read(session.get(), message.get(), nullptr, error.out()));
  if (!bytes) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  // The whole body has already been read here; one over the cap is dropped as if nothing came
  // back.
  if (size > max_manifest_bytes) return {};
  return {static_cast<int>(soup_message_get_status(message.get())), std::string(data, size)};
}

// Blocking download into `file`; `progress` gets the fraction done, or -1 when the size is
// not announced. Empty on success, else the reason.
std::string download(const std::string& url, const fs::path& file,
                     const std::function<void(double)>& progress) {
  auto session = new_session();
  gtk::Object<SoupMessage> message(soup_message_new("GET", url.c_str()));
  if (!message) return "the download address is not valid";
  ErrorSlot error;
  gtk::Object<GInputStream> stream(
      soup_session_send(session.get(), message.get(), nullptr, error.out()));
  if (!stream) {
    auto failure = error.take();
    return "the download failed (" + std::string(failure ? failure->message : "no answer") + ")";
  }
  const guint status = soup_message_get_status(message.get());
  // Only status 200 is accepted; any other status is named in the reason.
  if (status != SOUP_STATUS_OK) return "the server answered " + std::to_string(status);
  // Zero or negative when the server announced no length, which makes every progress report below
  // a pulse.
  const goffset announced =
      soup_message_headers_get_content_length(soup_message_get_response_headers(message.get()));
  // trunc makes a leftover file of the same name get overwritten rather than appended to.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return "the download could not be saved";
  std::vector<char> buffer(1 << 16);
  std::uint64_t received = 0;
  int last_percent = -1;
  while (true) {
    const gssize read =
        g_input_stream_read(stream.get(), buffer.data(), buffer.size(), nullptr, error.out());
    if (read < 0) {
      auto failure = error.take();
      return "the download broke off (" + std::string(failure ? failure->message : "read error") +
             ")";
    }
    if (read == 0) break;
    received += static_cast<std::uint64_t>(read);
    // The check comes before the write, so the saved file never grows past the cap.
    if (received > max_download_bytes) return "the download is too large";
    out.write(buffer.data(), read);
    if (!out) return "the download could not be saved";
    // With 1,000,000 bytes announced, the first 65,536-byte chunk gives percent 6 and progress
    // receives 0.06; later chunks report only when the whole percent changes.
    const int percent =
        announced > 0 ? static_cast<int>(received * 100 / static_cast<std::uint64_t>(announced))
                      : -1;
    // Without a known size every chunk reports -1, so every chunk pulses the bar.
    if (percent != last_percent || percent < 0) progress(percent < 0 ? -1.0 : percent / 100.0);
    last_percent = percent;
  }
  out.close();
  // close flushes the stream, so a write failure such as a full disk can surface only here.
  if (!out) return "the download could not be saved";
  // A transfer that ends cleanly but short of the announced length still fails.
  if (announced > 0 && received != static_cast<std::uint64_t>(announced)) {
    return "the download ended early";
  }
  return {};
}

std::optional<std::string> read_small_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // At most 4096 bytes are read: a longer file comes back cut to that size, and a file that cannot
  // be opened gives nullopt.
  std::string text(4096, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

fs::path data_home() { return g_get_user_data_dir(); }

InstallKind running_install_kind() {
  const fs::path program = executable_path();
  // bundle.json is looked for in the folder of the running executable.
  return updater::install_kind(program, read_small_file(program.parent_path() / "bundle.json"),
                               data_home());
}

// Everything after "yes" that touches the disk; runs on a worker thread. Empty on success.
std::string install_bundle(const Manifest& manifest,
                           const updater::Checked<updater::PublicKey>& key,
                           const std::function<void(double)>& progress) {
  // The key, the signature and the artefact name are all checked before anything is written to
  // disk.
  if (!key) return updater::describe(key.code());
  const auto signature = updater::parse_signature_setting(manifest.signature);
  if (!signature) return updater::describe(signature.code());
  const std::string file_name = updater::artefact_file_name(manifest.url);
  if (file_name.empty()) return "the download address names no file";

  const fs::path root = updater::bundle_root(data_home());
  std::error_code error;
  fs::create_directories(root, error);
  // mkdtemp replaces the six X with a unique suffix and creates the folder; staging reuses that
  // suffix, so its name is paired with this run's download folder.
  std::string work_pattern = (root / "download-XXXXXX").string();
  if (mkdtemp(work_pattern.data()) == nullptr) return "the update could not be written to disk";
  const fs::path work = work_pattern;
  const fs::path staging =
      root / ("staging-" + work.filename().string().substr(std::string("download-").size()));
  // Errors are ignored here; it runs on every path once the work folder exists, success included.
  const auto clean_up = [&] {
    fs::remove_all(work, error);
    fs::remove_all(staging, error);
  };
  const fs::path archive = work / file_name;
  // Each later step runs only while failure is empty, so the first reason found is the one
  // returned.
  std::string failure = download(manifest.url, archive, progress);
  if (failure.empty()) {
    // Verified before libarchive ever reads it.
    const auto verified = updater::verify_file(key.value(), signature.value(), archive, file_name);
    if (!verified) failure = updater::describe(verified.code());
  }
  if (failure.empty()) {
    const auto unpacked = updater::safe_unpack(archive, staging);
    if (!unpacked) failure = updater::describe(unpacked.code());
  }
  if (failure.empty()) {
    const auto release = updater::check_bundle_layout(staging, manifest.version_text);
    if (!release) {
      failure = updater::describe(release.code());
    } else if (const auto switched = updater::switch_current(root, release.value()); !switched) {
      failure = updater::describe(switched.code());
    }
  }
  clean_up();
  return failure;
}

[[noreturn]] void restart(const App::Impl& app) {
  // The new process starts from the bundle's current release, not from the path of the running
  // executable.
  const fs::path program = updater::bundle_root(data_home()) / "current" / "notewell";
  // The same arguments as this process, read back from the kernel.
  std::vector<std::string> arguments;
  if (std::ifstream in("/proc/self/cmdline", std::ios::binary); in) {
    // Each NUL-terminated field of cmdline is one argument, argv[0] included, so the new process
    // gets the same argument list.
    for (std::string argument; std::getline(in, argument, '\0');) arguments.push_back(argument);
  }
  // If cmdline could not be read, the program path alone becomes argv[0].
  if (arguments.empty()) arguments.push_back(program.string());
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // execv replaces the process without running exit handlers, so buffered stdio output is flushed
  // first.
  std::fflush(nullptr);
  execv(program.c_str(), argv.data());
  std::cerr << "notewell: cannot start " << program << ": " << std::strerror(errno) << '\n';
  (void)app;
  // Reached only when execv failed; _exit ends the process at once, as [[noreturn]] requires.
  _exit(1);
}

void offer_install(App::Impl& app, const Manifest& manifest) {
  // The answer callback runs later, so it copies the manifest and holds app by reference.
  ask_yes_no(app,
             updater::offer_dialog(app.options().product_name, manifest, app.options().version),
             [&app, manifest](bool yes) {
               if (!yes) return;
               // It is shared so that the progress callbacks and the worker's final task can each
               // keep the window alive.
               auto dialog =
                   std::make_shared<ProgressDialog>(app, "Updating " + app.options().product_name);
               // The key is read on the main thread before the worker starts and passed to it by
               // value.
               const auto key = public_key(app);
               std::thread([&app, manifest, key, dialog]() mutable {
                 const std::string failure = install_bundle(manifest, key, [dialog](double f) {
                   // Each progress report is posted to the main thread, so the bar is only touched
                   // there.
                   run_on_main([dialog, f] { dialog->set_fraction(f); });
                 });
                 // Moved, so the last owner, which destroys the window, is on the main thread.
                 run_on_main([&app, failure, dialog = std::move(dialog)]() mutable {
                   // Dropping this copy closes the progress window, unless a queued progress task
                   // still holds one, before a failure or restart dialog appears.
                   dialog.reset();
                   if (!failure.empty()) {
                     tell(app, updater::failure_dialog(app.options().product_name, failure));
                     return;
                   }
                   // The restart question comes only after a successful install; answering no
                   // leaves the new release for the next start.
                   ask_yes_no(app, updater::restart_dialog(), [&app](bool restart_now) {
                     if (restart_now) restart(app);
                   });
                 });
               }).detach();
             });
}

void offer_download_page(App::Impl& app, const Manifest& manifest) {
  ask_yes_no(
      app,
      updater::download_page_dialog(app.options().product_name, manifest, app.options().version),
      [&app](bool yes) {
        if (!yes) return;
        // The result of opening the browser is ignored.
        open_external(updater::download_page_url(app.options().service_urls.public_site_url),
                      [](const Status&) {});
      });
}

}  // namespace

void start_update_check(App::Impl& app) {
  // A development kind returns below before any network request is made.
  const InstallKind kind = running_install_kind();
  // A build tree is not an installation: nothing to replace, and no request either.
  if (kind == InstallKind::development) return;
  if (kind == InstallKind::bundle) {
    // Reaching here means the version that replaced the backup has started.
    std::error_code error;
    // Errors are ignored, so a missing backup folder is no failure.
    fs::remove_all(updater::bundle_root(data_home()) / "backup", error);
  }
  const auto arch = updater::release_arch();
  // An architecture with no release name stops the check.
  if (!arch) return;
  const std::string url =
      updater::fill_endpoint(updater::endpoint_template(app.options().service_urls.public_site_url),
                             "linux", app.options().version, *arch);
  // The "linux-" prefix plus the architecture name, passed to update_to_offer together with the
  // answer.
  const std::string platform = "linux-" + std::string(*arch);
  // url, platform and kind are copied into the thread, while app is held by reference.
  std::thread([&app, url, platform, kind] {
    const Answer answer = fetch_text(url);
    // The decision and any dialog happen on the main thread; the status 0 of a failed fetch goes
    // through update_to_offer like any other answer.
    run_on_main([&app, answer, platform, kind] {
      auto manifest =
          updater::update_to_offer(answer.status, answer.body, app.options().version, platform);
      if (!manifest) return;
      // Only a bundle install is offered an in-place update; every other kind is sent to the
      // download page.
      if (kind == InstallKind::bundle) {
        offer_install(app, *manifest);
      } else {
        offer_download_page(app, *manifest);
      }
    });
  }).detach();
}

}  // namespace notewell::gtk
