#include "common/CommandLineOptions.h"

namespace corvane::startup {
namespace {

template <typename Char>
bool IsSettingsRequest(std::basic_string_view<Char> text, std::basic_string_view<Char> word) {
  return text.starts_with(word) && (text.size() == word.size() || text[word.size()] == ' ');
}

template <typename Char>
std::basic_string_view<Char> AfterSettingsWord(std::basic_string_view<Char> text,
                                               std::basic_string_view<Char> word) {
  if (!IsSettingsRequest(text, word)) return {};
  text.remove_prefix(word.size());
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace

Request RequestOf(std::string_view argumentText) {
  if (argumentText == "--help") return Request::Help;
  if (argumentText == "--version") return Request::Version;
  if (IsSettingsRequest(argumentText, std::string_view("--settings"))) return Request::Settings;
  return Request::Start;
}

Request RequestOf(std::u16string_view argumentText) {
  if (argumentText == u"--help") return Request::Help;
  if (argumentText == u"--version") return Request::Version;
  if (IsSettingsRequest(argumentText, std::u16string_view(u"--settings"))) return Request::Settings;
  return Request::Start;
}

std::string_view SettingsAddress(std::string_view argumentText) {
  return AfterSettingsWord(argumentText, std::string_view("--settings"));
}

std::u16string_view SettingsAddress(std::u16string_view argumentText) {
  return AfterSettingsWord(argumentText, std::u16string_view(u"--settings"));
}

std::string Answer(Request request) {
  switch (request) {
    case Request::Help:
      return "Usage: corvane [START-ADDRESS]\n"
             "       corvane --help | --version | --settings [START-ADDRESS]\n"
             "\n"
             "Opens the customer-service console in the desktop shell. START-ADDRESS, the\n"
             "whole text after the program's name, is the page to open; without it the\n"
             "shell opens the default console login address. The shell appends its version\n"
             "suffix to either.\n"
             "\n"
             "  --help     show this text and exit\n"
             "  --version  show the version and exit\n"
             "  --settings show each setting's value and where it came from, and exit\n";
    case Request::Version:
      return "corvane " CORVANE_PROJECT_VERSION "\n";
    case Request::Start:
    case Request::Settings:
      break;
  }
  return {};
}

}  // namespace corvane::startup
