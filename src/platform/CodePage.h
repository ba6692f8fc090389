#pragma once

// The system ANSI code page. Operations may throw corvane::Failure.

#include <string>
#include <string_view>

namespace corvane::platform {

class CodePage {
 public:
  virtual ~CodePage() = default;
  // Converts wide text to the ANSI code page; a character the code page lacks (a lone surrogate
  // included) becomes the platform's usual replacement. A zero character converts to a zero byte.
  virtual std::string WideToAnsi(std::u16string_view text) = 0;
  // Converts ANSI bytes back to wide text.
  virtual std::u16string AnsiToWide(std::string_view bytes) = 0;
  // True when `byte` starts a double-byte character in this code page.
  virtual bool IsDBCSLeadByte(unsigned char byte) = 0;
};

}  // namespace corvane::platform
