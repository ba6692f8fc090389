#include "common/CommandLineOptions.h"

namespace corvane::startup {

Request RequestOf(std::string_view argumentText) {
  if (argumentText == "--help") return Request::Help;
  if (argumentText == "--version") return Request::Version;
  return Request::Start;
}

Request RequestOf(std::u16string_view argumentText) {
  if (argumentText == u"--help") return Request::Help;
  if (argumentText == u"--version") return Request::Version;
  return Request::Start;
}

std::string Answer(Request request) {
  switch (request) {
    case Request::Help:
      return "Usage: corvane [START-ADDRESS]\n"
             "       corvane --help | --version\n"
             "\n"
             "Opens the customer-service console in the desktop shell. START-ADDRESS, the\n"
             "whole text after the program's name, is the page to open; without it the\n"
             "shell opens the default console login address. The shell appends its version\n"
             "suffix to either.\n"
             "\n"
             "  --help     show this text and exit\n"
             "  --version  show the version and exit\n";
    case Request::Version:
      return "corvane " CORVANE_PROJECT_VERSION "\n";
    case Request::Start:
      break;
  }
  return {};
}

}  // namespace corvane::startup
