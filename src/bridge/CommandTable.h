#pragma once

// The verbs the page may send and what each one does. An action fetches, decodes and converts
// its arguments in the order it needs them; a missing argument or a failed conversion throws
// Failure, and so does any failing call it makes.

#include <span>
#include <string_view>

#include "bridge/CommandFields.h"

namespace corvane {
class Client;
}

namespace corvane::bridge {

using CommandAction = void (*)(Client& client, const CommandFields& fields);

struct CommandEntry {
  std::u16string_view verb;  // lower case
  CommandAction action;
};

// Every verb, in the order the verbs are tested.
std::span<const CommandEntry> CommandTable();

// The action of the first entry whose verb equals `verb` exactly, or nullptr.
CommandAction FindCommand(std::u16string_view verb);

}  // namespace corvane::bridge
