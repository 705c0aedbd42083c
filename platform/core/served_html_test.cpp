#include "core/served_html.hpp"

#include <gtest/gtest.h>

#include "core/config.hpp"
#include "core/document_policy.hpp"

namespace notewell::documents {
namespace {

// The shape of a built page: configuration, inline theme script, preloads, style sheets, and
// the inline start script in the body.
constexpr std::string_view built_page = R"(<!doctype html>
<html lang="en">
  <head>
    <script src="/config.js"></script>
    <script id="pre-paint-theme">setTheme();</script>
    <link href="./_app/immutable/entry/start.A1.js" rel="modulepreload">
    <link href="./_app/immutable/assets/0.C3.css" rel="stylesheet">
  </head>
  <body>
    <script>import("./_app/immutable/entry/start.A1.js");</script>
  </body>
</html>
)";

TEST(ServedHtml, PutsTheConfigurationInlineWhereItsElementWas) {
  config::ServiceUrls urls = config::build_defaults();
  urls.github_api_url = "https://api.example.test/</script><script>alert(1)//";
  const std::string script = config::render_config_script(urls);
  const std::string served = served_html(built_page, script);

  std::string expected(built_page);
  expected.replace(expected.find(R"(<script src="/config.js"></script>)"),
                   std::string_view(R"(<script src="/config.js"></script>)").size(),
                   "<script>" + script + "</script>");
  EXPECT_EQ(served, expected);
  // A hostile address stays inside its script, and the page's policy (built from what is served)
  // allows exactly the one inline script more.
  EXPECT_EQ(served.find("</script><script>alert"), std::string::npos);
  EXPECT_EQ(inline_script_hashes(served).size(), inline_script_hashes(built_page).size() + 1);
}

TEST(ServedHtml, ServesOtherDocumentsAsTheyAre) {
  // No element, one with other attributes, or the text only after the head (a script's string).
  for (const std::string_view page :
       {std::string_view("<head></head><p>plain</p>"),
        std::string_view(R"(<head><script src="/config.js" defer></script></head>)"),
        std::string_view(
            R"(<head></head><body><script>'<script src="/config.js"></script>'</script></body>)"),
        std::string_view(R"(<script src="/config.js"></script>)"), std::string_view("")}) {
    EXPECT_EQ(served_html(page, "x = 1;"), page);
  }
}

}  // namespace
}  // namespace notewell::documents
