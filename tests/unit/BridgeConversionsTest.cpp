#include <gtest/gtest.h>

#include <optional>

#include "base/Failure.h"
#include "bridge/Conversions.h"
#include "fake/FakePlatform.h"

namespace corvane::bridge {
namespace {

// --- Split ---

struct SplitCase {
  std::u16string_view text;
  std::u16string_view delimiter;
  std::vector<std::u16string> pieces;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << fake::Utf8(c.text);
}

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, SplitsAtEveryExactDelimiterAndKeepsEmptyPieces) {
  EXPECT_EQ(Split(GetParam().text, GetParam().delimiter), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(SplitCase{u"", u",", {}}, SplitCase{u"abc", u",", {u"abc"}},
                      SplitCase{u"a,b", u",", {u"a", u"b"}}, SplitCase{u",", u",", {u"", u""}},
                      SplitCase{u"a,,b", u",", {u"a", u"", u"b"}},
                      SplitCase{u",a", u",", {u"", u"a"}}, SplitCase{u"a,", u",", {u"a", u""}},
                      SplitCase{u"x[CMD]y[CMD]z", u"[CMD]", {u"x", u"y", u"z"}},
                      SplitCase{u"[CMD]", u"[CMD]", {u"", u""}},
                      SplitCase{u"x[cmd]y", u"[CMD]", {u"x[cmd]y"}},
                      // Occurrences do not overlap: scanning resumes after each one.
                      SplitCase{u"aaa", u"aa", {u"", u"a"}}));

// --- ToInt32 ---

struct Int32Case {
  std::u16string_view text;
  char16_t separator;
  std::optional<std::int32_t> value;  // nothing: the conversion fails
};

void PrintTo(const Int32Case& c, std::ostream* os) {
  *os << fake::Utf8(c.text) << " with separator " << static_cast<char>(c.separator);
}

class ToInt32Test : public ::testing::TestWithParam<Int32Case> {};

TEST_P(ToInt32Test, ConvertsLikeTheLocaleAwarePlatformConversion) {
  const Int32Case& c = GetParam();
  if (c.value) {
    EXPECT_EQ(ToInt32(c.text, c.separator), *c.value);
  } else {
    EXPECT_THROW(ToInt32(c.text, c.separator), Failure);
  }
}

constexpr std::int32_t kMax = 2147483647;
constexpr std::int32_t kMin = -2147483647 - 1;

INSTANTIATE_TEST_SUITE_P(
    Numbers, ToInt32Test,
    ::testing::Values(
        Int32Case{u"0", u'.', 0}, Int32Case{u"800", u'.', 800}, Int32Case{u"+5", u'.', 5},
        Int32Case{u"-5", u'.', -5}, Int32Case{u" 800 ", u'.', 800},
        Int32Case{u"\t800\t", u'.', 800}, Int32Case{u"000123", u'.', 123},
        Int32Case{u"800.5", u'.', 800}, Int32Case{u"801.5", u'.', 802},
        Int32Case{u"800.49", u'.', 800}, Int32Case{u"800.51", u'.', 801},
        Int32Case{u"800.500001", u'.', 801}, Int32Case{u"0.5", u'.', 0}, Int32Case{u"1.5", u'.', 2},
        Int32Case{u"-0.5", u'.', 0}, Int32Case{u"-1.5", u'.', -2}, Int32Case{u"-2.5", u'.', -2},
        Int32Case{u".5", u'.', 0}, Int32Case{u"5.", u'.', 5}, Int32Case{u"0.05", u'.', 0},
        Int32Case{u"1e3", u'.', 1000}, Int32Case{u"1.5E1", u'.', 15}, Int32Case{u"2.5e0", u'.', 2},
        Int32Case{u"15e-1", u'.', 2}, Int32Case{u"1e-1", u'.', 0},
        Int32Case{u"0e999999999999", u'.', 0}, Int32Case{u"2147483647", u'.', kMax},
        Int32Case{u"-2147483648", u'.', kMin}, Int32Case{u"2147483647.4", u'.', kMax},
        Int32Case{u"-2147483648.5", u'.', kMin}, Int32Case{u"800,5", u',', 800},
        Int32Case{u"801,5", u',', 802}, Int32Case{u" -3,7 ", u',', -4}));

INSTANTIATE_TEST_SUITE_P(OutOfRange, ToInt32Test,
                         ::testing::Values(Int32Case{u"2147483648", u'.', std::nullopt},
                                           Int32Case{u"-2147483649", u'.', std::nullopt},
                                           Int32Case{u"2147483647.5", u'.', std::nullopt},
                                           Int32Case{u"99999999999", u'.', std::nullopt},
                                           Int32Case{u"1e10", u'.', std::nullopt},
                                           Int32Case{u"1e999999999999", u'.', std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    NotNumbers, ToInt32Test,
    ::testing::Values(Int32Case{u"", u'.', std::nullopt}, Int32Case{u" ", u'.', std::nullopt},
                      Int32Case{u"abc", u'.', std::nullopt}, Int32Case{u"12a", u'.', std::nullopt},
                      Int32Case{u"1 2", u'.', std::nullopt}, Int32Case{u"--1", u'.', std::nullopt},
                      Int32Case{u"+-1", u'.', std::nullopt}, Int32Case{u"- 1", u'.', std::nullopt},
                      Int32Case{u".", u'.', std::nullopt}, Int32Case{u"-", u'.', std::nullopt},
                      Int32Case{u"1e", u'.', std::nullopt}, Int32Case{u"1e+", u'.', std::nullopt},
                      Int32Case{u"0x10", u'.', std::nullopt},
                      Int32Case{u"1.2.3", u'.', std::nullopt},
                      Int32Case{u"%20800", u'.', std::nullopt},
                      // The other locale's separator is not a decimal point.
                      Int32Case{u"1,5", u'.', std::nullopt},
                      Int32Case{u"800.5", u',', std::nullopt},
                      Int32Case{u"\uFF18\uFF10\uFF10", u'.', std::nullopt}));

// --- ToBoolean ---

struct BooleanCase {
  std::u16string_view text;
  std::optional<bool> value;
};

void PrintTo(const BooleanCase& c, std::ostream* os) {
  *os << fake::Utf8(c.text);
}

class ToBooleanTest : public ::testing::TestWithParam<BooleanCase> {};

TEST_P(ToBooleanTest, AcceptsTheTwoWordsInAnyCaseOrANumber) {
  const BooleanCase& c = GetParam();
  if (c.value) {
    EXPECT_EQ(ToBoolean(c.text, u'.'), *c.value);
  } else {
    EXPECT_THROW(ToBoolean(c.text, u'.'), Failure);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToBooleanTest,
    ::testing::Values(BooleanCase{u"true", true}, BooleanCase{u"TRUE", true},
                      BooleanCase{u"True", true}, BooleanCase{u"false", false},
                      BooleanCase{u"fAlSe", false}, BooleanCase{u"0", false},
                      BooleanCase{u"1", true}, BooleanCase{u"-1", true}, BooleanCase{u"0.0", false},
                      BooleanCase{u"-0", false}, BooleanCase{u"0.4", true},
                      BooleanCase{u" 0 ", false}, BooleanCase{u"1e20", true},
                      BooleanCase{u"", std::nullopt}, BooleanCase{u"yes", std::nullopt},
                      BooleanCase{u"t", std::nullopt}, BooleanCase{u"truex", std::nullopt},
                      BooleanCase{u" true", std::nullopt}, BooleanCase{u"%20true", std::nullopt}));

TEST(ToBoolean, ReadsNumbersWithTheLocaleSeparator) {
  EXPECT_TRUE(ToBoolean(u"0,5", u','));
  EXPECT_FALSE(ToBoolean(u"0,0", u','));
  EXPECT_THROW(ToBoolean(u"0,5", u'.'), Failure);
}

}  // namespace
}  // namespace corvane::bridge
