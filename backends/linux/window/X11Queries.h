#pragma once

// Small reads of the X server's window state, each under an X error trap: a window may be gone
// by the time we ask about it.

#include <gdk/gdk.h>

#include <optional>

#include "base/Types.h"
#include "window/WindowPlacement.h"

namespace corvane::linuxwin {

// The window manager's _NET_FRAME_EXTENTS of a client window, when it reports them.
std::optional<FrameExtents> ReadFrameExtents(GdkDisplay* display, unsigned long window);

// _NET_ACTIVE_WINDOW of the root window: nullopt when no window manager sets it, 0 for none.
std::optional<unsigned long> ReadActiveWindow(GdkDisplay* display);

// The top-level window (child of the root) that holds the input focus; 0 for none.
unsigned long FocusedTopLevel(GdkDisplay* display);

// Mapped with all its ancestors.
bool WindowIsViewable(GdkDisplay* display, unsigned long window);

// Whether a window of that id exists, and its size in pixels.
bool WindowSize(GdkDisplay* display, unsigned long window, int& width, int& height);

// Asks the window manager to activate `window` (_NET_ACTIVE_WINDOW, source: application).
void RequestActivation(GdkDisplay* display, unsigned long window, unsigned timestamp);

}  // namespace corvane::linuxwin
