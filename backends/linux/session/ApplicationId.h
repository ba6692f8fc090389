#pragma once

namespace corvane::linuxdesk {

// The shell's one application id: the installed desktop entry's name (without ".desktop"), the
// AppStream id, the theme icon's name and the stem of its bus name. Desktops and portals know
// the program by it.
inline constexpr const char* kApplicationId = "org.corvane.Shell";

}  // namespace corvane::linuxdesk
