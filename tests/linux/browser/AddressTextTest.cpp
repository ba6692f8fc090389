#include <gtest/gtest.h>

#include "browser/AddressText.h"

namespace corvane::linuxwin {
namespace {

struct Case {
  const char* engine;  // the address as the engine hands it over
  const char* wanted;  // as the page wrote it
};

TEST(AddressText, OnlyTheEnginesEscapesOfNonAsciiCharactersAreUndone) {
  const Case cases[] = {
      {"http://h/[CMD]setwndtitle,%E4%B8%AD%E6%96%87", "http://h/[CMD]setwndtitle,中文"},
      {"http://h/[CMD]balloon,%E6%A0%87%E9%A2%98,%E6%AD%A3%E6%96%87%20x",
       "http://h/[CMD]balloon,标题,正文%20x"},
      // Lower-case hex digits, a 2-byte and a 4-byte character.
      {"%c3%a9t%C3%A9 %F0%9F%98%80", "été 😀"},
      // ASCII escapes stay: the argument decoder undoes %20 itself, the others never.
      {"a%20b%22c%2C%25%7E", "a%20b%22c%2C%25%7E"},
      // An escaped percent sign before hex digits is no escape of a character.
      {"%25E4%25B8%25AD", "%25E4%25B8%25AD"},
      // Raw text, such as an access code, stays byte for byte.
      {"[CMD]telecontrol,Ab%3d9+/=", "[CMD]telecontrol,Ab%3d9+/="},
      {"", ""},
      // Not valid UTF-8: a lone continuation byte, a cut-off sequence, an overlong form, a
      // surrogate, a lead byte past U+10FFFF.
      {"%80x", "%80x"},
      {"%E4%B8", "%E4%B8"},
      {"%E4%B8x%AD", "%E4%B8x%AD"},
      {"%C0%AF", "%C0%AF"},
      {"%ED%A0%80", "%ED%A0%80"},
      {"%F5%80%80%80", "%F5%80%80%80"},
      // A bad run next to a good one: only the good one is undone.
      {"%FF%E4%B8%AD", "%FF中"},
      // Escapes cut off at the end of the text.
      {"ab%E", "ab%E"},
      {"ab%", "ab%"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.wanted, UnescapeNonAscii(c.engine)) << c.engine;
}

}  // namespace
}  // namespace corvane::linuxwin
