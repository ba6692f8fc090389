#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Failure.h"

namespace corvane {

// An ordered collection whose items are reachable by a unique text key and by 1-based
// position. Adding an existing key fails; looking up a missing key or position fails.
// Lookup by key is a hash lookup, never a scan.
template <typename T>
class KeyedCollection {
 public:
  std::size_t count() const { return m_items.size(); }

  void add(T item, const std::string& key) {
    if (m_index.count(key) != 0) throw Failure("key already in collection: " + key);
    m_items.push_back({key, std::move(item)});
    m_index.emplace(key, m_items.size() - 1);
  }

  const T& item(const std::string& key) const { return m_items[indexOf(key)].second; }
  T& item(const std::string& key) { return m_items[indexOf(key)].second; }

  const T& at(std::size_t position) const { return m_items[checked(position)].second; }
  T& at(std::size_t position) { return m_items[checked(position)].second; }
  const std::string& keyAt(std::size_t position) const { return m_items[checked(position)].first; }

  bool contains(const std::string& key) const { return m_index.count(key) != 0; }

  void remove(const std::string& key) {
    const std::size_t i = indexOf(key);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
    m_index.erase(key);
    for (auto& [k, idx] : m_index)
      if (idx > i) --idx;
  }

 private:
  std::size_t indexOf(const std::string& key) const {
    auto it = m_index.find(key);
    if (it == m_index.end()) throw Failure("key not in collection: " + key);
    return it->second;
  }
  std::size_t checked(std::size_t position) const {
    if (position < 1 || position > m_items.size()) throw Failure("position out of range");
    return position - 1;
  }

  std::vector<std::pair<std::string, T>> m_items;
  std::unordered_map<std::string, std::size_t> m_index;
};

// The decimal text of a 32-bit value: minus sign for negatives, no leading zeros.
inline std::string decimalKey(long long value) {
  return std::to_string(value);
}

}  // namespace corvane
