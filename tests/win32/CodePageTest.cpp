// The ANSI code page conversions.

#include <gtest/gtest.h>

#include <string>

// The backend's headers bring the Windows headers, after every core header.
#include "WindowBackend.h"
#include "WindowTestSupport.h"

namespace corvane::win32 {
namespace {

TEST(CodePageTest, ZeroCharactersConvertToZeroBytesAndBack) {
  Win32CodePage codePage;
  const std::u16string text(u"ab\0c", 4);
  EXPECT_EQ(codePage.WideToAnsi(text), std::string("ab\0c", 4));
  EXPECT_EQ(codePage.AnsiToWide(std::string("ab\0c", 4)), text);
  EXPECT_EQ(codePage.WideToAnsi(u""), "");
}

}  // namespace
}  // namespace corvane::win32
