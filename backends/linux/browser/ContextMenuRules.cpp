#include "browser/ContextMenuRules.h"

#include <vector>

namespace corvane::linuxwin {
namespace {

struct KeptAction {
  WebKitContextMenuAction action;
  std::string_view name;
};

constexpr KeptAction kKept[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, "cut"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, "copy"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, "paste"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, "paste-as-plain-text"},
    {WEBKIT_CONTEXT_MENU_ACTION_DELETE, "delete"},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, "select-all"},
    {WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, "insert-emoji"},
    {WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS, "input-methods"},
    {WEBKIT_CONTEXT_MENU_ACTION_UNICODE, "unicode"},
    {WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, "spelling-guess"},
    {WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND, "no-guesses-found"},
    {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, "ignore-spelling"},
    {WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, "learn-spelling"},
    {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR, "ignore-grammar"},
    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, "reload"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, "copy-link"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, "copy-image"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD, "copy-image-address"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD, "copy-video-address"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD, "copy-audio-address"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY, "media-play"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE, "media-pause"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE, "media-mute"},
};

bool IsSeparator(WebKitContextMenuItem* item) {
  return webkit_context_menu_item_is_separator(item);
}

}  // namespace

bool KeepsContextMenuAction(WebKitContextMenuAction action) {
  for (const KeptAction& kept : kKept)
    if (kept.action == action) return true;
  return false;
}

std::string_view ContextMenuActionName(WebKitContextMenuAction action) {
  for (const KeptAction& kept : kKept)
    if (kept.action == action) return kept.name;
  return "other";
}

std::string KeepConsoleItems(WebKitContextMenu* menu) {
  std::vector<WebKitContextMenuItem*> gone;
  bool lastKeptIsSeparator = true;  // so that a leading separator goes too
  for (GList* at = webkit_context_menu_get_items(menu); at != nullptr; at = at->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(at->data);
    const bool separator = IsSeparator(item);
    const bool keep = separator
                          ? !lastKeptIsSeparator
                          : KeepsContextMenuAction(webkit_context_menu_item_get_stock_action(item));
    if (!keep) {
      gone.push_back(item);
      continue;
    }
    lastKeptIsSeparator = separator;
  }
  for (WebKitContextMenuItem* item : gone) webkit_context_menu_remove(menu, item);
  if (GList* last = g_list_last(webkit_context_menu_get_items(menu));
      last != nullptr && IsSeparator(static_cast<WebKitContextMenuItem*>(last->data)))
    webkit_context_menu_remove(menu, static_cast<WebKitContextMenuItem*>(last->data));

  std::string names;
  for (GList* at = webkit_context_menu_get_items(menu); at != nullptr; at = at->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(at->data);
    if (IsSeparator(item)) continue;
    if (!names.empty()) names += ", ";
    names += ContextMenuActionName(webkit_context_menu_item_get_stock_action(item));
  }
  return names;
}

}  // namespace corvane::linuxwin
