/*
 * Parses and orders semantic versions for the updater. parse_version peels off, in order, a
 * leading "v", the build metadata after "+" and the pre-release after "-", then needs exactly
 * three numeric core parts. compare orders by the core numbers, then by the pre-release
 * identifiers, and is_newer combines both, treating any unreadable text as not newer.
 */
#include "core/updater_version.hpp"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace notewell::updater {
namespace {

bool is_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Letters, digits and "-" only, and never empty, so "rc_1" and an empty piece from "rc..1" are
// refused.
bool is_identifier(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// Leading zeros are refused before conversion ("01" fails, "0" passes). A value past the uint64
// range makes from_chars report an error, so "18446744073709551616" is refused rather than
// wrapped.
std::optional<std::uint64_t> parse_number(std::string_view text) {
  if (!is_digits(text) || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Always yields at least one part: "" gives [""] and "a..b" gives ["a", "", "b"], so empty pieces
// reach the identifier checks and fail there.
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

// Numeric identifiers are compared by length first, which matches numeric order only because
// parse_version refuses leading zeros. For "2" against "11", the shorter length puts 2 below 11. A
// numeric identifier sorts below any alphanumeric one; otherwise the order is plain ASCII.
std::strong_ordering compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_numeric = is_digits(a);
  const bool b_numeric = is_digits(b);
  if (a_numeric && b_numeric) {
    // Equal-length digit strings without leading zeros order as their numbers do.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (a_numeric != b_numeric)
    return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  // Only one lowercase "v" is removed, so "vv1.2.3" and "V1.2.3" fail later.
  if (!text.empty() && text.front() == 'v') text.remove_prefix(1);

  // The first "+" is cut before any "-" is searched, so a dash inside build metadata never reaches
  // the pre-release code. Build identifiers are checked and then discarded.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    for (const auto identifier : split_dots(text.substr(plus + 1))) {
      if (!is_identifier(identifier)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }

  Version version;
  // Searching for the first "-" lets identifiers contain dashes. For "1.-2.3" the pre-release
  // becomes "2.3" and the core "1." splits into two parts, so the input is refused.
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    for (const auto identifier : split_dots(text.substr(dash + 1))) {
      if (!is_identifier(identifier)) return std::nullopt;
      if (is_digits(identifier) && identifier.size() > 1 && identifier.front() == '0') {
        return std::nullopt;
      }
      version.prerelease.emplace_back(identifier);
    }
    text = text.substr(0, dash);
  }

  const auto core = split_dots(text);
  if (core.size() != 3) return std::nullopt;
  const auto major = parse_number(core[0]);
  const auto minor = parse_number(core[1]);
  const auto patch = parse_number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::strong_ordering compare(const Version& a, const Version& b) {
  if (const auto order =
          std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch);
      order != 0) {
    return order;
  }
  // Comparing the emptiness flags works because true orders above false: a release beats a
  // pre-release, and two releases compare equal.
  if (a.prerelease.empty() || b.prerelease.empty()) {
    // A release orders above every pre-release of the same numbers.
    return a.prerelease.empty() <=> b.prerelease.empty();
  }
  const auto common = std::min(a.prerelease.size(), b.prerelease.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const auto order = compare_identifiers(a.prerelease[i], b.prerelease[i]); order != 0) {
      return order;
    }
  }
  // When all shared identifiers match, the longer list is higher, so "alpha" < "alpha.1".
  return a.prerelease.size() <=> b.prerelease.size();
}

bool is_newer(std::string_view candidate, std::string_view running) {
  const auto newer = parse_version(candidate);
  const auto current = parse_version(running);
  // Both texts must parse, otherwise the answer is false and never an error.
  return newer && current && compare(*newer, *current) == std::strong_ordering::greater;
}

}  // namespace notewell::updater
