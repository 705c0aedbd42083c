/*
 * Converts between Provider and its path slug or display name. Any value other than kGithub gets
 * the GitLab strings.
 */
#include "provider.hpp"

namespace notewell::site {

std::string_view provider_slug(Provider provider) {
  return provider == Provider::kGithub ? "github" : "gitlab";
}

std::string_view provider_name(Provider provider) {
  return provider == Provider::kGithub ? "GitHub" : "GitLab";
}

// Only the exact lowercase slugs match, so "GitHub" gives nothing.
std::optional<Provider> provider_from_slug(std::string_view slug) {
  if (slug == "github") return Provider::kGithub;
  if (slug == "gitlab") return Provider::kGitlab;
  return std::nullopt;
}

}  // namespace notewell::site
