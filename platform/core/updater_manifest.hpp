#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/coded_result.hpp"
#include "core/updater_version.hpp"

namespace notewell::updater {

// The update endpoint under the companion website, placeholders still in place.
std::string endpoint_template(std::string_view public_site_url);

// Decodes the template's percent-escapes, then fills {{target}}, {{current_version}} and
// {{arch}}.
std::string fill_endpoint(std::string_view endpoint, std::string_view target,
                          std::string_view current_version, std::string_view arch);

// The architecture name the endpoint and the manifest's "linux-<arch>" key use; nullopt on a
// processor no release is built for.
std::optional<std::string_view> release_arch();

struct Manifest {
  Version version;
  std::string version_text;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;  // base64 of the whole .minisig file
};

enum class ManifestFailure {
  not_json,
  not_an_object,
  bad_version,
  bad_field_type,
  no_platform_entry,
  missing_download,
};

// Reads the endpoint's 200 answer. `platform` is the "platforms" key meant for this
// machine, e.g. "linux-x86_64"; without "platforms", "url" and "signature" sit at the top.
CodedResult<Manifest, ManifestFailure> read_manifest(std::string_view json_text,
                                                     std::string_view platform);

}  // namespace notewell::updater
