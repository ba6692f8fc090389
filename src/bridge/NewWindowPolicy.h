#pragma once

// A page asking for a new window that the before-navigate event let go ahead: the shell has one
// window, so the address goes to the user's default program for it, but only for web and mail
// addresses; any other scheme could start an arbitrary local handler.

#include <string_view>

namespace corvane::bridge {

bool OpensInDefaultProgram(std::u16string_view address);

}  // namespace corvane::bridge
