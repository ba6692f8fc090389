#pragma once

// The page's context menu keeps the agent in the console: editing, spelling, copying and
// reloading stay; whatever leaves the page (back and forward, opening a link, an image or a
// frame elsewhere, downloads, the inspector) goes. An allow list, so that an action a later
// engine adds stays out until someone looked at it.

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace corvane::linuxwin {

bool KeepsContextMenuAction(WebKitContextMenuAction action);

// A short stable name for the log: "copy", "spelling-guess", ...; "other" for the rest.
std::string_view ContextMenuActionName(WebKitContextMenuAction action);

// Removes from `menu` the items whose action is not kept, and the separators left at either end
// or next to one another. Returns the kept items' names, in order, joined by ", ".
std::string KeepConsoleItems(WebKitContextMenu* menu);

}  // namespace corvane::linuxwin
