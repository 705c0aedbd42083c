/*
 * Turns the update endpoint's answer into an offer and builds the texts shown around an update.
 * update_to_offer keeps the platform's manifest only when its version is strictly above the
 * running one, and offer_dialog wraps that manifest's version text and notes.
 */
#include "core/updater_check.hpp"

namespace notewell::updater {

std::optional<Manifest> update_to_offer(int http_status, std::string_view body,
                                        std::string_view running_version,
                                        std::string_view platform) {
  if (http_status != 200) return std::nullopt;
  auto manifest = read_manifest(body, platform);
  const auto running = parse_version(running_version);
  // An unparseable running version also ends quietly, and equal versions give nothing because only
  // strictly greater counts.
  if (!manifest || !running ||
      compare(manifest.value().version, *running) != std::strong_ordering::greater) {
    return std::nullopt;
  }
  return std::move(manifest).value();
}

DialogText offer_dialog(std::string_view product_name, const Manifest& manifest,
                        std::string_view running_version) {
  const std::string product(product_name);
  return {
      "A new version of " + product + " is available! ",
      product + " " + manifest.version_text + " is now available -- you have " +
          std::string(running_version) +
          ".\n\nWould you like to install it now?\n\nRelease Notes:\n" + manifest.notes,
  };
}

DialogText restart_dialog() {
  return {"Ready to Restart",
          "The installation was successful, do you want to restart the application now?"};
}

std::string artefact_file_name(std::string_view url) {
  // Cutting at the first ? or # first keeps slashes inside a query, such as ?token=a/b, out of the
  // path.
  url = url.substr(0, url.find_first_of("?#"));
  const auto scheme = url.find("://");
  if (scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  const auto slash = url.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(url.substr(slash + 1));
}

}  // namespace notewell::updater
