#pragma once

// The environment the engine's settings need before GTK starts: GTK and the engine read these
// variables once, in this process and in the web and network processes it starts, which
// inherit this process's environment.

namespace corvane::linuxwin {

// Sets each variable the shell relies on, unless the user set it already. Call before any
// thread starts (setenv is not thread-safe) and before GTK initialises.
void PrepareEngineEnvironment();

}  // namespace corvane::linuxwin
