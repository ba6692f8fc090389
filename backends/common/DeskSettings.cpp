#include "common/DeskSettings.h"

#include <algorithm>

#include "app/StartAddress.h"
#include "base/Utf8.h"
#include "bridge/SenderOrigin.h"
#include "common/KeyFile.h"

namespace corvane::settings {
namespace {

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

std::string_view TrimmedBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// For the core's origin rules, which read ASCII only: every other byte stays a character no
// host may hold, so a non-ASCII host is refused as the core would refuse it.
std::u16string Widened(std::string_view text) {
  std::u16string wide;
  wide.reserve(text.size());
  for (const char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return wide;
}

// A value in quotes, with what would break a log line written as an escape.
std::string Quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// An address the shell can open and whose origin it can compare: absolute http or https with a
// plain host, and no blank or control character anywhere.
bool IsConsoleAddress(std::string_view text) {
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }))
    return false;
  const std::size_t colon = text.find("://");
  if (colon == std::string_view::npos) return false;
  const std::string_view scheme = text.substr(0, colon);
  if (!SameIgnoringCase(scheme, "http") && !SameIgnoringCase(scheme, "https")) return false;
  return bridge::OriginOf(Widened(text)).has_value();
}

// "scheme://host[:port]" and nothing more: an origin, not an address on it.
bool IsOrigin(std::string_view text) {
  if (!IsConsoleAddress(text)) return false;
  const std::size_t authority = text.find("://") + 3;
  return text.find_first_of("/?#\\@", authority) == std::string_view::npos;
}

// The separators the core splits the trusted origins at.
constexpr std::string_view kOriginSeparators = " \t\n,;";

// The first entry of `text` that is not an origin, or nothing when every one is.
std::optional<std::string> FirstNonOrigin(std::string_view text) {
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = std::min(text.find_first_of(kOriginSeparators, from), text.size());
    const std::string_view entry = text.substr(from, end - from);
    if (!entry.empty() && !IsOrigin(entry)) return std::string(entry);
    from = end + 1;
  }
  return std::nullopt;
}

bool FoldsCase(SourceKind kind) {
  return kind == SourceKind::Policy || kind == SourceKind::UserRegistry;
}

bool IsFile(SourceKind kind) {
  return kind == SourceKind::SystemFile || kind == SourceKind::UserFile;
}

// "FILE:LINE: KEY" for a file, "KEY\NAME" for a registry value.
std::string Subject(const Source& source, int line, std::string_view key) {
  if (!IsFile(source.kind)) {
    if (key.empty()) return source.path;
    return source.path + "\\" + std::string(key);
  }
  std::string subject = source.path;
  if (line > 0) subject += ":" + std::to_string(line);
  if (!key.empty()) subject += ": " + std::string(key);
  return subject;
}

class Merge {
 public:
  explicit Merge(const Inputs& inputs) : m_defaults(inputs.defaults) {
    m_out.consoleUrl = {m_defaults.consoleUrl, {}};
    m_out.trustedOrigins = {m_defaults.trustedOrigins, {}};
    m_out.logLevel = {std::string(LevelName(m_defaults.logLevel)), {}};
    m_out.level = m_defaults.logLevel;
  }

  void Apply(const Layer& layer, bool administered) {
    const Source& source = layer.source;
    if (layer.unreadable) {
      Say(log::Level::Error, source.path,
          "cannot be read (" + *layer.unreadable + "); none of its settings apply");
      return;
    }
    // In the source's own order, so the lines read top to bottom.
    std::size_t next = 0;
    for (const Setting& setting : layer.settings) {
      while (next < layer.faults.size() && layer.faults[next].line <= setting.line)
        SayFault(source, layer.faults[next++]);
      Take(source, setting, administered);
    }
    while (next < layer.faults.size()) SayFault(source, layer.faults[next++]);
  }

  void CommandLine(const std::string& address) {
    if (!address.empty()) m_out.consoleUrl = {address, {SourceKind::CommandLine, {}}};
  }

  void Environment(const std::optional<std::string>& text) {
    if (!text || text->empty()) return;
    if (const auto level = LevelNamed(*text)) {
      m_out.logLevel = {std::string(LevelName(*level)), {SourceKind::Environment, {}}};
      m_out.level = *level;
    } else {
      Say(log::Level::Error, "CORVANE_LOG",
          Quoted(*text) + " is not error, warning, info or debug; ignored");
    }
  }

  Effective Result() && { return std::move(m_out); }

 private:
  void SayFault(const Source& source, const SourceFault& fault) {
    std::string message = fault.message;
    if (fault.level == log::Level::Error) {
      message += "; ignored";
      if (const auto key = Known(fault.key, source.kind)) message += BuiltInNote(*key);
    }
    Say(fault.level, Subject(source, fault.line, fault.key), message);
  }

