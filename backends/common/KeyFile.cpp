#include "common/KeyFile.h"

#include <optional>

namespace corvane::settings {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing
// past U+10FFFF.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

// The value with its escapes undone, or nothing, with `fault` saying why.
std::optional<std::string> Unescaped(std::string_view raw, std::string& fault) {
  std::string value;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      value += raw[i];
      continue;
    }
    if (i + 1 == raw.size()) {
      fault = "the value ends in a lone backslash (write \\\\ for one)";
      return std::nullopt;
    }
    switch (raw[++i]) {
      case 's':
        value += ' ';
        break;
      case 'n':
        value += '\n';
        break;
      case 't':
        value += '\t';
        break;
      case 'r':
        value += '\r';
        break;
      case '\\':
        value += '\\';
        break;
      default:
        fault = std::string("the value holds the unknown escape \\") + raw[i] +
                " (only \\s \\n \\t \\r \\\\ are known)";
        return std::nullopt;
    }
  }
  return value;
}

}  // namespace

KeyFile ParseKeyFile(std::string_view text) {
  KeyFile file;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::optional<std::string> group;
  int groupLine = 0;
  int number = 0;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    std::string_view line =
        text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
    from = end == std::string_view::npos ? text.size() : end + 1;
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);

    auto fault = [&](std::string key, std::string message) {
      file.faults.push_back({number, std::move(key), std::move(message)});
    };
    const std::string_view content = Trimmed(line);
    if (content.empty() || content.front() == '#') continue;
    if (!IsUtf8(content)) {
      fault("", "the line is not UTF-8 text");
      continue;
    }
    if (content.front() == '[') {
      const std::string_view name = content.substr(1, content.size() - 1);
      if (content.back() != ']' || name.size() < 2 ||
          name.substr(0, name.size() - 1).find_first_of("[]") != std::string_view::npos) {
        fault("", "a group line reads [NAME] and nothing else");
        continue;
      }
      group = std::string(name.substr(0, name.size() - 1));
      groupLine = number;
      continue;
    }
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
      fault("", "the line is neither [group], key=value nor a # comment");
      continue;
    }
    const std::string key(Trimmed(content.substr(0, equals)));
    if (key.empty()) {
      fault("", "the line has no key before its =");
      continue;
    }
    if (!group) {
      fault(key, "key=value lines belong after a [group] line");
      continue;
    }
    // A translation, key[locale]=value: nothing the shell reads has one.
    if (key.back() == ']' && key.find('[') != std::string::npos) continue;
    std::string why;
    std::optional<std::string> value = Unescaped(Trimmed(content.substr(equals + 1)), why);
    if (!value) {
      fault(key, why);
      continue;
    }
    file.entries.push_back({number, *group, groupLine, key, std::move(*value)});
  }
  return file;
}

}  // namespace corvane::settings
