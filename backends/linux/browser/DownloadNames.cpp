#include "browser/DownloadNames.h"

namespace corvane::linuxwin {
namespace {

constexpr int kMostNumbers = 1000;

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Cuts `text` to at most `bytes` without splitting a UTF-8 character.
std::string_view Cut(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && IsContinuation(text[bytes])) --bytes;
  return text.substr(0, bytes);
}

// Where the extension starts ("a.tar.gz" at ".gz"), or npos; a name that is all extension
// (".bashrc" has lost its dot already) has none.
std::size_t ExtensionAt(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == 0 || dot == std::string_view::npos ? std::string_view::npos : dot;
}

}  // namespace

std::string SafeDownloadName(std::string_view suggested) {
  std::string name;
  for (char c : suggested) {
    const auto byte = static_cast<unsigned char>(c);
    name += (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) ? '_' : c;
  }
  const std::size_t first = name.find_first_not_of(". ");
  if (first == std::string::npos) return "download";
  name.erase(0, first);
  name.erase(name.find_last_not_of(". ") + 1);
  if (name.size() > kLongestName) {
    const std::size_t at = ExtensionAt(name);
    const std::string extension =
        at != std::string::npos && name.size() - at <= 16 ? name.substr(at) : std::string();
    name = std::string(Cut(name, kLongestName - extension.size())) + extension;
  }
  return name;
}

std::string FreeDownloadName(const std::string& name,
                             const std::function<bool(const std::string&)>& taken) {
  if (!taken(name)) return name;
  const std::size_t at = ExtensionAt(name);
  const std::string stem = name.substr(0, at);
  const std::string extension = at == std::string::npos ? std::string() : name.substr(at);
  for (int n = 1; n <= kMostNumbers; ++n) {
    const std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
    if (!taken(candidate)) return candidate;
  }
  return {};
}

}  // namespace corvane::linuxwin
