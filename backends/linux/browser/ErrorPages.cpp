#include "browser/ErrorPages.h"

#include "resources/StringTable.h"
#include "session/Utf8.h"

namespace corvane::linuxwin {
namespace {

std::string Text(std::uint16_t language, std::int32_t id) {
  return linuxdesk::ToUtf8(resources::LoadString(language, id));
}

std::string Page(std::string_view heading, std::string_view body, std::string_view button) {
  std::string page = "<!DOCTYPE html><html><head><meta charset='utf-8'><title>";
  page += heading;
  page +=
      "</title><style>body{font-family:sans-serif;margin:2em;color:#222}"
      "p.detail{color:#555;word-break:break-all}button{font-size:1em;padding:.4em 1.2em}"
      "</style></head><body><h1>";
  page += heading;
  page += "</h1>";
  page += body;
  page += "<p><button id='again' autofocus onclick=\"window.webkit.messageHandlers.";
  page += kShellPageHandler;
  page += ".postMessage('again')\">";
  page += button;
  page += "</button></p></body></html>";
  return page;
}

std::string Detail(std::string_view label, std::string_view value) {
  return "<p class='detail'>" + std::string(label) + " " + EscapeHtml(value) + "</p>";
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string UnreachablePage(std::uint16_t language, std::string_view address,
                            std::string_view error) {
  using namespace resources;
  const std::string body = Detail(Text(language, kShellPageAddress), address) +
                           Detail(Text(language, kShellPageError), error) + "<p>" +
                           Text(language, kShellPageRetriesItself) + "</p>";
  return Page(Text(language, kShellPageUnreachable), body, Text(language, kShellPageRetry));
}

std::string RefusedPage(std::uint16_t language, std::string_view address, std::string_view reason) {
  using namespace resources;
  const std::string body = Detail(Text(language, kShellPageAddress), address) +
                           Detail(Text(language, kShellPageError), reason) + "<p>" +
                           Text(language, kShellPageNotTriedAgain) + "</p>";
  return Page(Text(language, kShellPageRefused), body, Text(language, kShellPageRetry));
}

std::string StoppedPage(std::uint16_t language, std::string_view address) {
  using namespace resources;
  const std::string body = "<p>" + Text(language, kShellPageStoppedText) + "</p>" +
                           Detail(Text(language, kShellPageAddress), address);
  return Page(Text(language, kShellPageStopped), body, Text(language, kShellPageReload));
}

}  // namespace corvane::linuxwin
