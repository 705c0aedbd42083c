#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "http/message.hpp"

namespace notewell::sim {

SimResponse json_response(int status, const nlohmann::ordered_json& body);
SimResponse empty_response(int status);
SimResponse text_response(int status, std::string body);
SimResponse html_page(int status, std::string_view title, std::string_view body_html);
SimResponse redirect(std::string location);

// {"message": ..., "documentation_url": ..., "status": "404"}, as GitHub words errors.
SimResponse github_error(int status, std::string_view message);
// {"message": "404 Project Not Found"}, as GitLab words errors.
SimResponse gitlab_error(int status, std::string_view what);

}  // namespace notewell::sim
