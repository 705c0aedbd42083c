/*
 * Registers the HTTP routes for update manifests, installer downloads and release files. Each
 * route passes its captured path segments to the release-folder functions. /download redirects to
 * a /releases/ URL, which release_archive then streams from disk in bounded chunks.
 */
#include "release_routes.hpp"

#include <httplib.h>

#include <fstream>
#include <memory>

#include "pages.hpp"
#include "release_folder.hpp"

namespace notewell::site {
namespace {

// Each call to the content provider reads at most this many bytes.
constexpr std::size_t kChunkBytes = 64 * 1024;

void update_manifest(const SiteContext& context, const httplib::Request& request,
                     httplib::Response& response) {
  // The first capture is the target and the second is the running version. arch comes from the
  // query string, and an absent parameter gives an empty string, which known_platform rejects.
  const auto manifest = build_update_manifest(context.config.releases_dir, context.public_url,
                                              request.matches[1].str(), request.matches[2].str(),
                                              request.get_param_value("arch"));
  response.set_header("Cache-Control", "no-cache");
  if (!manifest) {
    // No update, or an unknown platform or version, is answered with an empty 204.
    response.status = 204;
    return;
  }
  response.set_content(*manifest, "application/json");
}

void release_archive(const SiteContext& context, const httplib::Request& request,
                     httplib::Response& response) {
  const auto path =
      release_file(context.config.releases_dir, request.matches[1].str(), request.matches[2].str());
  // The stream is held by a shared_ptr so that the provider lambda keeps it open after this
  // handler returns.
  auto file = path ? std::make_shared<std::ifstream>(*path, std::ios::binary) : nullptr;
  std::error_code error;
  const std::uintmax_t size = path ? std::filesystem::file_size(*path, error) : 0;
  // No matching file, a stream that failed to open or a size error all give the same 404.
  if (!file || !*file || error) {
    response.status = 404;
    response.set_content("Not found\n", "text/plain");
    return;
  }
  const bool archive = path->filename().string().ends_with(".tar.gz");
  response.set_header("Cache-Control", "public, max-age=86400, immutable");
  response.set_content_provider(
      static_cast<std::size_t>(size), archive ? "application/gzip" : "application/octet-stream",
      [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        // Reads at most kChunkBytes, even when httplib asks for more.
        std::string chunk(std::min(length, kChunkBytes), '\0');
        // The stream is positioned from the offset on each call rather than assuming reads
        // continue in order.
        file->seekg(static_cast<std::streamoff>(offset));
        file->read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(file->gcount());
        // Nothing read, at the end of the file or after a failure, returns false and ends the
        // response.
        if (got == 0) return false;
        return sink.write(chunk.data(), got);
      });
}

void download(const SiteContext& context, const httplib::Request& request,
              httplib::Response& response) {
  const std::string platform = request.matches[1].str();
  response.set_header("Cache-Control", "no-cache");
  if (const auto file = newest_download(context.config.releases_dir, platform)) {
    response.set_redirect(context.public_url.text() + "/releases/" + *file, 302);
    return;
  }
  const std::string_view name = download_platform_name(platform);
  // An unknown platform name and a known platform with no build get different messages.
  const std::string heading =
      name.empty() ? "No such download" : "No " + std::string(name) + " build yet";
  response.status = 404;
  // The page's CSP allows only inline style.
  response.set_header("Content-Security-Policy", kPageCsp);
  response.set_content(notice_page(heading,
                                   name.empty() ? "There is no download by that name."
                                                : "Notewell has no build for " + std::string(name) +
                                                      " yet. Notewell also runs in the browser.",
                                   "/", "Back to Notewell"),
                       "text/html; charset=utf-8");
}

}  // namespace

void add_release_routes(httplib::Server& server, const SiteContext& context) {
  // Each capture matches one path segment, so a '/' can never end up inside a version or file
  // name. The handlers capture context by reference, so it must outlive the server.
  server.Get(R"(/version/([^/]+)/([^/]+))", [&context](const auto& request, auto& response) {
    update_manifest(context, request, response);
  });
  server.Get(R"(/download/([^/]+))", [&context](const auto& request, auto& response) {
    download(context, request, response);
  });
  server.Get(R"(/releases/([^/]+)/([^/]+))", [&context](const auto& request, auto& response) {
    release_archive(context, request, response);
  });
}

}  // namespace notewell::site