  void Take(const Source& source, const Setting& setting, bool administered) {
    const std::string subject = Subject(source, setting.line, setting.name);
    const std::string value(TrimmedBlanks(setting.value));
    const auto key = Known(setting.name, source.kind);
    if (!key) {
      Say(log::Level::Warning, subject,
          "not a setting of the shell (the settings are ConsoleUrl, TrustedOrigins and "
          "LogLevel, spelt so); ignored");
    } else if (*key == kConsoleUrl) {
      if (IsConsoleAddress(value))
        m_out.consoleUrl = {value, source};
      else
        Say(log::Level::Error, subject,
            Quoted(value) + " is not an absolute http or https address with a plain host; " +
                "ignored" + BuiltInNote(*key));
    } else if (*key == kTrustedOrigins) {
      if (!administered) {
        Say(log::Level::Warning, subject,
            "taken only from the system file or the policy key, since a user's setting must "
            "not widen who may drive the shell; ignored");
      } else if (const auto bad = FirstNonOrigin(value)) {
        Say(log::Level::Error, subject,
            Quoted(*bad) + " is not an origin scheme://host[:port] (http or https, no path); " +
                "the whole value is ignored" + BuiltInNote(*key));
      } else {
        m_out.trustedOrigins = {value, source};
      }
    } else if (const auto level = LevelNamed(value)) {
      m_out.logLevel = {std::string(LevelName(*level)), source};
      m_out.level = *level;
    } else {
      Say(log::Level::Error, subject,
          Quoted(value) + " is not error, warning, info or debug; ignored" + BuiltInNote(*key));
    }
  }

  // The key `name` stands for, as the source's kind matches names.
  static std::optional<std::string_view> Known(std::string_view name, SourceKind kind) {
    for (const std::string_view key : {kConsoleUrl, kTrustedOrigins, kLogLevel}) {
      if (name == key || (FoldsCase(kind) && SameIgnoringCase(name, key))) return key;
    }
    return std::nullopt;
  }

  std::string BuiltInNote(std::string_view key) const {
    if (key == kConsoleUrl) return " (built in: " + Quoted(m_defaults.consoleUrl) + ")";
    if (key == kTrustedOrigins) return " (built in: " + Quoted(m_defaults.trustedOrigins) + ")";
    return " (built in: " + Quoted(LevelName(m_defaults.logLevel)) + ")";
  }

  void Say(log::Level level, std::string subject, std::string message) {
    m_out.diagnostics.push_back({level, std::move(subject), std::move(message)});
  }

  const Defaults& m_defaults;
  Effective m_out;
};

}  // namespace

std::string Describe(const Source& source) {
  switch (source.kind) {
    case SourceKind::BuiltIn:
      return "built in";
    case SourceKind::SystemFile:
      return "system file " + source.path;
    case SourceKind::UserFile:
      return "user file " + source.path;
    case SourceKind::Policy:
      return "policy";
    case SourceKind::UserRegistry:
      return "user registry";
    case SourceKind::CommandLine:
      return "command line";
    case SourceKind::Environment:
      return "environment";
  }
  return "?";
}

Layer LayerFromKeyFile(Source source, std::string_view text) {
  Layer layer{std::move(source), {}, {}, std::nullopt};
  const KeyFile file = ParseKeyFile(text);
  for (const KeyFileFault& fault : file.faults)
    layer.faults.push_back({log::Level::Error, fault.line, fault.key, fault.message});
  int warnedGroupLine = 0;
  for (const KeyFileEntry& entry : file.entries) {
    if (entry.group == kGroup) {
      layer.settings.push_back({entry.key, entry.value, entry.line});
    } else if (entry.groupLine != warnedGroupLine) {
      // Once per foreign group that holds keys: "[corvane]" for "[Corvane]" must not pass
      // unseen.
      warnedGroupLine = entry.groupLine;
      layer.faults.push_back(
          {log::Level::Warning, entry.groupLine, "",
           "the group [" + entry.group + "] is not [Corvane]; its keys are " + "ignored"});
    }
  }
  std::stable_sort(layer.faults.begin(), layer.faults.end(),
                   [](const SourceFault& a, const SourceFault& b) { return a.line < b.line; });
  return layer;
}

Layer UnreadableLayer(Source source, std::string reason) {
  return Layer{std::move(source), {}, {}, std::move(reason)};
}

Defaults BuiltInDefaults() {
  return {Utf8FromUtf16(app::DefaultLoginAddress()), Utf8FromUtf16(bridge::BuiltInTrustedOrigins()),
          log::ThresholdFromText("")};
}

Effective Resolve(const Inputs& inputs) {
  Merge merge(inputs);
  if (inputs.user) merge.Apply(*inputs.user, false);
  if (inputs.admin) merge.Apply(*inputs.admin, true);
  merge.CommandLine(inputs.commandLine);
  merge.Environment(inputs.environmentLogLevel);
  return std::move(merge).Result();
}

std::string Report(const Effective& effective) {
  std::string text;
  const auto line = [&](std::string_view key, const Value& value) {
    text += std::string(key) + " = " + Quoted(value.text) + " (" + Describe(value.source) + ")\n";
  };
  line(kConsoleUrl, effective.consoleUrl);
  line(kTrustedOrigins, effective.trustedOrigins);
  line(kLogLevel, effective.logLevel);
  return text;
}

void WriteDiagnostics(const std::vector<Diagnostic>& diagnostics) {
  // The subject is the line's kind: each names a place of its own, so none is held back as a
  // repeat of another.
  for (const Diagnostic& d : diagnostics) log::Write(d.level, "settings: " + d.subject, d.message);
}

std::optional<log::Level> LevelNamed(std::string_view text) {
  for (const log::Level level :
       {log::Level::Error, log::Level::Warning, log::Level::Info, log::Level::Debug}) {
    if (SameIgnoringCase(text, LevelName(level))) return level;
  }
  return std::nullopt;
}

std::string_view LevelName(log::Level level) {
  switch (level) {
    case log::Level::Error:
      return "error";
    case log::Level::Warning:
      return "warning";
    case log::Level::Info:
      return "info";
    case log::Level::Debug:
      return "debug";
  }
  return "error";
}

}  // namespace corvane::settings
