// The chords the GlobalShortcuts portal is asked to bind.

#include <gtest/gtest.h>

#include <string>

#include "keys/PortalShortcuts.h"

namespace corvane::linuxdesk {
namespace {

TEST(PortalShortcuts, TriggerIsShiftAltAndTheKeysName) {
  const struct {
    std::int16_t code;
    const char* trigger;
  } cases[] = {
      {'Z', "SHIFT+ALT+z"},
      {'A', "SHIFT+ALT+a"},
      {'7', "SHIFT+ALT+7"},
      {112, "SHIFT+ALT+F1"},
      {122, "SHIFT+ALT+F11"},  // a lower-case z names F11
      {135, "SHIFT+ALT+F24"},
      {186, ""},  // no name to offer: the desktop asks
      {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TriggerFor(c.code), c.trigger) << c.code;
}

TEST(PortalShortcuts, PopUpFirstEqualKeysBindThePopUpOnlyAndNoKeyBindsNothing) {
  const auto ids = [](std::int16_t pop, std::int16_t capture) {
    std::string text;
    for (const PortalShortcut& s : ShortcutsFor(pop, capture))
      text += s.id + "=" + std::to_string(s.keyCode) + " ";
    return text;
  };
  EXPECT_EQ(ids('Z', 'A'), "popup=90 capture=65 ");
  EXPECT_EQ(ids('Q', 'Q'), "popup=81 ");
  EXPECT_EQ(ids(0, 'W'), "capture=87 ");
  EXPECT_EQ(ids('Q', 0), "popup=81 ");
  EXPECT_EQ(ids(0, 0), "");
  // Codes no key has (a double-byte letter, 255 and up) can never fire: not bound.
  EXPECT_EQ(ids(static_cast<std::int16_t>(0x816D), 300), "");
  EXPECT_EQ(ShortcutsFor('Z', 'A')[0].trigger, "SHIFT+ALT+z");
}

}  // namespace
}  // namespace corvane::linuxdesk
