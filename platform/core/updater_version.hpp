#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace notewell::updater {

// A semantic version (major.minor.patch, optional pre-release). Build metadata is read and
// dropped: it never takes part in the order.
struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers, empty for a release

  bool operator==(const Version&) const = default;
};

// Strict semantic-version grammar; one leading "v" is accepted since release tags carry it.
// Anything else (missing parts, leading zeros, empty identifiers, overflow) is refused.
std::optional<Version> parse_version(std::string_view text);

// Semantic-version precedence: numbers compared as numbers, a pre-release below its release.
std::strong_ordering compare(const Version& a, const Version& b);

// True only when both texts are versions and `candidate` orders above `running`.
bool is_newer(std::string_view candidate, std::string_view running);

}  // namespace notewell::updater
