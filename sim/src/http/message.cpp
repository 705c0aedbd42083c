/*
 * Implements request construction and the header helpers shared by requests and responses. make
 * fills the parsed fields from the raw target once, so routes can read path segments and the query
 * without parsing again. Header names compare case-insensitively in every lookup, replacement and
 * removal.
 */
#include "http/message.hpp"

#include <algorithm>
#include <cctype>

namespace notewell::sim {

bool header_name_equals(std::string_view a, std::string_view b) {
  // The two-range form of equal also requires equal lengths. The unsigned char cast keeps tolower
  // defined for bytes above 127.
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

SimRequest SimRequest::make(std::string method, std::string target, HeaderList headers,
                            std::string body) {
  SimRequest request;
  request.method = std::move(method);
  request.target = std::move(target);
  // Splits the copy already moved into request.target, then moves the pieces out of the temporary
  // split.
  SplitTarget split = split_target(request.target);
  request.raw_path = std::move(split.raw_path);
  request.segments = std::move(split.segments);
  request.query = QueryParams::parse(split.raw_query);
  request.headers = std::move(headers);
  request.body = std::move(body);
  return request;
}

std::optional<std::string> SimRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    // Returns the first header with that name; later headers with the same name are not seen.
    if (header_name_equals(key, name)) return value;
  }
  return std::nullopt;
}

std::optional<std::string> SimResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (header_name_equals(key, name)) return value;
  }
  return std::nullopt;
}

void SimResponse::set_header(std::string_view name, std::string value) {
  // Removing first leaves exactly one header of that name, placed at the end of the list even if
  // it was earlier.
  remove_header(name);
  headers.emplace_back(std::string(name), std::move(value));
}

void SimResponse::add_header(std::string_view name, std::string value) {
  // Keeps any existing header of the same name, so one name can appear several times.
  headers.emplace_back(std::string(name), std::move(value));
}

void SimResponse::remove_header(std::string_view name) {
  std::erase_if(headers, [&](const auto& entry) { return header_name_equals(entry.first, name); });
}

std::string_view reason_phrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 204:
      return "No Content";
    case 205:
      return "Reset Content";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 422:
      return "Unprocessable Entity";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      // Unlisted codes fall back by class: 418 gives "Client Error", 599 gives "Server Error", and
      // 301 gives an empty phrase.
      return status >= 500 ? "Server Error" : status >= 400 ? "Client Error" : "";
  }
}

}  // namespace notewell::sim
