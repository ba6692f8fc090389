#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace corvane::bridge {

// The comma-separated fields of one command text. Field 0 is the verb as written, field k
// (k >= 1) argument k. Fields are never trimmed.
class CommandFields {
 public:
  explicit CommandFields(std::vector<std::u16string> fields) : m_fields(std::move(fields)) {}

  std::size_t count() const { return m_fields.size(); }
  // Field k exactly as in the address; throws Failure when the command has no field k.
  const std::u16string& Raw(std::size_t k) const;
  // Field k through the argument decoder; throws Failure when the command has no field k.
  std::u16string Decoded(std::size_t k) const;

 private:
  std::vector<std::u16string> m_fields;
};

}  // namespace corvane::bridge
