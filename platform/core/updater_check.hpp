#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/updater_manifest.hpp"

namespace notewell::updater {

// What a finished endpoint request means: an update to offer, or nothing (204, any other
// status, an unreadable manifest, a version not above the running one all end quietly).
std::optional<Manifest> update_to_offer(int http_status, std::string_view body,
                                        std::string_view running_version,
                                        std::string_view platform);

struct DialogText {
  std::string title;
  std::string message;
};

DialogText offer_dialog(std::string_view product_name, const Manifest& manifest,
                        std::string_view running_version);
DialogText restart_dialog();

// The archive's file name as its signature's trusted comment names it: the URL's last path
// segment, without query or fragment. Empty when the URL ends in "/".
std::string artefact_file_name(std::string_view url);

}  // namespace notewell::updater
