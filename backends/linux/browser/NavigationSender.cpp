#include "browser/NavigationSender.h"

namespace corvane::linuxwin {

std::string NavigationSenderOf(WebKitNavigationAction* action) {
  // A redirect's Referer is the document that asked for the first address, not the server that
  // chose this one.
  if (webkit_navigation_action_is_redirect(action)) return {};
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
  if (headers == nullptr) return {};
  const char* referer = soup_message_headers_get_one(headers, "Referer");
  return referer != nullptr ? std::string(referer) : std::string();
}

}  // namespace corvane::linuxwin
