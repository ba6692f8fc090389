#pragma once

// Reading the tray record's 488-byte call form back in tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane::tray::testing {

inline std::int32_t Int32At(const std::vector<std::uint8_t>& form, std::size_t offset) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) bits |= std::uint32_t{form.at(offset + i)} << (8 * i);
  return static_cast<std::int32_t>(bits);
}

inline std::string BytesAt(const std::vector<std::uint8_t>& form, std::size_t offset,
                           std::size_t length) {
  return std::string(form.begin() + static_cast<std::ptrdiff_t>(offset),
                     form.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

// What a text field of `size` bytes holds for a single-byte `text`: the text cut to leave room
// for its terminating zero, the zero, then the spaces of the in-memory field.
inline std::string SingleByteField(const std::string& text, std::size_t size) {
  const std::size_t kept = text.size() < size ? text.size() : size - 1;
  std::string field = text.substr(0, kept) + '\0';
  field.append(size - field.size(), ' ');
  return field;
}

}  // namespace corvane::tray::testing
