#include "browser/AddressText.h"

#include <optional>

namespace corvane::linuxwin {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte of an escape "%XY" at `at`, when there is one and it is not ASCII.
std::optional<unsigned char> HighEscapeAt(std::string_view text, std::size_t at) {
  if (at + 3 > text.size() || text[at] != '%') return std::nullopt;
  const int high = HexValue(text[at + 1]), low = HexValue(text[at + 2]);
  if (high < 8 || low < 0) return std::nullopt;
  return static_cast<unsigned char>(high * 16 + low);
}

// Length of the UTF-8 sequence that `lead` opens, or 0 when it opens none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether bytes[0..n) is one well-formed UTF-8 character (no overlong form, no surrogate, nothing
// above U+10FFFF).
bool WellFormed(const unsigned char* bytes, std::size_t n) {
  for (std::size_t i = 1; i < n; ++i)
    if ((bytes[i] & 0xC0) != 0x80) return false;
  if (n == 3 && bytes[0] == 0xE0 && bytes[1] < 0xA0) return false;
  if (n == 3 && bytes[0] == 0xED && bytes[1] > 0x9F) return false;
  if (n == 4 && bytes[0] == 0xF0 && bytes[1] < 0x90) return false;
  if (n == 4 && bytes[0] == 0xF4 && bytes[1] > 0x8F) return false;
  return true;
}

}  // namespace

std::string UnescapeNonAscii(std::string_view address) {
  std::string out;
  out.reserve(address.size());
  std::size_t at = 0;
  while (at < address.size()) {
    const auto lead = HighEscapeAt(address, at);
    const std::size_t length = lead ? SequenceLength(*lead) : 0;
    if (length == 0) {
      out += address[at++];
      continue;
    }
    unsigned char bytes[4] = {*lead};
    std::size_t n = 1;
    for (; n < length; ++n) {
      const auto next = HighEscapeAt(address, at + 3 * n);
      if (!next) break;
      bytes[n] = *next;
    }
    if (n == length && WellFormed(bytes, length)) {
      out.append(reinterpret_cast<const char*>(bytes), length);
      at += 3 * length;
    } else {
      // Not a character the engine escaped: the escape stays as written.
      out.append(address.substr(at, 3));
      at += 3;
    }
  }
  return out;
}

}  // namespace corvane::linuxwin
