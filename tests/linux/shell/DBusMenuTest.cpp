// The tray menu's dbusmenu values, bare: what a panel reads for each question.

#include <gtest/gtest.h>

#include "shell/DBusMenu.h"

namespace corvane::linuxdesk {
namespace {

const std::vector<std::string> kTexts{"View", "Quit"};

// The value as GVariant's text form, which shows its whole structure (types only where an empty
// value inside a variant needs one); "none" for no value.
std::string Text(std::optional<GVariant*> value) {
  if (!value) return "none";
  GVariant* owned = g_variant_ref_sink(*value);
  gchar* text = g_variant_print(owned, FALSE);
  std::string result = text;
  g_free(text);
  g_variant_unref(owned);
  return result;
}

TEST(DBusMenuValues, LabelsKeepUnderscoresLiteral) {
  EXPECT_EQ(MenuLabel("View"), "View");
  EXPECT_EQ(MenuLabel("Quit_now"), "Quit__now");
  EXPECT_EQ(MenuLabel("__"), "____");
  EXPECT_EQ(MenuLabel("显示"), "显示");
  EXPECT_EQ(MenuLabel(""), "");
}

TEST(DBusMenuValues, EntryIdsStartAtOneAfterTheRoot) {
  EXPECT_EQ(MenuEntryOfId(1, 2), 0);
  EXPECT_EQ(MenuEntryOfId(2, 2), 1);
  for (int id : {0, 3, -1, 1000}) EXPECT_EQ(MenuEntryOfId(id, 2), std::nullopt) << id;
  EXPECT_EQ(MenuEntryOfId(1, 0), std::nullopt);
}

TEST(DBusMenuValues, LayoutsForEachQuestion) {
  struct Case {
    int parent, depth;
    std::vector<std::string> names;
    std::string layout;
  };
  const std::string view = "{'label': <'View'>, 'enabled': <true>, 'visible': <true>}";
  const std::string quit = "{'label': <'Quit'>, 'enabled': <true>, 'visible': <true>}";
  const std::string root = "{'children-display': <'submenu'>}";
  const Case cases[] = {
      {0, -1, {}, "(0, " + root + ", [<(1, " + view + ", @av [])>, <(2, " + quit + ", @av [])>])"},
      {0, 1, {}, "(0, " + root + ", [<(1, " + view + ", @av [])>, <(2, " + quit + ", @av [])>])"},
      {0, 0, {}, "(0, " + root + ", [])"},
      {2, -1, {}, "(2, " + quit + ", [])"},
      {1, -1, {"label"}, "(1, {'label': <'View'>}, [])"},
      {0,
       -1,
       {"label"},
       "(0, {}, [<(1, {'label': <'View'>}, @av [])>, <(2, {'label': <'Quit'>}, @av "
       "[])>])"},
      {1, -1, {"icon-name"}, "(1, {}, [])"},
      {3, -1, {}, "none"},
      {-4, 0, {}, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "parent " << c.parent << " depth " << c.depth);
    EXPECT_EQ(Text(MenuLayout(kTexts, c.parent, c.depth, c.names)), c.layout);
  }
}

TEST(DBusMenuValues, AMenuWithoutTextsHasOnlyTheRoot) {
  EXPECT_EQ(Text(MenuLayout({}, 0, -1, {})), "(0, {'children-display': <'submenu'>}, [])");
  EXPECT_EQ(Text(MenuItemProperties({}, 1, {})), "none");
}

}  // namespace
}  // namespace corvane::linuxdesk
