#include "bridge/Conversions.h"

#include <cstdint>
#include <optional>

#include "base/Failure.h"

namespace corvane::bridge {

namespace {

// A decimal number as written: value = digits × 10^exponent. `digits` has no leading zeros
// and is empty for zero.
struct DecimalText {
  bool negative = false;
  std::u16string digits;
  std::int64_t exponent = 0;
};

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}
bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Far beyond any exponent that could still matter for a 32-bit result or a zero test, and far
// from the int64 limits, so the arithmetic below never wraps.
constexpr std::int64_t kExponentCap = 1'000'000'000;

// Blanks, an optional sign, digits with an optional fraction after the locale's decimal
// separator, an optional exponent, blanks. Anything else is not a number.
std::optional<DecimalText> ParseDecimal(std::u16string_view text, char16_t decimalSeparator) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && IsBlank(text[i])) ++i;

  DecimalText number;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) number.negative = text[i++] == u'-';

  bool anyDigit = false;
  std::int64_t fractionDigits = 0;
  auto takeDigits = [&](bool fraction) {
    while (i < n && IsDigit(text[i])) {
      anyDigit = true;
      if (!number.digits.empty() || text[i] != u'0') number.digits += text[i];
      if (fraction) ++fractionDigits;
      ++i;
    }
  };
  takeDigits(false);
  if (i < n && text[i] == decimalSeparator) {
    ++i;
    takeDigits(true);
  }
  if (!anyDigit) return std::nullopt;

  std::int64_t exponent = 0;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negativeExponent = text[i++] == u'-';
    if (i >= n || !IsDigit(text[i])) return std::nullopt;
    while (i < n && IsDigit(text[i])) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (text[i] - u'0');
      ++i;
    }
    if (negativeExponent) exponent = -exponent;
  }

  while (i < n && IsBlank(text[i])) ++i;
  if (i != n) return std::nullopt;

  // Leading zeros of the fraction were dropped from `digits` together with those of the
  // integer part; the exponent still places every kept digit right.
  number.exponent = exponent - fractionDigits;
  if (number.digits.empty()) number.exponent = 0;
  return number;
}

// Rounds to the nearest integer, a half to the even one. Fails outside the 32-bit range.
std::int32_t RoundToInt32(const DecimalText& number) {
  if (number.digits.empty()) return 0;
  const auto length = static_cast<std::int64_t>(number.digits.size());
  const std::int64_t integerLength = length + number.exponent;
  // 2^31 has ten digits: anything longer cannot fit.
  if (integerLength > 10) throw Failure("number out of range");

  std::uint64_t magnitude = 0;
  for (std::int64_t k = 0; k < integerLength; ++k)
    magnitude = magnitude * 10 + (k < length ? number.digits[k] - u'0' : 0);

  if (integerLength >= 0 && integerLength < length) {
    const char16_t first = number.digits[integerLength];
    bool roundUp = first > u'5';
    if (first == u'5') {
      bool beyondHalf = false;
      for (std::int64_t k = integerLength + 1; k < length && !beyondHalf; ++k)
        beyondHalf = number.digits[k] != u'0';
      roundUp = beyondHalf || (magnitude % 2 == 1);
    }
    if (roundUp) ++magnitude;
  }
  // integerLength < 0 means the value is below 0.1 and rounds to zero.

  const std::uint64_t limit =
      number.negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  if (magnitude > limit) throw Failure("number out of range");
  return number.negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                         : static_cast<std::int32_t>(magnitude);
}

}  // namespace

char16_t AsciiLower(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

std::u16string AsciiLowered(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = AsciiLower(c);
  return out;
}

bool EqualsIgnoringAsciiCase(std::u16string_view text, std::u16string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (AsciiLower(text[k]) != lowerWord[k]) return false;
  }
  return true;
}

std::int32_t ToInt32(std::u16string_view text, char16_t decimalSeparator) {
  const auto number = ParseDecimal(text, decimalSeparator);
  if (!number) throw Failure("not a number");
  return RoundToInt32(*number);
}

bool ToBoolean(std::u16string_view text, char16_t decimalSeparator) {
  if (EqualsIgnoringAsciiCase(text, u"true")) return true;
  if (EqualsIgnoringAsciiCase(text, u"false")) return false;
  const auto number = ParseDecimal(text, decimalSeparator);
  if (!number) throw Failure("not a Boolean");
  return !number->digits.empty();
}

}  // namespace corvane::bridge
