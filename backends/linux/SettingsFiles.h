#pragma once

// Where the Linux shell finds its settings files, and reading them; what they mean is
// common/DeskSettings.

#include <optional>
#include <string>
#include <vector>

#include "common/DeskSettings.h"

namespace corvane::linuxwin {

// "corvane/corvane.conf" in each folder of XDG_CONFIG_DIRS (unset or empty: /etc/xdg), in the
// variable's order; relative folders are skipped, as the XDG base-directory rules ask.
std::vector<std::string> SystemSettingsCandidates(const char* xdgConfigDirs);

// "corvane/corvane.conf" in XDG_CONFIG_HOME (unset, empty or relative: ~/.config); nothing
// without an absolute home either.
std::optional<std::string> UserSettingsPath(const char* xdgConfigHome, const char* home);

// The system file is the first candidate that exists, and only that one is read: the folders
// are listed most important first, and a file further down must not patch the administrator's
// key by key. Nothing when no candidate exists.
std::optional<settings::Layer> ReadSystemSettings(const std::vector<std::string>& candidates);

// The file at `path` as a layer of `kind`: nothing when it does not exist, an unreadable layer
// when it exists but cannot be read.
std::optional<settings::Layer> ReadSettingsFile(const std::string& path, settings::SourceKind kind);

// Everything the settings come from in this process: both files, as the environment places
// them, CORVANE_LOG, and `commandLine` (the start address given, "" for none).
settings::Inputs SettingsInputs(std::string commandLine);

}  // namespace corvane::linuxwin
