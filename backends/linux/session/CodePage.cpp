#include "session/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "base/Failure.h"

namespace corvane::linuxdesk {
namespace {

// One iconv descriptor in one direction. Descriptors keep shift state, so each conversion
// resets it first; the code pages here are stateless anyway.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
    if (m_cd == reinterpret_cast<iconv_t>(-1)) throw Failure("iconv cannot convert this way");
  }
  ~Converter() { iconv_close(m_cd); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; on an input sequence it cannot take, `onBad(in, left, out)` appends a
  // replacement and returns how many input bytes to skip (at least 1).
  template <typename OnBad>
  std::string Run(std::string_view input, OnBad onBad) {
    std::string out;
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[1024];
    while (inLeft > 0) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t r = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (r != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated at the end): replace and skip.
      const std::size_t skip = std::min(inLeft, onBad(std::string_view(in, inLeft), out));
      in += skip;
      inLeft -= skip;
      iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t m_cd;
};

bool IsHighSurrogate(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

class IconvCodePage final : public platform::CodePage {
 public:
  IconvCodePage(int codePage, const char* charset)
      : m_codePage(codePage), m_toAnsi(charset, "UTF-16LE"), m_toWide("UTF-16LE", charset) {}

  std::string WideToAnsi(std::u16string_view text) override {
    std::string le;
    le.reserve(text.size() * 2);
    for (char16_t u : text) {
      le.push_back(static_cast<char>(u & 0xFF));
      le.push_back(static_cast<char>(u >> 8));
    }
    return m_toAnsi.Run(le, [](std::string_view rest, std::string& out) -> std::size_t {
      const auto unit = [&](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(rest[2 * i]) |
                                     static_cast<unsigned char>(rest[2 * i + 1]) << 8);
      };
      if (rest.size() >= 4 && IsHighSurrogate(unit(0)) && IsLowSurrogate(unit(1))) {
        out += "??";  // a character the code page lacks, outside the BMP: two units
        return 4;
      }
      out += '?';
      return 2;
    });
  }

  std::u16string AnsiToWide(std::string_view bytes) override {
    const std::string le = m_toWide.Run(bytes, [](std::string_view, std::string& out) {
      out += std::string_view("?\0", 2);
      return std::size_t{1};
    });
    std::u16string wide(le.size() / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i)
      wide[i] = static_cast<char16_t>(static_cast<unsigned char>(le[2 * i]) |
                                      static_cast<unsigned char>(le[2 * i + 1]) << 8);
    return wide;
  }

  bool IsDBCSLeadByte(unsigned char byte) override {
    return m_codePage != 1252 && byte >= 0x81 && byte <= 0xFE;
  }

 private:
  int m_codePage;
  Converter m_toAnsi;
  Converter m_toWide;
};

}  // namespace

std::unique_ptr<platform::CodePage> MakeIconvCodePage(int codePage) {
  switch (codePage) {
    case 936:
      return std::make_unique<IconvCodePage>(936, "CP936");
    case 950:
      return std::make_unique<IconvCodePage>(950, "CP950");
    default:
      return std::make_unique<IconvCodePage>(1252, "CP1252");
  }
}

std::unique_ptr<platform::CodePage> MakeCodePage(std::string_view localeText) {
  return MakeIconvCodePage(CodePageForLocale(localeText));
}

}  // namespace corvane::linuxdesk
