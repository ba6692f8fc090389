#pragma once

// The settings an administrator sets once for every desk (and a user for their own), merged into
// the values the shell runs with. Three keys: ConsoleUrl, TrustedOrigins and LogLevel. Per key
// the strongest source that gives a valid value wins:
//
//   built in  <  the user's (file or HKCU)  <  the administrator's (system file or policy)
//             <  the command line (ConsoleUrl), the environment's CORVANE_LOG (LogLevel)
//
// TrustedOrigins is taken from the administrator's side only: a user's setting must not widen
// who may drive the shell. Nothing here throws or stops the start: every fault is a diagnostic
// naming where it stands, and the key keeps the next weaker value. Text is UTF-8.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Log.h"

namespace corvane::settings {

inline constexpr std::string_view kConsoleUrl = "ConsoleUrl";
inline constexpr std::string_view kTrustedOrigins = "TrustedOrigins";
inline constexpr std::string_view kLogLevel = "LogLevel";
// The group of the settings files.
inline constexpr std::string_view kGroup = "Corvane";

enum class SourceKind {
  BuiltIn,
  SystemFile,
  UserFile,
  Policy,
  UserRegistry,
  CommandLine,
  Environment
};

struct Source {
  SourceKind kind = SourceKind::BuiltIn;
  std::string path;  // the file, or the registry key, for the four kinds that have one
  bool operator==(const Source&) const = default;
};

// "built in", "system file PATH", "user file PATH", "policy", "user registry", "command line",
// "environment".
std::string Describe(const Source& source);

// One value as a source holds it.
struct Setting {
  std::string name;  // as written; registry value names are matched without regard to case
  std::string value;
  int line = 0;  // in a file, from 1; 0 for a registry value
};

// A fault the reader found in a source: a line it could not read, a group that is not ours.
struct SourceFault {
  log::Level level = log::Level::Error;
  int line = 0;
  std::string key;  // empty when the fault has none
  std::string message;
};

// One source as the backend found it: a file or a registry key.
struct Layer {
  Source source;
  std::vector<Setting> settings;  // in order; a later repeat of a key beats an earlier one
  std::vector<SourceFault> faults;
  std::optional<std::string> unreadable;  // why the source exists but could not be read
};

// The [Corvane] group of a settings file's text; its syntax faults and other groups become the
// layer's faults.
Layer LayerFromKeyFile(Source source, std::string_view text);

// A source that exists but could not be read (`reason`, such as "Permission denied").
Layer UnreadableLayer(Source source, std::string reason);

struct Defaults {
  std::string consoleUrl;
  std::string trustedOrigins;
  log::Level logLevel = log::Level::Error;
};
// The values the build was configured with, from the core.
Defaults BuiltInDefaults();

struct Inputs {
  Defaults defaults;
  std::optional<Layer> user;   // the user's file or HKCU key, when there is one
  std::optional<Layer> admin;  // the system file or policy key, when there is one
  std::string commandLine;     // the start address given on the command line; empty for none
  std::optional<std::string> environmentLogLevel;  // CORVANE_LOG, when set and not empty
};

// A line for the log: `subject` names the place ("FILE:LINE: KEY", "HKLM\...\KEY", "FILE").
struct Diagnostic {
  log::Level level = log::Level::Error;
  std::string subject;
  std::string message;
  bool operator==(const Diagnostic&) const = default;
};

struct Value {
  std::string text;
  Source source;
  bool operator==(const Value&) const = default;
};

struct Effective {
  Value consoleUrl;
  Value trustedOrigins;
  Value logLevel;  // the level's name
  log::Level level = log::Level::Error;
  std::vector<Diagnostic> diagnostics;  // in the order of the sources, weakest first
};

Effective Resolve(const Inputs& inputs);

// The answer to --settings: one line per key, `KEY = "VALUE" (SOURCE)`.
std::string Report(const Effective& effective);

// Writes each diagnostic to the core's log, every one on a line of its own.
void WriteDiagnostics(const std::vector<Diagnostic>& diagnostics);

// The log level named by `text` ("error", "warning", "info", "debug", in any case).
std::optional<log::Level> LevelNamed(std::string_view text);
std::string_view LevelName(log::Level level);

}  // namespace corvane::settings
