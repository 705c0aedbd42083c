#include "core/served_html.hpp"

namespace notewell::documents {

std::string served_html(std::string_view html, std::string_view config_script) {
  constexpr std::string_view config_element = R"(<script src="/config.js"></script>)";
  std::string out(html);
  const std::size_t head_end = html.find("</head>");
  const std::size_t at = html.find(config_element);
  if (at == std::string_view::npos || head_end == std::string_view::npos || at > head_end) {
    return out;
  }
  out.replace(at, config_element.size(), "<script>" + std::string(config_script) + "</script>");
  return out;
}

}  // namespace notewell::documents
