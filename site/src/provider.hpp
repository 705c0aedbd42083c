#pragma once

#include <optional>
#include <string_view>

namespace notewell::site {

enum class Provider { kGithub, kGitlab };

// "github" or "gitlab": the word in our paths, cookie names and pages.
std::string_view provider_slug(Provider provider);
// "GitHub" or "GitLab", for people.
std::string_view provider_name(Provider provider);
std::optional<Provider> provider_from_slug(std::string_view slug);

}  // namespace notewell::site
