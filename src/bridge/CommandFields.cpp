#include "bridge/CommandFields.h"

#include "base/Failure.h"
#include "bridge/ArgDecode.h"

namespace corvane::bridge {

const std::u16string& CommandFields::Raw(std::size_t k) const {
  if (k >= m_fields.size()) throw Failure("command argument missing");
  return m_fields[k];
}

std::u16string CommandFields::Decoded(std::size_t k) const {
  return F_DecodeArg(Raw(k));
}

}  // namespace corvane::bridge
