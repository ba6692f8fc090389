#include <gtest/gtest.h>

#include <string>

#include "browser/ContextMenuRules.h"
#include "browser/SpellingLanguages.h"

namespace corvane::linuxwin {
namespace {

TEST(ContextMenuRules, KeepsEditingSpellingCopyingAndReloadAndDropsWhatLeavesTheConsole) {
  const struct {
    WebKitContextMenuAction action;
    bool kept;
  } cases[] = {
      {WEBKIT_CONTEXT_MENU_ACTION_CUT, true},
      {WEBKIT_CONTEXT_MENU_ACTION_COPY, true},
      {WEBKIT_CONTEXT_MENU_ACTION_PASTE, true},
      {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, true},
      {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, true},
      {WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, true},
      {WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND, true},
      {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, true},
      {WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, true},
      {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, true},
      {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, true},
      {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, true},
      {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, false},
      {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, false},
      {WEBKIT_CONTEXT_MENU_ACTION_STOP, false},
      {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, false},
      {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, false},
      {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, false},
      {WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, false},
      {WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW, false},
      {WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW, false},
      {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, false},
      {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK, false},
      {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK, false},
      {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK, false},
      {WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT, false},
      {WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN, false},
      // An application's own item, or an action a later engine adds: out until looked at.
      {WEBKIT_CONTEXT_MENU_ACTION_CUSTOM, false},
      {static_cast<WebKitContextMenuAction>(WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT + 1),
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(KeepsContextMenuAction(c.action), c.kept) << c.action;
}

TEST(ContextMenuRules, AFilteredMenuHasNoSeparatorAtAnEndOrTwoInARow) {
  WebKitContextMenu* menu = webkit_context_menu_new();
  const auto add = [&](WebKitContextMenuAction action) {
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(action));
  };
  const auto separator = [&] {
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  };
  // What the engine offers on a link in an editable field with a misspelled word.
  add(WEBKIT_CONTEXT_MENU_ACTION_GO_BACK);
  add(WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD);
  separator();
  add(WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS);
  add(WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING);
  separator();
  add(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK);
  add(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW);
  separator();
  add(WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK);
  separator();
  add(WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD);
  add(WEBKIT_CONTEXT_MENU_ACTION_CUT);
  add(WEBKIT_CONTEXT_MENU_ACTION_PASTE);
  separator();
  add(WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT);

  EXPECT_EQ(KeepConsoleItems(menu), "spelling-guess, ignore-spelling, copy-link, cut, paste");
  std::string shape;
  for (GList* at = webkit_context_menu_get_items(menu); at != nullptr; at = at->next)
    shape += webkit_context_menu_item_is_separator(static_cast<WebKitContextMenuItem*>(at->data))
                 ? '-'
                 : 'x';
  EXPECT_EQ(shape, "xx-xxx");
  g_object_unref(menu);
}

TEST(ContextMenuRules, AMenuOfNothingKeptIsLeftEmpty) {
  WebKitContextMenu* menu = webkit_context_menu_new();
  webkit_context_menu_append(
      menu, webkit_context_menu_item_new_from_stock_action(WEBKIT_CONTEXT_MENU_ACTION_GO_BACK));
  webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(
                                       WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT));
  EXPECT_EQ(KeepConsoleItems(menu), "");
  EXPECT_EQ(webkit_context_menu_get_n_items(menu), 0u);
  g_object_unref(menu);
}

TEST(SpellingLanguages, TheSessionsLanguageThenAmericanEnglish) {
  const struct {
    const char* locale;
    std::vector<std::string> wanted;
  } cases[] = {
      {"de_DE.UTF-8", {"de_DE", "en_US"}},
      {"zh_CN.UTF-8", {"zh_CN", "en_US"}},
      {"pt-br", {"pt_BR", "en_US"}},
      {"fr", {"fr", "en_US"}},
      {"en_US.UTF-8", {"en_US"}},
      {"en_GB.UTF-8@euro", {"en_GB", "en_US"}},
      {"C", {"en_US"}},
      {"C.UTF-8", {"en_US"}},
      {"POSIX", {"en_US"}},
      {"", {"en_US"}},
      {"../../x", {"en_US"}},  // not a locale name: nothing of it reaches the engine
  };
  for (const auto& c : cases) EXPECT_EQ(SpellingLanguages(c.locale), c.wanted) << c.locale;
}

}  // namespace
}  // namespace corvane::linuxwin
