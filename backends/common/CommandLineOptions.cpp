#include "common/CommandLineOptions.h"

#include <algorithm>
#include <optional>

#include "base/Utf8.h"

namespace corvane::startup {

namespace {

template <class Char>
bool Is(std::basic_string_view<Char> text, std::string_view ascii) {
  return text.size() == ascii.size() && std::equal(text.begin(), text.end(), ascii.begin(),
                                                   [](Char a, char b) { return a == Char(b); });
}

template <class Char>
bool IsAsciiLetter(Char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <class Char>
bool IsDigit(Char c) {
  return c >= '0' && c <= '9';
}

// One pair of double quotes around the whole text is set aside for the checks: a Windows
// command line quotes an argument that way, and the shell has always taken it whole, quotes
// and all. The address itself stays as given.
template <class Char>
std::basic_string_view<Char> Unquoted(std::basic_string_view<Char> text) {
  if (text.size() >= 2 && text.front() == Char('"') && text.back() == Char('"'))
    return text.substr(1, text.size() - 2);
  return text;
}

// "C:\x" or "D:/x": the page's command channel cancels every navigation to such a text, so
// as a start address it would only leave the window blank.
template <class Char>
bool IsDrivePath(std::basic_string_view<Char> text) {
  return text.size() >= 3 && text[1] == Char(':') &&
         (text[2] == Char('\\') || text[2] == Char('/'));
}

// A scheme and its colon ("http:", "file:", "about:"), as an absolute address starts; letters,
// digits, "+", "-" and "." after a first letter. "localhost:8080" or "chat.example:80/x" is a
// host and port, not a scheme: what follows the colon is a port number.
template <class Char>
bool HasScheme(std::basic_string_view<Char> text) {
  if (text.empty() || !IsAsciiLetter(text.front())) return false;
  std::size_t colon = 1;
  while (colon < text.size() &&
         (IsAsciiLetter(text[colon]) || IsDigit(text[colon]) || text[colon] == Char('+') ||
          text[colon] == Char('-') || text[colon] == Char('.')))
    ++colon;
  if (colon == text.size() || text[colon] != Char(':')) return false;
  std::size_t port = colon + 1;
  while (port < text.size() && IsDigit(text[port])) ++port;
  const bool portNumber = port > colon + 1 && (port == text.size() || text[port] == Char('/') ||
                                               text[port] == Char('?') || text[port] == Char('#'));
  return !portNumber;
}

// The words answered instead of starting, each only as the whole argument text.
template <class Char>
std::optional<Request> WordOf(std::basic_string_view<Char> text) {
  if (Is(text, "--help") || Is(text, "-h")) return Request::Help;
  if (Is(text, "--version") || Is(text, "-V")) return Request::Version;
  if (Is(text, "--popup")) return Request::PopUp;
  if (Is(text, "--capture-key")) return Request::CaptureKey;
  return std::nullopt;
}

// "--settings", alone or followed by a blank and a start address.
template <class Char>
bool IsSettingsRequest(std::basic_string_view<Char> text) {
  constexpr std::string_view word = "--settings";
  return text.size() >= word.size() && Is(text.substr(0, word.size()), word) &&
         (text.size() == word.size() || text[word.size()] == Char(' '));
}

template <class Char>
std::basic_string_view<Char> AfterSettingsWord(std::basic_string_view<Char> text) {
  if (!IsSettingsRequest(text)) return {};
  text.remove_prefix(std::string_view("--settings").size());
  while (!text.empty() && text.front() == Char(' ')) text.remove_prefix(1);
  return text;
}

template <class Char>
Request Classify(std::basic_string_view<Char> text) {
  if (text.empty()) return Request::Start;
  if (const auto word = WordOf(text)) return *word;
  if (IsSettingsRequest(text)) return Request::Settings;
  if (text.front() == Char('-')) return Request::UnknownOption;
  const auto address = Unquoted(text);
  if (IsDrivePath(address) || !HasScheme(address)) return Request::NotAnAddress;
  return Request::Start;
}

// The text as the refusal names it: on one line, whatever it holds.
std::string Named(std::string_view text) {
  std::string out = "'";
  for (char c : text) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return out + "'";
}

std::string_view FirstWord(std::string_view text) {
  return text.substr(0, text.find_first_of(" \t"));
}

}  // namespace

Request RequestOf(std::string_view argumentText) {
  return Classify(argumentText);
}

Request RequestOf(std::u16string_view argumentText) {
  return Classify(argumentText);
}

std::string_view SettingsAddress(std::string_view argumentText) {
  return AfterSettingsWord(argumentText);
}

std::u16string_view SettingsAddress(std::u16string_view argumentText) {
  return AfterSettingsWord(argumentText);
}

std::string Refusal(Request request, std::string_view argumentText) {
  constexpr std::string_view kHint = "Try 'corvane --help' for more information.\n";
  if (request == Request::UnknownOption) {
    const std::string_view word = FirstWord(argumentText);
    if (WordOf(word))
      return "corvane: " + Named(word) +
             " stands alone, with nothing after it: " + Named(argumentText) + "\n" +
             std::string(kHint);
    return "corvane: unknown option " + Named(word) + "\n" + std::string(kHint);
  }
  if (request != Request::NotAnAddress) return {};
  const std::string_view address = Unquoted(argumentText);
  if (IsDrivePath(address)) {
    std::string asFile(address);
    std::replace(asFile.begin(), asFile.end(), '\\', '/');
    return "corvane: the start address " + Named(argumentText) +
           " is a local drive path, which the shell never opens; give it as a file: address, "
           "such as " +
           Named("file:///" + asFile) + "\n";
  }
  std::string line = "corvane: the start address " + Named(argumentText) +
                     " is not an absolute address; give it whole, with its scheme";
  // An example only where prefixing "http://" makes a plausible address of it.
  const bool plain = std::none_of(address.begin(), address.end(), [](char c) {
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '"' || c == '\'';
  });
  if (!address.empty() && plain)
    line += ", such as " + Named("http://" + std::string(address) +
                                 (address.find('/') == std::string_view::npos ? "/" : ""));
  return line + "\n";
}

std::string Refusal(Request request, std::u16string_view argumentText) {
  return Refusal(request, Utf8FromUtf16(argumentText));
}

std::string Answer(Request request) {
  switch (request) {
    case Request::Help:
      return "Usage: corvane [START-ADDRESS]\n"
             "       corvane --help | -h | --version | -V | --settings [START-ADDRESS]\n"
             "       corvane --popup | --capture-key\n"
             "\n"
             "Opens the customer-service console in the desktop shell. START-ADDRESS, the\n"
             "whole text after the program's name, is the page to open; without it the\n"
             "shell opens the default console login address. The shell appends its version\n"
             "suffix to either. START-ADDRESS is an absolute address with its scheme, such\n"
             "as http://127.0.0.1:8080/login.php or file:///path/page.html.\n"
             "\n"
             "  -h, --help     show this text and exit\n"
             "  -V, --version  show the version and exit\n"
             "  --settings     show each setting's value and where it came from, and exit\n"
             "  --popup        have the running shell act on its pop-up hot key, and exit\n"
             "  --capture-key  have the running shell act on its capture hot key, and exit\n"
             "\n"
             "--popup and --capture-key are for a desktop that binds commands to keys but\n"
             "lets no program see Shift+Alt+Z and Shift+Alt+A: bind those keys to them.\n";
    case Request::Version:
      return "corvane " CORVANE_PROJECT_VERSION "\n";
    case Request::Start:
    case Request::Settings:
    case Request::PopUp:
    case Request::CaptureKey:
    case Request::UnknownOption:
    case Request::NotAnAddress:
      break;
  }
  return {};
}

}  // namespace corvane::startup
