#include <cassert>

#include "bridge/Conversions.h"

namespace corvane::bridge {

std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view delimiter) {
  assert(!delimiter.empty());
  std::vector<std::u16string> pieces;
  if (text.empty()) return pieces;
  std::size_t from = 0;
  for (std::size_t at = text.find(delimiter); at != std::u16string_view::npos;
       at = text.find(delimiter, from)) {
    pieces.emplace_back(text.substr(from, at - from));
    from = at + delimiter.size();
  }
  pieces.emplace_back(text.substr(from));
  return pieces;
}

}  // namespace corvane::bridge
