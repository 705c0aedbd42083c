#include <gio/gdesktopappinfo.h>

#include <fstream>
#include <iterator>

#include "core/desktop_entry.hpp"
#include "core/desktop_registration.hpp"
#include "gtk_app_impl.hpp"

namespace notewell::gtk {

// Declares the deep-link scheme to the desktop: a desktop entry named after the application id
// that handles x-scheme-handler/<scheme>, made the default handler for it. Only written when
// something changed, so a normal start touches nothing. An installed program (.deb or bundle)
// ships its entry and declares nothing here.
void register_url_scheme(const ShellOptions& options) {
  const std::filesystem::path executable = executable_path();
  if (executable.empty()) return;
  std::optional<std::string> bundle_json;
  if (std::ifstream in(executable.parent_path() / "bundle.json", std::ios::binary); in) {
    bundle_json.emplace(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::error_code no_canonical;
  const auto data_home = std::filesystem::weakly_canonical(g_get_user_data_dir(), no_canonical);
  if (!desktop::registers_desktop_entry(executable, bundle_json, data_home)) return;
  const std::filesystem::path folder =
      std::filesystem::path(g_get_user_data_dir()) / "applications";
  const std::filesystem::path file = folder / (options.app_id + ".desktop");
  const std::string mime = "x-scheme-handler/" + options.url_scheme;
  const std::string contents = desktop::entry_text(desktop::scheme_handler_entry(
      options.product_name, options.app_id, executable.string(), options.url_scheme));
  std::string existing;
  if (std::ifstream in(file, std::ios::binary); in) {
    existing.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (existing != contents) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    if (!g_file_set_contents(file.c_str(), contents.data(), static_cast<gssize>(contents.size()),
                             nullptr)) {
      return;
    }
  }
  Object<GAppInfo> current(g_app_info_get_default_for_type(mime.c_str(), FALSE));
  const std::string desktop_id = options.app_id + ".desktop";
  if (current && desktop_id == g_app_info_get_id(current.get())) return;
  Object<GDesktopAppInfo> ours(g_desktop_app_info_new_from_filename(file.c_str()));
  if (ours) g_app_info_set_as_default_for_type(G_APP_INFO(ours.get()), mime.c_str(), nullptr);
}

}  // namespace notewell::gtk
