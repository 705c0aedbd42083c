/*
 * Provides the FetchPage used by the demo sign-in and a plain body loader, both built on one
 * blocking libsoup GET helper. Each call makes its own session with a 10-second timeout and turns
 * redirect following off, so load_page sees every 3xx with its Location and Set-Cookie headers.
 * The helper keeps the SoupMessage inside Answer so its status and response headers can still be
 * read after the body has arrived.
 */
#include "demo_http.hpp"

#include <libsoup/soup.h>

#include "linux/gtk_raii.hpp"

namespace notewell::demo {
namespace {

// Applies to each request of a session, so a stalled local service fails the demo start instead of
// hanging it.
constexpr guint timeout_seconds = 10;

struct Answer {
  gtk::Object<SoupMessage> message;
  std::string body;
};

// Blocking GET without following redirects; the demo's services are on loopback.
Result<Answer> get(const std::string& address, const std::string& cookies) {
  // Only plain http is accepted, and anything else fails before a session is made.
  if (!address.starts_with("http://")) return Error{"not a local http address: " + address};
  gtk::Object<SoupSession> session(soup_session_new_with_options(
      "timeout", timeout_seconds, "user-agent", "Notewell-Demo", nullptr));
  gtk::Object<SoupMessage> message(soup_message_new("GET", address.c_str()));
  // soup_message_new gives no message for an address it cannot parse.
  if (!message) return Error{"not a valid address: " + address};
  // Without this flag libsoup would follow redirects itself, and follow_sign_in would never see
  // the intermediate Set-Cookie headers.
  soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
  if (!cookies.empty()) {
    soup_message_headers_replace(soup_message_get_request_headers(message.get()), "Cookie",
                                 cookies.c_str());
  }
  gtk::ErrorSlot error;
  // A null result means the transport failed; a page that answers with an error status still
  // yields bytes.
  gtk::Bytes bytes(soup_session_send_and_read(session.get(), message.get(), nullptr, error.out()));
  if (!bytes) {
    const auto reason = error.take();
    // Uses the GError's message when libsoup filled one in, else the word unknown.
    return Error{"no answer from " + address + " (" + (reason ? reason->message : "unknown") + ")"};
  }
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  // The body is copied out by size, so embedded zero bytes are kept.
  return Answer{std::move(message), std::string(data, size)};
}

}  // namespace

Result<PageAnswer> load_page(const std::string& address, const std::string& cookies) {
  auto answer = get(address, cookies);
  if (!answer) return answer.error();
  SoupMessage* message = answer.value().message.get();
  SoupMessageHeaders* headers = soup_message_get_response_headers(message);
  const char* location = soup_message_headers_get_one(headers, "Location");
  PageAnswer page{
      static_cast<int>(soup_message_get_status(message)), location != nullptr ? location : "", {}};
  // Set-Cookie values are read one by one: joined with commas they could not be told apart.
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, headers);
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) {
    // Header names are compared without regard to case.
    if (g_ascii_strcasecmp(name, "Set-Cookie") == 0) page.set_cookies.emplace_back(value);
  }
  return page;
}

Result<std::string> load_text(const std::string& address) {
  auto answer = get(address, {});
  if (!answer) return answer.error();
  const auto status = soup_message_get_status(answer.value().message.get());
  // Any status other than 200, redirects included, is an error naming the address and its status.
  if (status != SOUP_STATUS_OK) return Error{address + " answered " + std::to_string(status)};
  return std::move(answer.value().body);
}

}  // namespace notewell::demo
